// Drawing by difference: only cells that differ from what the terminal shows are written,
// after the shortest cursor move there and one colour change carrying only what changed.
#include "terminal/terminal_painter.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "console/cp437.hpp"
#include "terminal/terminfo.hpp"

namespace kvl {
namespace {

// Moves of up to a whole row, and positions up to one past the page's last column.
constexpr int kSteps = kScreenColumns + 1;
// Cells already on the terminal that may be printed again to move right, at most.
constexpr int kLongestRewrite = 8;

using Move = std::optional<std::string>;

Move Repeated(const std::string& one, int count) {
  if (one.empty()) return std::nullopt;
  std::string out;
  for (int i = 0; i < count; ++i) out += one;
  return out;
}

Move Indexed(const std::vector<std::string>& strings, int index) {
  if (index < 0 || index >= static_cast<int>(strings.size()) || strings[index].empty()) {
    return std::nullopt;
  }
  return strings[index];
}

void Keep(Move& best, Move candidate) {
  if (candidate && (!best || candidate->size() < best->size())) best = std::move(candidate);
}

// A blank shows no foreground: two blanks look the same on the same background. Reversed, a
// blank shows its foreground instead.
bool Blank(const Cell& cell) {
  return (cell.code == 0 || cell.code == ' ') && !cell.reversed;
}

bool ShowAlike(const Cell& shown, const Cell& wanted) {
  if (shown == wanted) return true;
  return Blank(shown) && Blank(wanted) && (shown.background & 7) == (wanted.background & 7) &&
         shown.blink == wanted.blink;
}

Move Joined(const Move& first, const Move& second) {
  if (!first || !second) return std::nullopt;
  return *first + *second;
}

std::vector<std::string> Expanded(const char* name, int count) {
  std::vector<std::string> out;
  if (!terminfo::Has(name)) return out;
  for (int n = 0; n < count; ++n) out.push_back(terminfo::String(name, n));
  return out;
}

}  // namespace

TerminalStrings ReadTerminalStrings(ColourTier tier) {
  TerminalStrings s;
  s.tier = tier;
  s.auto_margins = terminfo::Flag("am");
  s.eats_newline = terminfo::Flag("xenl");
  s.erases_in_colour = terminfo::Flag("bce");
  using Field = std::string TerminalStrings::*;
  constexpr std::pair<Field, const char*> kPlain[] = {
      {&TerminalStrings::line_start, "cr"},
      {&TerminalStrings::left, "cub1"},
      {&TerminalStrings::right, "cuf1"},
      {&TerminalStrings::down, "cud1"},
      {&TerminalStrings::up, "cuu1"},
      {&TerminalStrings::erase_all, "clear"},
      {&TerminalStrings::attributes_off, "sgr0"},
      {&TerminalStrings::bold, "bold"},
      {&TerminalStrings::blink, "blink"},
      {&TerminalStrings::reverse, "rev"},
  };
  for (const auto& [field, name] : kPlain) s.*field = terminfo::String(name);
  s.left_by = Expanded("cub", kSteps);
  s.right_by = Expanded("cuf", kSteps);
  s.down_by = Expanded("cud", kScreenRows);
  s.up_by = Expanded("cuu", kScreenRows);
  s.to_column = Expanded("hpa", kSteps);
  s.to_row = Expanded("vpa", kScreenRows);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      s.to_cell.push_back(terminfo::String("cup", row, column));
    }
  }
  if (tier != ColourTier::kNone) {
    const int colours = std::min(terminfo::Number("colors"), 256);
    s.foreground = Expanded("setaf", colours);
    s.background = Expanded("setab", colours);
  }
  return s;
}

namespace {

// Splits "before ESC [ parameters m after"; the parameters are digits and semicolons.
TerminalPainter::Rendition Split(const std::string& text) {
  TerminalPainter::Rendition r;
  r.text = text;
  const std::size_t start = text.find("\x1b[");
  if (start == std::string::npos) return r;
  std::size_t end = start + 2;
  while (end < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ';')) {
    ++end;
  }
  if (end >= text.size() || text[end] != 'm') return r;
  r.combinable = true;
  r.before = text.substr(0, start);
  r.parameters = text.substr(start + 2, end - start - 2);
  r.after = text.substr(end + 1);
  return r;
}

}  // namespace

TerminalPainter::TerminalPainter(TerminalStrings strings)
    : strings_(std::move(strings)),
      off_(Split(strings_.attributes_off)),
      bold_(Split(strings_.bold)),
      blink_(Split(strings_.blink)),
      reverse_(Split(strings_.reverse)) {
  for (const std::string& s : strings_.foreground) foreground_.push_back(Split(s));
  for (const std::string& s : strings_.background) background_.push_back(Split(s));
}

void TerminalPainter::Clear(std::string& out) {
  out += strings_.attributes_off;
  look_ = Look{};
  look_known_ = !strings_.attributes_off.empty();
  const Cell blank{};
  const bool blanks = strings_.erases_in_colour && strings_.tier != ColourTier::kNone &&
                      look_known_ && !strings_.erase_all.empty();
  if (blanks) SetLook(LookOf(blank), out);
  out += strings_.erase_all;
  known_.reset();
  unsynced_.set();
  if (blanks) {
    shown_.fill(blank);
    known_.set();
  }
  // Clearing the screen also sends the cursor home.
  cursor_known_ = !strings_.erase_all.empty();
  wrap_pending_ = false;
  row_ = column_ = 0;
}

void TerminalPainter::Forget() {
  known_.reset();
  cursor_known_ = false;
  look_known_ = false;
}

TerminalPainter::Look TerminalPainter::LookOf(const Cell& cell) const {
  const CellLook colours = LookFor(strings_.tier, cell.foreground, cell.background);
  Look look;
  look.foreground = colours.foreground;
  look.background = colours.background;
  look.bold = colours.bold;
  look.blink = cell.blink;
  // Without colours a background shows as reverse video; a reversed cell (a selection) turns
  // that round.
  look.reverse =
      (strings_.tier == ColourTier::kNone && (cell.background & 7) != 0) != cell.reversed;
  return look;
}

void TerminalPainter::SetLook(const Look& want, std::string& out) {
  if (look_known_ && want == look_) return;
  // An attribute is switched off only by switching them all off.
  const bool reset = !look_known_ || (look_.bold && !want.bold) || (look_.blink && !want.blink) ||
                     (look_.reverse && !want.reverse) ||
                     (want.foreground < 0 && look_.foreground >= 0) ||
                     (want.background < 0 && look_.background >= 0);
  const Look from = reset ? Look{} : look_;
  std::vector<const Rendition*> parts;
  if (reset) parts.push_back(&off_);
  if (want.bold && !from.bold) parts.push_back(&bold_);
  if (want.blink && !from.blink) parts.push_back(&blink_);
  if (want.reverse && !from.reverse) parts.push_back(&reverse_);
  const auto colour = [&](const std::vector<Rendition>& table, short wanted, short shown) {
    if (wanted >= 0 && wanted != shown && wanted < static_cast<short>(table.size())) {
      parts.push_back(&table[wanted]);
    }
  };
  colour(foreground_, want.foreground, from.foreground);
  colour(background_, want.background, from.background);

  bool combine = parts.size() > 1;
  for (const Rendition* part : parts) {
    combine = combine && part->combinable &&
              (part == &off_ || (part->before.empty() && part->after.empty()));
  }
  if (combine) {
    // One sequence: the terminal's own parameters, joined.
    std::string parameters;
    for (const Rendition* part : parts) {
      if (!parameters.empty()) parameters += ';';
      parameters += part->parameters.empty() ? "0" : part->parameters;
    }
    out += reset ? off_.before : std::string();
    out += "\x1b[" + parameters + "m";
    out += reset ? off_.after : std::string();
  } else {
    for (const Rendition* part : parts) out += part->text;
  }
  look_ = want;
  look_known_ = true;
}

// Whether the cells from..to-1 of row show what they hold in the current look, so printing
// them again moves the cursor right; glyphs gets their bytes.
bool TerminalPainter::Rewritable(int row, int from, int to, std::string* glyphs) const {
  if (!look_known_ || to - from > kLongestRewrite || to > kScreenColumns) return false;
  for (int column = from; column < to; ++column) {
    const int index = row * kScreenColumns + column;
    if (!known_[index] || !(LookOf(shown_[index]) == look_)) return false;
    AppendUtf8(*glyphs, Cp437ToUnicode(shown_[index].code));
  }
  return true;
}

// The shortest way along row from column from to column to; none when the terminal has none.
std::optional<std::string> TerminalPainter::Horizontal(int row, int from, int to) const {
  Move best;
  if (from == to) return std::string();
  if (to < from) {
    Keep(best, Repeated(strings_.left, from - to));
    Keep(best, Indexed(strings_.left_by, from - to));
  } else {
    Keep(best, Repeated(strings_.right, to - from));
    Keep(best, Indexed(strings_.right_by, to - from));
    std::string glyphs;
    if (Rewritable(row, from, to, &glyphs)) Keep(best, glyphs);
  }
  Keep(best, Indexed(strings_.to_column, to));
  return best;
}

// The shortest way from row from to row to, keeping the column.
std::optional<std::string> TerminalPainter::Vertical(int from, int to) const {
  Move best;
  if (from == to) return std::string();
  if (to > from) {
    // Moving down never passes the bottom row, so a line feed cannot scroll here.
    Keep(best, Repeated(strings_.down, to - from));
    Keep(best, Indexed(strings_.down_by, to - from));
  } else {
    Keep(best, Repeated(strings_.up, from - to));
    Keep(best, Indexed(strings_.up_by, from - to));
  }
  Keep(best, Indexed(strings_.to_row, to));
  return best;
}

void TerminalPainter::MoveTo(int row, int column, std::string& out) {
  if (cursor_known_ && !wrap_pending_ && row == row_ && column == column_) return;
  Move best = Indexed(strings_.to_cell, row * kScreenColumns + column);
  if (cursor_known_) {
    if (wrap_pending_) {
      // The next glyph printed goes to the start of the next row by itself.
      if (row == row_ + 1 && column == 0 && row < lines_) best = std::string();
    } else {
      Keep(best, Joined(Vertical(row_, row), Horizontal(row, column_, column)));
    }
    // A carriage return works from anywhere in the row, a waiting cursor included.
    if (!strings_.line_start.empty()) {
      Keep(best,
           Joined(Joined(strings_.line_start, Vertical(row_, row)), Horizontal(row, 0, column)));
    }
  }
  if (best) out += *best;
  row_ = row;
  column_ = column;
  cursor_known_ = best.has_value();
  wrap_pending_ = false;
}

// Where the cursor is after a glyph was printed at it.
void TerminalPainter::Advance() {
  if (column_ < columns_ - 1) {
    ++column_;
  } else if (strings_.auto_margins && strings_.eats_newline) {
    wrap_pending_ = true;
  } else if (strings_.auto_margins) {
    ++row_;
    column_ = 0;
  }
}

void TerminalPainter::Update(const Page& page, const PageChanges& changed, std::string& out) {
  const int rows = std::min(kScreenRows, lines_);
  for (int index = 0; index < rows * kScreenColumns; ++index) {
    if (!changed[index] && !unsynced_[index] && known_[index]) continue;
    unsynced_.reset(index);
    const Cell& cell = page.cells[index];
    if (known_[index] && ShowAlike(shown_[index], cell)) continue;
    const int row = index / kScreenColumns;
    const int column = index % kScreenColumns;
    // Printing the bottom-right cell would scroll a terminal that wraps at once.
    const bool scrolls = strings_.auto_margins && !strings_.eats_newline && row == lines_ - 1 &&
                         column == columns_ - 1;
    if (scrolls) continue;
    MoveTo(row, column, out);
    SetLook(LookOf(cell), out);
    AppendUtf8(out, Cp437ToUnicode(cell.code));
    shown_[index] = cell;
    known_.set(index);
    Advance();
  }
}

}  // namespace kvl
