// What goes to the terminal as full-screen mode ends: the last screen, the restoring bytes.
#include <string>

#include "console/coloured_text.hpp"
#include "terminal/terminal.hpp"
#include "terminal/terminfo.hpp"

namespace kvl {
namespace {

using terminfo::String;

std::string Switch(const Cell& cell, ColourTier tier, const std::string& reset) {
  std::string out = reset;
  CellLook look = LookFor(tier, cell.foreground, cell.background);
  if (look.bold) out += String("bold");
  if (cell.blink) out += String("blink");
  if (look.foreground >= 0) out += String("setaf", look.foreground);
  if (look.background >= 0) out += String("setab", look.background);
  if (tier == ColourTier::kNone && (cell.background & 7) != 0) out += String("rev");
  return out;
}

}  // namespace

bool ReportsMouse() {
  return terminfo::Has("kmous");
}

std::string MouseOnBytes() {
  return "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
}

std::string RestoreBytes(bool mouse) {
  const std::string mouse_off = mouse ? "\x1b[?1006l\x1b[?1002l\x1b[?1000l" : "";
  return String("sgr0") + mouse_off + String("rmkx") + String("cnorm") + String("rmcup");
}

std::string NormalScreenImage(const Page& page, ColourTier tier) {
  const std::string reset = String("sgr0");
  TextDress dress;
  dress.look = [&](const Cell& cell) { return Switch(cell, tier, reset); };
  // Reset first: a line end that scrolls paints the new row in the current background.
  dress.row_end = reset;
  dress.line_end = "\r\n";
  // A line end after a full last row would scroll the top row away.
  dress.line_end_after_last = false;
  dress.trim_blanks = true;
  // Without an alternate screen the editing screen is still on view where the image would
  // start: clear it, so the last screen stands from the top as it did while editing.
  const std::string lead = String("rmcup").empty() ? String("clear") : std::string();
  return lead + ColouredText(
                    kScreenRows, kScreenColumns,
                    [&](int row, int column) -> const Cell& { return page.At(row, column); },
                    dress);
}

}  // namespace kvl
