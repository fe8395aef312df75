// What goes to the terminal as full-screen mode ends: the last screen, the restoring bytes.
#include <curses.h>
#include <term.h>

#include <string>

#include "console/cp437.hpp"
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

// A cell that looks like the bare terminal on a dark screen.
bool Blank(const Cell& cell) {
  return (cell.code == 0 || cell.code == 32 || cell.code == 255) && (cell.background & 7) == 0;
}

int UsedColumns(const Page& page, int row) {
  int used = kScreenColumns;
  while (used > 0 && Blank(page.At(row, used))) --used;
  return used;
}

struct Attributes {
  int foreground;
  int background;
  bool blink;
  bool operator==(const Attributes&) const = default;
};

std::string Switch(const Attributes& a, ColourTier tier, const std::string& reset) {
  std::string out = reset;
  CellLook look = LookFor(tier, a.foreground, a.background);
  if (look.bold) out += Terminfo("bold");
  if (a.blink) out += Terminfo("blink");
  if (look.foreground >= 0) out += Terminfo("setaf", look.foreground);
  if (look.background >= 0) out += Terminfo("setab", look.background);
  if (tier == ColourTier::kNone && a.background != 0) out += Terminfo("rev");
  return out;
}

}  // namespace

std::string RestoreBytes() {
  return Terminfo("sgr0") + Terminfo("rmkx") + Terminfo("cnorm") + Terminfo("rmcup");
}

std::string NormalScreenImage(const Page& page, ColourTier tier) {
  const std::string reset = Terminfo("sgr0");
  int rows = kScreenRows;
  while (rows > 0 && UsedColumns(page, rows) == 0) --rows;
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    bool styled = false;
    Attributes current{};
    for (int column = 1, used = UsedColumns(page, row); column <= used; ++column) {
      const Cell& cell = page.At(row, column);
      Attributes wanted{cell.foreground & 15, cell.background & 7, cell.blink};
      if (!styled || wanted != current) out += Switch(wanted, tier, reset);
      styled = true;
      current = wanted;
      AppendUtf8(out, Cp437ToUnicode(cell.code));
    }
    // Reset first: a line end that scrolls paints the new row in the current background.
    out += reset;
    // A line end after a full last row would scroll the top row away.
    if (row < kScreenRows) out += "\r\n";
  }
  return out;
}

}  // namespace kvl
