// The editing session put together: the order of the parts is the order their seams are called
// in (extended mode's start of editing before a notice on its info line).
#include "session/session.hpp"

#include <utility>

#include "keys/key_map.hpp"

namespace kvl {

Session::Session(Port& port, SessionOptions options)
    : console_(port, options.folder), editor_(console_) {
  if (options.world_name) editor_.GiveWorldName(std::move(*options.world_name));
  if (options.extended) {
    extended_.emplace(editor_);
    if (options.lasting_clipboard) {
      lasting_.emplace(console_);
      if (!options.clipboard) options.clipboard = lasting_->Load();
      extended_->WhenCopied([this](const Clipboard& copied) { lasting_->Keep(copied); });
    }
    if (options.clipboard)
      extended_->GiveClipboard(std::move(*options.clipboard), std::move(options.clipboard_name),
                               options.clipboard_approximated);
  }
  InstallKeyMap(editor_, extended());

  // Journals of runs that were killed outright become recovery copies before anything else.
  if (options.recover_journals && options.state_folder)
    recovered_ = RecoverJournals(*options.state_folder);
  for (const RecoveredJournal& journal : recovered_) console_.Tell(journal.told, journal.copy);
  if (extended_ && !recovered_.empty()) {
    std::string notice = recovered_.front().brief;
    if (recovered_.size() > 1) notice += " (+" + std::to_string(recovered_.size() - 1) + " more)";
    editor_.WhenEditingBegins([this, notice] { extended_->ShowNotice(notice); });
  }
  if (options.journal) journal_.emplace(editor_, options.state_folder);
}

void Session::EndJournal(bool discard) {
  if (!journal_) return;
  const std::string line = journal_->Finish(console_.ToldFiles(), discard);
  if (!line.empty()) console_.Tell(line);
}

}  // namespace kvl
