// The whole program in extended mode on a new world, with the blank board copied whole: a
// flood fill then covers the board, and the paste puts the blank board back over it.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <stdexcept>

#include "support/pty_harness.hpp"

namespace kvl::bench {

class WholeBoardPaste {
 public:
  WholeBoardPaste(const std::filesystem::path& folder, std::chrono::milliseconds patience)
      : session_(KVLEDIT_PATH, {"-e"}, folder), patience_(patience) {
    using std::chrono::milliseconds;
    if (!test::EnterWorld(session_, U"bench", patience_)) throw std::runtime_error("no banner");
    if (!session_.WaitForText("Undo 0", patience_)) throw std::runtime_error("no screen");
    // The board copied from corner to corner, the cursor back at the top left.
    session_.Key(VTERM_KEY_HOME);
    session_.Key(VTERM_KEY_PAGEUP);
    session_.Type(U"m");
    session_.Key(VTERM_KEY_END);
    session_.Key(VTERM_KEY_PAGEDOWN);
    session_.Type(U"mk");
    session_.Key(VTERM_KEY_ESCAPE);
    session_.Pump(milliseconds(100));  // a lone Escape, not Alt with the next key
    session_.Key(VTERM_KEY_HOME);
    session_.Key(VTERM_KEY_PAGEUP);
    session_.Pump(milliseconds(100));
  }
  ~WholeBoardPaste() {
    session_.Signal(SIGTERM);
    session_.WaitForExit(patience_);
  }
  WholeBoardPaste(const WholeBoardPaste&) = delete;
  WholeBoardPaste& operator=(const WholeBoardPaste&) = delete;

  // The bytes of the flood fill (O) and of the paste (G), each until the board's corners
  // show it.
  std::size_t Fill() { return BytesUntil(U"o", U'\u2593'); }
  std::size_t Paste() { return BytesUntil(U"g", U' '); }

 private:
  std::size_t BytesUntil(const std::u32string& key, char32_t corners) {
    const std::size_t before = session_.BytesReceived();
    session_.Type(key);
    const bool shown = session_.WaitFor(
        [&] {
          return session_.CellAt(1, 2).glyph == corners && session_.CellAt(23, 59).glyph == corners;
        },
        patience_);
    if (!shown) throw std::runtime_error("the board did not change");
    session_.Pump(std::chrono::milliseconds(5));  // whatever of the same update is on its way
    return session_.BytesReceived() - before;
  }

  test::PtySession session_;
  std::chrono::milliseconds patience_;
};

}  // namespace kvl::bench
