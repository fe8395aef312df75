// The editing session: the whole editor put together in one place. The console on a port, the
// Editor, the extended wing when asked, the key map, the journal, the clipboard kept between runs
// and the recovery plan, each part joined to the seams it needs. The program, kvlrender, the
// tests, the benchmarks and the fuzzers all build their editor here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/port.hpp"
#include "editor/editor.hpp"
#include "extended/extended_editor.hpp"
#include "format/clipboard.hpp"
#include "shell/journal.hpp"
#include "shell/lasting_clipboard.hpp"
#include "shell/recovery.hpp"

namespace kvl {

struct SessionOptions {
  std::filesystem::path folder = ".";  // the folder the world's name is looked up in
  bool extended = false;
  // Taken by the first world-name prompt as if typed there.
  std::optional<std::string> world_name;
  // The journal of the unsaved world: in state_folder when there is one, else only the image a
  // fault keeps. Off (pictures, benchmarks, most tests): no journal at all.
  bool journal = false;
  std::optional<std::filesystem::path> state_folder;
  // Journals that earlier runs left in state_folder become recovery copies first; they are told
  // for standard error and, in extended mode, on the info line as editing begins.
  bool recover_journals = false;
  // Extended mode: the clipboard kept between runs, written on every copy and read at start
  // unless a clipboard is given.
  bool lasting_clipboard = false;
  std::optional<Clipboard> clipboard;  // extended mode: what the run begins with (an import)
  std::string clipboard_name;          // the clipboard's name on the info line
  int clipboard_approximated = 0;      // how many of its cells an import approximated

  // The options set one by one: SessionOptions().In(folder).Extended().
  SessionOptions& In(std::filesystem::path where) {
    folder = std::move(where);
    return *this;
  }
  SessionOptions& Extended(bool on = true) {
    extended = on;
    return *this;
  }
  SessionOptions& Journalled(std::optional<std::filesystem::path> state, bool on = true) {
    journal = on;
    state_folder = std::move(state);
    return *this;
  }
};

class Session {
 public:
  Session(Port& port, SessionOptions options = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Console& console() { return console_; }
  const Console& console() const { return console_; }
  Editor& editor() { return editor_; }
  const Editor& editor() const { return editor_; }
  // The extended wing, or nullptr in the plain editor.
  ExtendedEditor* extended() { return extended_ ? &*extended_ : nullptr; }
  // The journal, or nullptr without one.
  Journal* journal() { return journal_ ? &*journal_ : nullptr; }
  UnsavedWorld& unsaved() { return unsaved_; }
  const std::vector<RecoveredJournal>& Recovered() const { return recovered_; }

  // The run ends: the journal goes where the edits are saved, in a copy told on the console, or
  // discarded by the user (see Journal::Finish); else it stays, and the last line told says
  // where.
  void EndJournal(bool discard = false);

 private:
  Console console_;
  Editor editor_;
  std::optional<ExtendedEditor> extended_;
  std::optional<LastingClipboard> lasting_;
  UnsavedWorld unsaved_{editor_};
  std::vector<RecoveredJournal> recovered_;
  std::optional<Journal> journal_;
};

}  // namespace kvl
