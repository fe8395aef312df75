// The program-wide error handler: a message chosen by the error number on a cleared screen,
// then the end of the program.
#include <string_view>

#include "shell/editor.hpp"

namespace kvl {
namespace {

struct ErrorMessage {
  int code;
  std::string_view text;
};

constexpr ErrorMessage kErrorMessages[] = {
    {kErrorBadFileName, "Please do NOT add .KVL to the file name."},
    {kErrorWorldAltered, "Please don not try to HEX/ASCII edit the KVL World files."},
};
constexpr std::string_view kUnexpectedError = "Un-expected error, please re-start KVL";

// An error end reports failure to the shell; the message stays on view.
constexpr int kErrorExitStatus = 1;

}  // namespace

void Editor::ErrorHandler() {
  console_.SetColor(15, 0);
  console_.ClearScreen();
  std::string_view message = kUnexpectedError;
  for (const ErrorMessage& entry : kErrorMessages) {
    if (entry.code == console_.ErrorCode()) message = entry.text;
  }
  console_.WriteLine(std::string(message));
  console_.EndProgram(kErrorExitStatus);
}

}  // namespace kvl
