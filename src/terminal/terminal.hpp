// The real port: the console's visible page on a terminal, drawn by difference with the
// strings of its terminfo description, and keys read from it.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <utility>

#include "console/port.hpp"
#include "console/screen.hpp"
#include "terminal/glyph_set.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/terminal_painter.hpp"

namespace kvl {

class Terminal : public Port {
 public:
  // Enters full-screen mode on the controlling terminal (standard input and output);
  // throws std::runtime_error when there is none, or when its type is unknown or cannot
  // place the cursor. mouse: asks a terminal that reports the mouse for its reports, which
  // then arrive as mouse key texts (console/port.hpp). characters: the character set glyphs
  // are sent and keys read in, the locale's unless forced; where the locale's is not UTF-8,
  // one line on standard error says so once full-screen mode ends.
  explicit Terminal(bool mouse = false,
                    CharacterSetChoice characters = CharacterSetChoice::kLocale);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Present(const Page& visible, const PageChanges& changed) override;
  // Throws kvl::Interrupted once a stop signal arrived or the terminal went away.
  std::string NextKey(double timeout_seconds) override;
  double TimeOfDay() override;
  void Pause(double seconds) override;
  void PauseUntilKey(double seconds) override;
  void Bell() override;

  // Leaves full-screen mode and prints last on the normal screen, so it stays on view
  // above the shell's prompt (and the line on a character set that is not UTF-8 below it).
  void Finish(const Page& last);
  // Leaves full-screen mode, printing nothing but that line. Safe to call more than once.
  void Restore();

 private:
  bool Leave();
  void TellCharacterSet(bool new_line) const;
  void Draw(std::string& out);
  void ShowTooSmall(std::string& out);
  bool TooSmall() const;
  void CheckInterrupted() const;
  std::pair<int, int> WindowSize() const;
  void ReadSize();
  void Repaint();
  void Suspend();
  void Resume();
  void HandleSignals();
  bool ReadInput(int wait_ms);
  int InputWait(int wait_ms, double now) const;

  ColourTier tier_ = ColourTier::kNone;
  GlyphSet glyphs_;
  std::string codeset_;  // the locale's character set, as nl_langinfo names it
  bool active_ = false;
  bool too_small_shown_ = false;
  int lines_ = kScreenRows;
  int columns_ = kScreenColumns;
  termios saved_{};    // the terminal's modes before full-screen mode
  termios raw_{};      // and during it
  std::string enter_;  // what starts full-screen mode
  std::string leave_;  // what ends it, on every way out
  std::optional<TerminalPainter> painter_;
  bool presented_ = false;
  Page page_;            // the page the console presented last
  PageChanges undrawn_;  // its cells not drawn yet (while the window was too small)
  std::optional<KeyDecoder> decoder_;
  bool input_left_ = false;  // the last read filled its buffer
};

// The last page as terminal output for the normal screen: colours through terminfo, glyphs
// as glyphs gives them, attributes reset before every line end. Trailing blank cells and rows are
// left out; when rows were left out, a line end follows the last row so the prompt comes below.
std::string NormalScreenImage(const Page& page, ColourTier tier, const GlyphSet& glyphs = {});

// What brings the terminal back to its normal screen (attributes, mouse reports when they
// were asked for, bracketed paste, keypad, cursor, screen), from terminfo with its padding
// expanded; also written by the crash handler, which cannot ask the terminal description.
std::string RestoreBytes(bool mouse = false);

// What asks the terminal to bracket pastes (so the key decoder tells them from typing), in
// every mode, and what ends that; both empty where the description does not allow it.
std::string PasteOnBytes();
std::string PasteOffBytes();

// Whether the terminal description says the terminal reports the mouse, and what asks it to:
// presses, releases and moves with a button held, in the SGR form (a terminal without it
// sends the older form, which the key decoder reads too).
bool ReportsMouse();
std::string MouseOnBytes();

}  // namespace kvl
