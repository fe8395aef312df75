// What goes to the terminal as full-screen mode ends: the last screen, the restoring bytes.
#include <curses.h>
#include <term.h>

#include <string>

#include "console/coloured_text.hpp"
#include "terminal/terminal.hpp"

namespace kvl {
namespace {

std::string* g_collected = nullptr;

int Collect(int byte) {
  *g_collected += static_cast<char>(byte);
  return byte;
}

// A terminfo string as the terminal must get it: its padding expanded by tputs, never left
// in as text such as "$<2>".
std::string Padded(const char* value) {
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  g_collected = &out;
  tputs(value, 1, Collect);
  g_collected = nullptr;
  return out;
}

std::string Terminfo(const char* name) {
  return Padded(tigetstr(name));
}

std::string Terminfo(const char* name, int parameter) {
  char* format = tigetstr(name);
  if (format == nullptr || format == reinterpret_cast<char*>(-1)) return {};
  return Padded(tiparm(format, parameter));
}

std::string Switch(const Cell& cell, ColourTier tier, const std::string& reset) {
  std::string out = reset;
  CellLook look = LookFor(tier, cell.foreground, cell.background);
  if (look.bold) out += Terminfo("bold");
  if (cell.blink) out += Terminfo("blink");
  if (look.foreground >= 0) out += Terminfo("setaf", look.foreground);
  if (look.background >= 0) out += Terminfo("setab", look.background);
  if (tier == ColourTier::kNone && (cell.background & 7) != 0) out += Terminfo("rev");
  return out;
}

}  // namespace

std::string RestoreBytes() {
  return Terminfo("sgr0") + Terminfo("rmkx") + Terminfo("cnorm") + Terminfo("rmcup");
}

std::string NormalScreenImage(const Page& page, ColourTier tier) {
  const std::string reset = Terminfo("sgr0");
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
  const std::string lead = Terminfo("rmcup").empty() ? Terminfo("clear") : std::string();
  return lead + ColouredText(
                    kScreenRows, kScreenColumns,
                    [&](int row, int column) -> const Cell& { return page.At(row, column); },
                    dress);
}

}  // namespace kvl
