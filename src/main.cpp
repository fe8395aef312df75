// kvledit: the world editor on a real terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "console/console.hpp"
#include "console/errors.hpp"
#include "console/terminal.hpp"
#include "shell/editor.hpp"
#include "shell/recovery.hpp"

namespace {

// What the run has to tell the user, once the terminal is back to normal. After a hang-up
// there is no one to read it; the write then fails harmlessly.
void PrintTold(const kvl::Console& console) {
  for (const std::string& line : console.Told())
    std::fprintf(stderr, "kvledit: %s\n", line.c_str());
}

int RunEditor(kvl::Terminal& terminal) {
  kvl::RecoveryWatch watch(terminal);
  kvl::Console console(watch);
  kvl::Editor editor(console);
  watch.Watch(editor);
  try {
    int status = editor.Run();
    terminal.Finish(console.VisiblePage());
    PrintTold(console);
    return status;
  } catch (const kvl::ProgramEnd& end) {
    terminal.Finish(console.VisiblePage());
    PrintTold(console);
    return end.status;
  } catch (const kvl::Interrupted& interrupted) {
    watch.KeepUnsavedWorld(std::string("ended by a signal (") + strsignal(interrupted.signal) +
                           ")");
    terminal.Restore();
    PrintTold(console);
    return 128 + interrupted.signal;
  }
}

}  // namespace

int main() {
  try {
    kvl::Terminal terminal;
    return RunEditor(terminal);
  } catch (const std::exception& failure) {
    // The terminal has been restored by the unwinding; the message lands on the normal screen.
    std::fprintf(stderr, "kvledit: %s\n", failure.what());
    return 1;
  }
}
