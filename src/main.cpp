// kvledit: the world editor on a real terminal.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "base/errors.hpp"
#include "files/spare_folders.hpp"
#include "import/import.hpp"
#include "keys/key_map.hpp"
#include "session/session.hpp"
#include "shell/command_line.hpp"
#include "shell/journal.hpp"
#include "terminal/terminal.hpp"
#include "terminal/terminal_signals.hpp"

namespace {

// What the run has to tell the user, once the terminal is back to normal. After a hang-up
// there is no one to read it; the write then fails harmlessly.
void PrintTold(const kvl::Console& console) {
  for (const std::string& line : console.Told())
    std::fprintf(stderr, "kvledit: %s\n", line.c_str());
}

int RunEditor(kvl::Terminal& terminal, const kvl::StartOptions& options,
              std::optional<kvl::Imported> imported) {
  // A state folder that is not the user's own is left alone, and said so.
  const kvl::FoundStateFolder state = kvl::FindStateFolder();
  kvl::SessionOptions parts =
      kvl::SessionOptions().Extended(options.extended).Journalled(state.folder);
  parts.world_name = options.world_name;
  parts.recover_journals = true;
  parts.lasting_clipboard = true;
  if (imported) {
    parts.clipboard = std::move(imported->clipboard);
    parts.clipboard_name = std::move(imported->name);
    parts.clipboard_approximated = imported->counts.approximated_cells;
  }
  kvl::Session session(terminal, std::move(parts));
  if (!state.refused.empty()) session.console().Tell(state.refused);
  kvl::terminal_signals::KeepOnCrash(&kvl::Journal::KeepOnCrash);
  const kvl::Console& console = session.console();

  try {
    int status = session.editor().Run();
    session.EndJournal(status == 0);
    terminal.Finish(console.VisiblePage());
    PrintTold(console);
    return status;
  } catch (const kvl::ProgramEnd& end) {
    session.EndJournal(end.status == 0);
    terminal.Finish(console.VisiblePage());
    PrintTold(console);
    return end.status;
  } catch (const kvl::Interrupted& interrupted) {
    // Edits that could not be kept stay in the journal, for the next start to try again.
    session.unsaved().KeepUnsavedWorld(std::string("ended by a signal (") +
                                       strsignal(interrupted.signal) + ")");
    session.EndJournal();
    terminal.Restore();
    PrintTold(console);
    return 128 + interrupted.signal;
  }
}

// Help and version go to standard output; a full disk or a closed pipe is reported.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "kvledit: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit must fail with an error the editor reports, not kill it.
  std::signal(SIGXFSZ, SIG_IGN);
  using Action = kvl::StartOptions::Action;
  const char* home = std::getenv("HOME");
  const kvl::StartOptions options =
      kvl::ParseCommandLine({argv + 1, argv + argc}, home != nullptr ? home : "");
  switch (options.action) {
    case Action::kHelp:
      return Print(kvl::HelpText(kvl::KeyHelpText()));
    case Action::kVersion:
      return Print(kvl::VersionText());
    case Action::kUsageError:
      std::fprintf(stderr, "kvledit: %s\n%s", options.error.c_str(), kvl::UsageText().c_str());
      return 2;
    case Action::kBadName:
      std::fprintf(stderr, "kvledit: %s\n", options.error.c_str());
      return 1;
    case Action::kEdit:
      break;
  }
  // Read while the file's name still means what it meant to the user, before the change of
  // folder; a file that holds nothing to paste is refused as a bad command line is.
  std::optional<kvl::Imported> imported;
  if (options.import_file) {
    try {
      kvl::ImportOptions import;
      import.board = options.import_board;
      if (options.import_ice)
        import.blink = *options.import_ice ? kvl::ImportOptions::Blink::kIce
                                           : kvl::ImportOptions::Blink::kBlink;
      import.from_row = options.import_from_row;
      import.from_column = options.import_from_column;
      imported = kvl::ImportFile(*options.import_file, import);
    } catch (const kvl::ImportError& refused) {
      std::fprintf(stderr, "kvledit: %s\n", refused.what());
      return 2;
    }
  }
  if (const auto refusal = kvl::EnterWorldFolder(options)) {
    std::fprintf(stderr, "kvledit: %s\n", refusal->message.c_str());
    return refusal->status;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("kvledit: needs a terminal\n", stderr);
    return 1;
  }
  try {
    // The mouse belongs to extended mode; without it the terminal is never asked for reports.
    using Characters = kvl::StartOptions::Characters;
    const kvl::CharacterSetChoice characters =
        options.characters == Characters::kUtf8    ? kvl::CharacterSetChoice::kUtf8
        : options.characters == Characters::kCp437 ? kvl::CharacterSetChoice::kCp437
                                                   : kvl::CharacterSetChoice::kLocale;
    kvl::Terminal terminal(options.extended, characters);
    return RunEditor(terminal, options, std::move(imported));
  } catch (const std::exception& failure) {
    // The terminal has been restored by the unwinding; the message lands on the normal screen.
    std::fprintf(stderr, "kvledit: %s\n", failure.what());
    return 1;
  }
}
