// kvledit: the world editor on a real terminal.
#include <cstdio>
#include <exception>
#include <string>

#include "console/console.hpp"
#include "console/errors.hpp"
#include "console/terminal.hpp"
#include "shell/editor.hpp"
#include "shell/recovery.hpp"

namespace {

// Keeps the unsaved world when the run is cut short by a signal or a lost terminal. Returns
// what to tell the user once the terminal is back to normal (empty: nothing to tell). Nothing
// may escape from here: the terminal must be restored whatever happens.
std::string SaveRecoveryCopy(kvl::RecoveryWatch& watch, kvl::Editor& editor) {
  try {
    if (!watch.WriteRecoveryCopy()) return {};
    const auto copy = kvl::RecoveryPath(editor.console().FilePath(kvl::kWorldFileNumber));
    return "the unsaved world is kept in " + copy.filename().string();
  } catch (const kvl::RuntimeError& error) {
    return "the unsaved world could not be kept (file error " + std::to_string(error.code) + ")";
  } catch (const std::exception& failure) {
    return std::string("the unsaved world could not be kept: ") + failure.what();
  }
}

int RunEditor(kvl::Terminal& terminal) {
  kvl::RecoveryWatch watch(terminal);
  kvl::Console console(watch);
  kvl::Editor editor(console);
  watch.Watch(editor);
  try {
    int status = editor.Run();
    terminal.Finish(console.VisiblePage());
    return status;
  } catch (const kvl::ProgramEnd& end) {
    terminal.Finish(console.VisiblePage());
    return end.status;
  } catch (const kvl::Interrupted& interrupted) {
    const std::string note = SaveRecoveryCopy(watch, editor);
    terminal.Restore();
    // After a hang-up there is no one to read this; the write then fails harmlessly.
    if (!note.empty()) std::fprintf(stderr, "kvledit: %s\n", note.c_str());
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
