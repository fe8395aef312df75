// What goes to the terminal as full-screen mode ends: the last screen, the restoring bytes.
#include <curses.h>

#include <string>
#include <string_view>

#include "console/coloured_text.hpp"
#include "terminal/terminal.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/terminfo.hpp"

namespace kvl {
namespace {

using terminfo::String;

// The look the painter gives the cell, a selection's reverse video included.
std::string Switch(const Cell& cell, ColourTier tier, const std::string& reset) {
  std::string out = reset;
  const CellLook look = ShownLook(tier, cell);
  if (look.bold) out += String("bold");
  if (cell.blink) out += String("blink");
  if (look.foreground >= 0) out += String("setaf", look.foreground);
  if (look.background >= 0) out += String("setab", look.background);
  if (look.reverse) out += String("rev");
  return out;
}

// Bracketed paste has no standard capability. Descriptions that know it carry the extended
// strings BE and BD. Others are asked with xterm's strings where the terminal is of a family
// that honours them or passes them on (tmux, screen), which the SGR mouse key (xterm's own
// private modes) or the name tells; a terminal of such a family that lacks the mode ignores
// it. The linux console never brackets a paste, so it is not asked, nor is a terminal of
// unknown kind that might show the request as text.
bool BracketsPastes() {
  static constexpr std::string_view kFamilies[] = {
      "xterm", "tmux", "screen", "rxvt",    "st",    "foot",   "alacritty",
      "kitty", "vte",  "gnome",  "konsole", "putty", "mintty", "wezterm",
  };
  const std::string_view name = termname();
  const std::string_view family = name.substr(0, name.find('-'));
  for (std::string_view known : kFamilies) {
    if (family == known) return true;
  }
  return String("kmous") == "\x1b[<";
}

std::string PasteSwitch(const char* capability, const char* xterm) {
  if (terminfo::Has("BE") && terminfo::Has("BD")) return String(capability);
  return BracketsPastes() ? xterm : "";
}

}  // namespace

bool ReportsMouse() {
  return terminfo::Has("kmous");
}

std::string MouseOnBytes() {
  return "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
}

std::string PasteOnBytes() {
  return PasteSwitch("BE", "\x1b[?2004h");
}

std::string PasteOffBytes() {
  return PasteSwitch("BD", "\x1b[?2004l");
}

std::string RestoreBytes(bool mouse) {
  const std::string mouse_off = mouse ? "\x1b[?1006l\x1b[?1002l\x1b[?1000l" : "";
  return String("sgr0") + mouse_off + PasteOffBytes() + String("rmkx") + String("cnorm") +
         String("rmcup");
}

std::string NormalScreenImage(const Page& page, ColourTier tier, const GlyphSet& glyphs) {
  const std::string reset = String("sgr0");
  TextDress dress;
  // In the line-drawing set only while its glyphs print; out of it before each row's first look
  // (so the line ends and the prompt after the image never come in it).
  bool line_drawing = false;
  dress.look = [&](const Cell& cell) {
    std::string out = line_drawing ? glyphs.Off() : std::string();
    line_drawing = false;
    return out + Switch(cell, tier, reset);
  };
  dress.glyph = [&](std::string& out, std::uint8_t code) {
    const bool wanted = glyphs.LineDrawing(code);
    if (wanted != line_drawing && !glyphs.EitherSet(code)) {
      out += wanted ? glyphs.On() : glyphs.Off();
      line_drawing = wanted;
    }
    out += glyphs.Bytes(code);
  };
  // Reset first: a line end that scrolls paints the new row in the current background.
  dress.row_end = reset;
  dress.line_end = "\r\n";
  // A line end after a full last row would scroll the top row away.
  dress.line_end_after_last = false;
  dress.trim_blanks = true;
  // Without an alternate screen the editing screen is still on view where the image would
  // start: clear it, so the last screen stands from the top as it did while editing.
  const std::string lead = String("rmcup").empty() ? String("clear") : std::string();
  std::string image = ColouredText(
      kScreenRows, kScreenColumns,
      [&](int row, int column) -> const Cell& { return page.At(row, column); }, dress);
  if (line_drawing) image += glyphs.Off();
  return lead + image;
}

}  // namespace kvl
