// Drawing by difference: only cells that differ from what the terminal shows are written,
// after the shortest cursor move there and one colour change carrying only what changed;
// runs of blanks erased where that is shorter; the changed rows taken in the order that
// needs the fewest bytes, or the screen cleared first when that is shorter still.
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
// Updates of more changed rows than this are drawn top to bottom: other orders are tried only
// for small updates, where a colour change or a long move is a large part of the bytes.
constexpr std::size_t kMostRowsReordered = 12;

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
      {&TerminalStrings::line_start, "cr"}, {&TerminalStrings::left, "cub1"},
      {&TerminalStrings::right, "cuf1"},    {&TerminalStrings::down, "cud1"},
      {&TerminalStrings::up, "cuu1"},       {&TerminalStrings::erase_all, "clear"},
      {&TerminalStrings::erase_line, "el"}, {&TerminalStrings::attributes_off, "sgr0"},
      {&TerminalStrings::bold, "bold"},     {&TerminalStrings::blink, "blink"},
      {&TerminalStrings::reverse, "rev"},
  };
  for (const auto& [field, name] : kPlain) s.*field = terminfo::String(name);
  s.left_by = Expanded("cub", kSteps);
  s.right_by = Expanded("cuf", kSteps);
  s.down_by = Expanded("cud", kScreenRows);
  s.up_by = Expanded("cuu", kScreenRows);
  s.to_column = Expanded("hpa", kSteps);
  s.to_row = Expanded("vpa", kScreenRows);
  s.erase_by = Expanded("ech", kSteps);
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

// Erased cells show a blank of look where the terminal erases in the current background, or
// where that background is the terminal's default; erases set no attribute.
bool TerminalPainter::Erases(const Look& look) const {
  return !look.blink && !look.reverse &&
         (look.background < 0 || (strings_.erases_in_colour && strings_.tier != ColourTier::kNone));
}

// The screen erased in the blank page colours where that leaves every cell a known blank;
// otherwise erased to the terminal's default colours, each cell unknown.
void TerminalPainter::EraseScreen(std::string& out) {
  out += strings_.attributes_off;
  shown_.look = Look{};
  shown_.look_known = !strings_.attributes_off.empty();
  const Cell blank{};
  const bool blanks = shown_.look_known && !strings_.erase_all.empty() && Erases(LookOf(blank));
  if (blanks) SetLook(LookOf(blank), out);
  out += strings_.erase_all;
  shown_.known.reset();
  if (blanks) {
    shown_.cells.fill(blank);
    shown_.known.set();
  }
  // Clearing the screen also sends the cursor home.
  shown_.cursor_known = !strings_.erase_all.empty();
  shown_.wrap_pending = false;
  shown_.row = shown_.column = 0;
}

void TerminalPainter::Clear(std::string& out) {
  EraseScreen(out);
  unsynced_.set();
}

void TerminalPainter::Forget() {
  shown_.known.reset();
  shown_.cursor_known = false;
  shown_.look_known = false;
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

// Whether printing cell in the current look shows it: its own look, or for a blank any look
// with its background and blink but another foreground (in reverse video a blank shows its
// foreground).
bool TerminalPainter::Fits(const Cell& cell) const {
  if (!shown_.look_known) return false;
  const Look want = LookOf(cell);
  if (shown_.look == want) return true;
  const Look& look = shown_.look;
  return Blank(cell) && !want.reverse && !look.reverse && look.background == want.background &&
         look.blink == want.blink;
}

std::string TerminalPainter::LookChange(const Look& want) const {
  const Look& look = shown_.look;
  const bool known = shown_.look_known;
  if (known && want == look) return {};
  // An attribute is switched off only by switching them all off.
  const bool reset = !known || (look.bold && !want.bold) || (look.blink && !want.blink) ||
                     (look.reverse && !want.reverse) ||
                     (want.foreground < 0 && look.foreground >= 0) ||
                     (want.background < 0 && look.background >= 0);
  const Look from = reset ? Look{} : look;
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
  std::string out;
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
  return out;
}

void TerminalPainter::SetLook(const Look& want, std::string& out) {
  out += LookChange(want);
  shown_.look = want;
  shown_.look_known = true;
}

void TerminalPainter::SetLookFor(const Cell& cell, std::string& out) {
  if (!Fits(cell)) SetLook(LookOf(cell), out);
}

// Whether the cells from..to-1 of row show what they hold in the current look, so printing
// them again moves the cursor right; glyphs gets their bytes.
bool TerminalPainter::Rewritable(int row, int from, int to, std::string* glyphs) const {
  if (!shown_.look_known || to - from > kLongestRewrite || to > kScreenColumns) return false;
  for (int column = from; column < to; ++column) {
    const int index = row * kScreenColumns + column;
    if (!shown_.known[index] || !(LookOf(shown_.cells[index]) == shown_.look)) return false;
    AppendUtf8(*glyphs, Cp437ToUnicode(shown_.cells[index].code));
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

// The shortest way from the cursor to the cell; none when the terminal cannot get there.
std::optional<std::string> TerminalPainter::PathTo(int row, int column) const {
  const Shown& s = shown_;
  if (s.cursor_known && !s.wrap_pending && row == s.row && column == s.column) {
    return std::string();
  }
  Move best = Indexed(strings_.to_cell, row * kScreenColumns + column);
  if (s.cursor_known) {
    if (s.wrap_pending) {
      // The next glyph printed goes to the start of the next row by itself.
      if (row == s.row + 1 && column == 0 && row < lines_) best = std::string();
    } else {
      Keep(best, Joined(Vertical(s.row, row), Horizontal(row, s.column, column)));
    }
    // A carriage return works from anywhere in the row, a waiting cursor included.
    if (!strings_.line_start.empty()) {
      Keep(best,
           Joined(Joined(strings_.line_start, Vertical(s.row, row)), Horizontal(row, 0, column)));
    }
  }
  return best;
}

void TerminalPainter::MoveTo(int row, int column, std::string& out) {
  const Move path = PathTo(row, column);
  if (path) out += *path;
  shown_.row = row;
  shown_.column = column;
  shown_.cursor_known = path.has_value();
  shown_.wrap_pending = false;
}

// Where the cursor is after a glyph was printed at it.
void TerminalPainter::Advance() {
  Shown& s = shown_;
  if (s.column < columns_ - 1) {
    ++s.column;
  } else if (strings_.auto_margins && strings_.eats_newline) {
    s.wrap_pending = true;
  } else if (strings_.auto_margins) {
    ++s.row;
    s.column = 0;
  }
}

// Printing the bottom-right cell would scroll a terminal that wraps at once.
bool TerminalPainter::Scrolls(int index) const {
  return strings_.auto_margins && !strings_.eats_newline && index / kScreenColumns == lines_ - 1 &&
         index % kScreenColumns == columns_ - 1;
}

// Erases the blank at index (the cursor there) and the blanks after it in its row that should
// look the same, when that is shorter than printing them; false when it is not.
bool TerminalPainter::Erase(const Page& page, int index, std::string& out) {
  const Cell& blank = page.cells[index];
  if (!Blank(blank) || !Erases(LookOf(blank))) return false;
  const int row = index / kScreenColumns;
  const int column = index % kScreenColumns;
  int end = column;   // the run of cells the erase may cover
  int last = column;  // its last cell to be drawn
  for (; end < kScreenColumns; ++end) {
    const int at = row * kScreenColumns + end;
    if (!Blank(page.cells[at]) || !ShowAlike(page.cells[at], blank)) break;
    if (!shown_.known[at] || !ShowAlike(shown_.cells[at], page.cells[at])) last = end;
  }
  Move erase = Indexed(strings_.erase_by, last - column + 1);
  // Erasing to the end of the line reaches no cell past the page.
  const bool line_end = end == kScreenColumns && columns_ == kScreenColumns &&
                        !strings_.erase_line.empty() &&
                        (!erase || strings_.erase_line.size() < erase->size());
  if (line_end) erase = strings_.erase_line;
  if (!erase) return false;
  // Printing the blanks would leave the cursor past them; an erase leaves it here.
  const Move past = Horizontal(row, column, last + 1);
  const std::size_t printed = static_cast<std::size_t>(last - column + 1);
  if (!past || erase->size() + past->size() >= printed) return false;
  SetLookFor(blank, out);
  out += *erase;
  const int erased_to = line_end ? kScreenColumns - 1 : last;
  for (int at = index; at <= row * kScreenColumns + erased_to; ++at) {
    shown_.cells[at] = page.cells[at];
    shown_.known.set(at);
  }
  return true;
}

// Draws the cells of one row, those cells[span] not drawn by now.
void TerminalPainter::DrawRow(const Page& page, const std::vector<int>& cells,
                              std::pair<std::size_t, std::size_t> span, bool erase,
                              std::string& out) {
  for (std::size_t k = span.first; k < span.second; ++k) {
    const int index = cells[k];
    const Cell& cell = page.cells[index];
    if (shown_.known[index] && ShowAlike(shown_.cells[index], cell)) continue;
    MoveTo(index / kScreenColumns, index % kScreenColumns, out);
    if (erase && Erase(page, index, out)) continue;
    SetLookFor(cell, out);
    AppendUtf8(out, Cp437ToUnicode(cell.code));
    shown_.cells[index] = cell;
    shown_.known.set(index);
    Advance();
  }
}

// Draws the rows top to bottom, or reordered: each time the row that is cheapest to start
// from where the last one ended (the move there and the colour change for its first cell).
void TerminalPainter::DrawRows(const Page& page, const std::vector<int>& cells, const Rows& rows,
                               bool reorder, bool erase, std::string& out) {
  if (!reorder) {
    for (const auto& span : rows) DrawRow(page, cells, span, erase, out);
    return;
  }
  std::vector<bool> done(rows.size(), false);
  for (std::size_t left = rows.size(); left > 0; --left) {
    std::size_t next = rows.size();
    std::size_t cheapest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (done[r]) continue;
      const int index = cells[rows[r].first];
      const Move path = PathTo(index / kScreenColumns, index % kScreenColumns);
      const std::size_t cost =
          (path ? path->size() : 1000) +
          (Fits(page.cells[index]) ? 0 : LookChange(LookOf(page.cells[index])).size());
      if (next == rows.size() || cost < cheapest) {
        next = r;
        cheapest = cost;
      }
    }
    done[next] = true;
    DrawRow(page, cells, rows[next], erase, out);
  }
}

// The cells of each row among cells (in page order), as spans of it.
TerminalPainter::Rows TerminalPainter::RowsOf(const std::vector<int>& cells) {
  Rows rows;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (rows.empty() || cells[k] / kScreenColumns != cells[rows.back().first] / kScreenColumns) {
      rows.emplace_back(k, k);
    }
    rows.back().second = k + 1;
  }
  return rows;
}

void TerminalPainter::Update(const Page& page, const PageChanges& changed, std::string& out) {
  const int rows = std::min(kScreenRows, lines_);
  std::vector<int> cells;  // to be drawn, in page order
  for (int index = 0; index < rows * kScreenColumns; ++index) {
    if (!changed[index] && !unsynced_[index] && shown_.known[index]) continue;
    unsynced_.reset(index);
    if (shown_.known[index] && ShowAlike(shown_.cells[index], page.cells[index])) continue;
    if (!Scrolls(index)) cells.push_back(index);
  }
  if (cells.empty()) return;
  const Rows spans = RowsOf(cells);
  bool blanks = false;
  for (int index : cells) blanks = blanks || Blank(page.cells[index]);
  const bool erases = blanks && (!strings_.erase_by.empty() || !strings_.erase_line.empty());

  // Each way is tried from what the terminal shows now; the shortest is kept.
  const Shown start = shown_;
  std::string best;
  Shown after;
  bool tried = false;
  const auto keep = [&](std::string bytes) {
    if (!tried || bytes.size() < best.size()) {
      best = std::move(bytes);
      after = shown_;
      tried = true;
    }
    shown_ = start;
  };
  for (const bool erase : {false, true}) {
    if (erase && !erases) continue;
    for (const bool reorder : {false, true}) {
      if (reorder && (spans.size() < 2 || spans.size() > kMostRowsReordered)) continue;
      std::string bytes;
      DrawRows(page, cells, spans, reorder, erase, bytes);
      keep(std::move(bytes));
    }
  }
  // A clear in the blank colours, then every cell that is not such a blank: worth a try once
  // there are fewer of those than bytes in the best way so far.
  const Cell blank{};
  std::vector<int> unlike;
  for (int index = 0; index < rows * kScreenColumns; ++index) {
    if (!ShowAlike(blank, page.cells[index]) && !Scrolls(index)) unlike.push_back(index);
  }
  if (unlike.size() < best.size()) {
    std::string bytes;
    EraseScreen(bytes);
    if (shown_.known.all()) {
      DrawRows(page, unlike, RowsOf(unlike), false, erases, bytes);
      if (bytes.size() < best.size()) {
        // The clear reached the rows below the terminal's page too.
        for (int index = rows * kScreenColumns; index < kScreenRows * kScreenColumns; ++index) {
          unsynced_.set(index);
        }
      }
      keep(std::move(bytes));
    } else {
      shown_ = start;
    }
  }
  shown_ = after;
  out += best;
}

}  // namespace kvl
