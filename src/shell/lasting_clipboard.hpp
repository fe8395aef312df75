// The clipboard kept in the state folder from one run to the next: read as extended mode
// starts, written on every copy. Neither ever stops the editor; what goes wrong is told for
// standard error after the end, and the clipboard in memory works on regardless.
#pragma once

#include <filesystem>
#include <optional>

#include "console/console.hpp"
#include "format/clipboard.hpp"

namespace kvl {

class LastingClipboard {
 public:
  explicit LastingClipboard(Console& console) : console_(console) {}

  // The clipboard an earlier run kept, or nothing: none kept yet, or a file that holds none
  // (told).
  std::optional<Clipboard> Load();
  // Keeps clipboard for later runs. The first failure is told; later ones say nothing new.
  void Keep(const Clipboard& clipboard);

 private:
  Console& console_;
  bool failure_told_ = false;
};

// $XDG_STATE_HOME/kvledit/clipboard, else ~/.local/state/kvledit/clipboard; nothing when
// neither variable says where.
std::optional<std::filesystem::path> ClipboardPath();

}  // namespace kvl
