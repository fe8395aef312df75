// The lasting clipboard: its place in the state folder, and what is told when it fails.
#include "shell/lasting_clipboard.hpp"

#include <exception>

#include "files/clipboard_file.hpp"
#include "files/file_errors.hpp"
#include "shell/recovery.hpp"

namespace kvl {

std::optional<std::filesystem::path> ClipboardPath() {
  const std::optional<std::filesystem::path> folder = StateFolder();
  if (!folder) return std::nullopt;
  return *folder / "clipboard";
}

// A problem is told but does not decide the result: whatever clipboard the read gave is returned
// either way.
std::optional<Clipboard> LastingClipboard::Load() {
  const std::optional<std::filesystem::path> path = ClipboardPath();
  if (!path) return std::nullopt;
  ReadClipboard read = ReadClipboardFile(*path);
  if (!read.problem.empty())
    console_.Tell("the clipboard in " + ShownPath(*path) + " was left unused: " + read.problem);
  // A member of a local is not moved implicitly on return, so without std::move the block would be
  // copied.
  return std::move(read.clipboard);
}

void LastingClipboard::Keep(const Clipboard& clipboard) {
  std::string failure;
  const std::optional<std::filesystem::path> path = ClipboardPath();
  if (!path) {
    // A refused state folder was told as the run began.
    failure = FindStateFolder().refused;
    // No path and no refusal leaves only unset variables to blame.
    if (failure.empty()) failure = "neither XDG_STATE_HOME nor HOME names a folder for it";
  } else {
    try {
      MakeFolder(path->parent_path());
      WriteClipboardFile(*path, clipboard);
      // Success leaves failure_told_ as it was: fail, succeed, fail gives one message.
      return;
    } catch (const RuntimeError& error) {
      failure = error.reason;
    } catch (const std::exception& error) {
      // Catches other standard exceptions too, such as a failed allocation, so that they end in
      // the message below instead of leaving Keep.
      failure = error.what();
    }
  }
  if (failure_told_) return;
  failure_told_ = true;
  console_.Tell("the copied block lasted only for this run (" + failure + ")");
}

}  // namespace kvl
