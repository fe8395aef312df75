// kvledit: the world editor on a real terminal.
#include <cstdio>
#include <exception>

#include "console/console.hpp"
#include "console/errors.hpp"
#include "console/terminal.hpp"
#include "shell/editor.hpp"

namespace {

// Keeps the unsaved world when the run is cut short by a signal or a lost terminal.
// Recovery copy: to be written here.
void SaveRecoveryCopy(kvl::Editor&) {}

int RunEditor(kvl::Terminal& terminal) {
  kvl::Console console(terminal);
  kvl::Editor editor(console);
  try {
    int status = editor.Run();
    terminal.Finish(console.VisiblePage());
    return status;
  } catch (const kvl::ProgramEnd& end) {
    terminal.Finish(console.VisiblePage());
    return end.status;
  } catch (const kvl::Interrupted& interrupted) {
    SaveRecoveryCopy(editor);
    terminal.Restore();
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
