// The program-wide error handler: a message chosen by the error number on a cleared screen,
// then the end of the program. What failed, and where a failed save left the edits, goes to
// standard error once the terminal is back.
#include <string_view>

#include "editor/editor.hpp"
#include "shell/recovery.hpp"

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

// The reason of an error that carries none: its number, and what an argument error means.
std::string NumberedReason(int code) {
  std::string reason = "run-time error " + std::to_string(code);
  if (code == kErrorOutOfRange) reason += " (a value out of range)";
  return reason;
}

}  // namespace

void Editor::ErrorHandler() {
  console_.SetColor(15, 0);
  console_.ClearScreen();
  std::string_view message = kUnexpectedError;
  for (const ErrorMessage& entry : kErrorMessages) {
    if (entry.code == console_.ErrorCode()) message = entry.text;
  }
  console_.WriteLine(std::string(message));

  std::filesystem::path kept;
  if (message == kUnexpectedError) {
    std::string line = console_.ErrorReason();
    if (line.empty()) line = NumberedReason(console_.ErrorCode());
    const std::string note = KeepAfterFailedSave(*this, kept);
    if (!note.empty()) line += "; " + note;
    console_.Tell(line, kept);
  }
  TellRecoveryCopies(console_);
  console_.EndProgram(kErrorExitStatus);
}

}  // namespace kvl
