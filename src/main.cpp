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
#include "console/console.hpp"
#include "editor/editor.hpp"
#include "extended/extended_editor.hpp"
#include "import/import.hpp"
#include "keys/key_map.hpp"
#include "shell/command_line.hpp"
#include "shell/journal.hpp"
#include "shell/lasting_clipboard.hpp"
#include "shell/recovery.hpp"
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
  kvl::Console console(terminal);
  kvl::Editor editor(console);
  if (options.world_name) editor.GiveWorldName(*options.world_name);
  std::optional<kvl::ExtendedEditor> extended;
  kvl::LastingClipboard lasting(console);
  if (options.extended) {
    extended.emplace(editor);
    if (imported) {
      extended->GiveClipboard(std::move(imported->clipboard), std::move(imported->name),
                              imported->counts.approximated_cells);
    } else if (std::optional<kvl::Clipboard> kept = lasting.Load()) {
      extended->GiveClipboard(std::move(*kept));
    }
    extended->WhenCopied([&lasting](const kvl::Clipboard& copied) { lasting.Keep(copied); });
  }
  kvl::InstallKeyMap(editor, extended ? &*extended : nullptr);
  kvl::UnsavedWorld unsaved(editor);
  editor.WhenEditingBegins([&unsaved] { unsaved.NoteOpenedWorld(); });

  // Journals of runs that were killed outright become recovery copies before anything else.
  const std::optional<std::filesystem::path> state = kvl::StateFolder();
  std::vector<kvl::RecoveredJournal> recovered;
  if (state) recovered = kvl::RecoverJournals(*state);
  for (const kvl::RecoveredJournal& journal : recovered) console.Tell(journal.told, journal.copy);
  if (extended && !recovered.empty()) {
    std::string notice = recovered.front().brief;
    if (recovered.size() > 1) notice += " (+" + std::to_string(recovered.size() - 1) + " more)";
    editor.WhenEditingBegins([&extended, notice] { extended->ShowNotice(notice); });
  }
  kvl::Journal journal(editor, state);
  editor.WhenEditingBegins([&journal] { journal.Begin(); });
  editor.WhenKeyTaken([&journal] { journal.AfterKey(); });
  editor.WhenSaved([&journal] { journal.Saved(); });
  kvl::terminal_signals::KeepOnCrash(&kvl::Journal::KeepOnCrash);
  const auto tell_journal = [&](bool remove) {
    const std::string failure = journal.Finish(remove);
    if (!failure.empty()) console.Tell(failure);
  };

  try {
    int status = editor.Run();
    tell_journal(true);
    terminal.Finish(console.VisiblePage());
    PrintTold(console);
    return status;
  } catch (const kvl::ProgramEnd& end) {
    tell_journal(true);
    terminal.Finish(console.VisiblePage());
    PrintTold(console);
    return end.status;
  } catch (const kvl::Interrupted& interrupted) {
    // Edits that could not be kept stay in the journal, for the next start to try again.
    const bool kept = unsaved.KeepUnsavedWorld(std::string("ended by a signal (") +
                                               strsignal(interrupted.signal) + ")");
    tell_journal(kept);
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
      return Print(kvl::HelpText());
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
    kvl::Terminal terminal(options.extended);
    return RunEditor(terminal, options, std::move(imported));
  } catch (const std::exception& failure) {
    // The terminal has been restored by the unwinding; the message lands on the normal screen.
    std::fprintf(stderr, "kvledit: %s\n", failure.what());
    return 1;
  }
}
