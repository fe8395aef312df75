// The real port: the console's visible page on a terminal through ncursesw, keys from it.
#pragma once

#include <optional>
#include <string>

#include "console/port.hpp"
#include "console/screen.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminal_colours.hpp"

namespace kvl {

class Terminal : public Port {
 public:
  // Enters full-screen mode on the controlling terminal (standard input and output);
  // throws std::runtime_error when there is none, or when its type is unknown or cannot
  // place the cursor.
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Present(const Page& visible) override;
  // Throws kvl::Interrupted once a stop signal arrived or the terminal went away.
  std::string NextKey(double timeout_seconds) override;
  double TimeOfDay() override;
  void Pause(double seconds) override;
  void Bell() override;

  // Leaves full-screen mode and prints last on the normal screen, so it stays on view
  // above the shell's prompt.
  void Finish(const Page& last);
  // Leaves full-screen mode, printing nothing. Safe to call more than once.
  void Restore();

 private:
  void Draw();
  void ShowTooSmall();
  bool TooSmall() const;
  void CheckInterrupted() const;
  void Resized();
  bool ReadInput(int wait_ms);

  ColourTier tier_ = ColourTier::kNone;
  bool active_ = false;
  bool too_small_shown_ = false;
  std::optional<Page> last_;   // the page the console presented last
  std::optional<Page> shown_;  // what the window holds now, if it holds a page
  std::optional<KeyDecoder> decoder_;
};

// The last page as terminal output for the normal screen: colours through terminfo, glyphs
// in UTF-8, attributes reset before every line end. Trailing blank cells and rows are left
// out; when rows were left out, a line end follows the last row so the prompt comes below.
std::string NormalScreenImage(const Page& page, ColourTier tier);

// What brings the terminal back to its normal screen (attributes, keypad, cursor, screen),
// from terminfo with its padding expanded; written by the crash handler, which cannot ask
// ncurses.
std::string RestoreBytes();

}  // namespace kvl
