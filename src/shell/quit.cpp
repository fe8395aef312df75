// The quit command: the save question, the exit screen, and the end of the program.
#include <string_view>

#include "editor/editor.hpp"
#include "shell/credits.hpp"
#include "shell/recovery.hpp"

namespace kvl {
namespace {

struct ExitLine {
  std::string_view text;
  int foreground;
};

constexpr int kBlue = 1;
constexpr int kWhite = 15;

// One row each, from row 1 down, white on black except the aside in blue.
constexpr ExitLine kExitScreen[] = {
    {kTitleLine, kWhite},
    {kAuthorCreditLine, kWhite},
    {"", kWhite},
    {kThanksLine, kWhite},
    {"", kWhite},
    {"Comments/Questions?", kWhite},
    {kContactLine, kWhite},
    {kContactAddress, kWhite},
    {"", kWhite},
    {"Don't worry, the Final version will not contain", kWhite},
    {"a message like this at the end.", kWhite},
    {"", kWhite},
    {"(Maybe...)", kBlue},
    {"", kWhite},
    {"Exiting.", kWhite},
};

}  // namespace

void Editor::QuitEditor() {
  console_.MoveCursor(1, 1);
  console_.SetColor(15, 0);
  console_.WriteLine("Save Y/N (This is temporary)");
  const std::string answer = console_.ReadLine("-");
  if (answer == "y" || answer == "Y") SaveWorld();

  console_.SetColor(15, 0);
  console_.ClearScreen();
  for (const ExitLine& line : kExitScreen) {
    if (line.foreground != kWhite) console_.SetColor(line.foreground, 0);
    console_.WriteLine(std::string(line.text));
    if (line.foreground != kWhite) console_.SetColor(kWhite, 0);
  }
  TellRecoveryCopies(console_);
  console_.EndProgram(0);
}

}  // namespace kvl
