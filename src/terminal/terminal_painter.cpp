// Drawing by difference: only cells that differ from what the terminal shows are written,
// after the shortest cursor move there and one colour change carrying only what changed;
// runs of blanks erased where that is shorter; the changed rows taken in the order that
// needs the fewest bytes, or the screen cleared first when that is shorter still.
#include "terminal/terminal_painter.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "terminal/terminfo.hpp"

namespace kvl {
namespace {

// Moves of up to a whole row, and positions up to one past the page's last column.
constexpr int kSteps = kScreenColumns + 1;
// Cells already on the terminal that may be printed again to move right, at most.
constexpr int kLongestRewrite = 8;
// Updates of more runs of changed cells (one row, one look) than this are drawn top to bottom:
// other orders are tried only for small updates, where a colour change or a long move is a
// large part of the bytes.
constexpr std::size_t kMostRunsReordered = 12;
// What ending an update in a look the last update did not use counts as, in bytes.
constexpr std::size_t kFreshLookBytes = 8;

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

TerminalStrings ReadTerminalStrings(ColourTier tier, CharacterSet set) {
  TerminalStrings s;
  s.tier = tier;
  s.glyphs =
      GlyphSet(set, terminfo::String("acsc"), terminfo::String("smacs"), terminfo::String("rmacs"));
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
// A blank shows its background only: its foreground (and boldness) do not show unless reverse
// video swaps them in. Blinking is kept apart, as some consoles show it as a bright background.
bool TerminalPainter::BlanksAlike(const Look& a, const Look& b) {
  return a.background == b.background && a.blink == b.blink && !a.reverse && !b.reverse;
}

// The look to print cell in: the one set already where the cell is a blank that shows alike in
// it, which saves the colour change.
TerminalPainter::Look TerminalPainter::PrintedLook(const Cell& cell) const {
  const Look look = LookOf(cell);
  if (Blank(cell) && shown_.look_known && BlanksAlike(shown_.look, look)) return shown_.look;
  return look;
}

bool TerminalPainter::Erases(const Look& look) const {
  return !look.blink && !look.reverse &&
         (look.background < 0 || (strings_.erases_in_colour && strings_.tier != ColourTier::kNone));
}

// The screen erased in the blank page colours where that leaves every cell a known blank;
// otherwise erased to the terminal's default colours, each cell unknown.
void TerminalPainter::EraseScreen(std::string& out) {
  out += strings_.attributes_off;
  // After a clear (a resize, a return from a stop) the line-drawing set is known only where
  // the reset switches it off.
  shown_.line_drawing_known = false;
  Switched(strings_.attributes_off);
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
  shown_.line_drawing_known = false;
}

TerminalPainter::Look TerminalPainter::LookOf(const Cell& cell) const {
  const CellLook colours = ShownLook(strings_.tier, cell);
  Look look;
  look.foreground = colours.foreground;
  look.background = colours.background;
  look.bold = colours.bold;
  look.blink = cell.blink;
  look.reverse = colours.reverse;
  return look;
}

// Two blanks look the same in the same background, unless reverse video shows their
// foregrounds: without colours, every background but black is shown that way.
bool TerminalPainter::ShowAlike(const Cell& shown, const Cell& wanted) const {
  if (shown == wanted) return true;
  if (!Blank(shown) || !Blank(wanted) || shown.blink != wanted.blink) return false;
  const int background = shown.background & 7;
  return background == (wanted.background & 7) &&
         (strings_.tier != ColourTier::kNone || background == 0);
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
  const std::string change = LookChange(want);
  Switched(change);
  out += change;
  shown_.look = want;
  shown_.look_known = true;
}

// What sent did to the line-drawing set: a reset that switches it off (xterm's and the linux
// console's sgr0 do) leaves it off.
void TerminalPainter::Switched(const std::string& sent) {
  const std::string& off = strings_.glyphs.Off();
  if (!off.empty() && sent.find(off) != std::string::npos) {
    shown_.line_drawing = false;
    shown_.line_drawing_known = true;
  }
}

// Whether printing code's glyph needs a switch into or out of the line-drawing set first.
bool TerminalPainter::Switches(std::uint8_t code) const {
  const GlyphSet& glyphs = strings_.glyphs;
  return !glyphs.On().empty() && !glyphs.EitherSet(code) &&
         (!shown_.line_drawing_known || shown_.line_drawing != glyphs.LineDrawing(code));
}

// Prints code's glyph, in or out of the line-drawing set as it needs.
void TerminalPainter::PrintGlyph(std::uint8_t code, std::string& out) {
  const GlyphSet& glyphs = strings_.glyphs;
  const bool wanted = glyphs.LineDrawing(code);
  if (Switches(code)) {
    out += wanted ? glyphs.On() : glyphs.Off();
    shown_.line_drawing = wanted;
    shown_.line_drawing_known = true;
  }
  out += glyphs.Bytes(code);
}

// Whether the cells from..to-1 of row show what they hold in the current look, so printing
// them again moves the cursor right; glyphs gets their bytes.
bool TerminalPainter::Rewritable(int row, int from, int to, std::string* glyphs) const {
  if (!shown_.look_known || to - from > kLongestRewrite || to > kScreenColumns) return false;
  for (int column = from; column < to; ++column) {
    const int index = row * kScreenColumns + column;
    if (!shown_.known[index] || !(LookOf(shown_.cells[index]) == shown_.look)) return false;
    const std::uint8_t code = shown_.cells[index].code;
    // Printed again only where that needs no switch of the line-drawing set.
    if (Switches(code)) return false;
    *glyphs += strings_.glyphs.Bytes(code);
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
  // Erased cells take the look set, so the run keeps to blanks that show alike in it, and
  // passes over cells already right only where they are such blanks too.
  const Look look = PrintedLook(blank);
  for (; end < kScreenColumns; ++end) {
    const int at = row * kScreenColumns + end;
    const Cell& cell = page.cells[at];
    if (!Blank(cell) || !BlanksAlike(LookOf(cell), look)) break;
    if (!shown_.known[at] || !ShowAlike(shown_.cells[at], cell)) {
      last = end;
    } else if (!Blank(shown_.cells[at]) || !BlanksAlike(LookOf(shown_.cells[at]), look)) {
      break;
    }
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
  SetLook(look, out);
  out += *erase;
  const int erased_to = line_end ? kScreenColumns - 1 : last;
  ++erased_;
  for (int at = index; at <= row * kScreenColumns + erased_to; ++at) {
    shown_.cells[at] = page.cells[at];
    shown_.known.set(at);
  }
  return true;
}

// Draws the cells of one run, those of cells[run] not drawn by now.
void TerminalPainter::DrawRun(const Page& page, const std::vector<int>& cells, Span run, bool erase,
                              std::string& out) {
  for (std::size_t k = run.first; k < run.second; ++k) {
    const int index = cells[k];
    const Cell& cell = page.cells[index];
    if (shown_.known[index] && ShowAlike(shown_.cells[index], cell)) continue;
    // A cursor waiting past the end of the row before gets to this row's start only with the
    // next glyph: an erase there would erase the row before.
    const bool waits = shown_.wrap_pending && index % kScreenColumns == 0 &&
                       index / kScreenColumns == shown_.row + 1;
    MoveTo(index / kScreenColumns, index % kScreenColumns, out);
    if (erase && !waits && Erase(page, index, out)) continue;
    SetLook(PrintedLook(cell), out);
    PrintGlyph(cell.code, out);
    shown_.cells[index] = cell;
    shown_.known.set(index);
    Advance();
  }
}

// Draws the runs in page order, or reordered: each time the run that is cheapest to start from
// where the last one ended (the move there and the colour change for its first cell), those
// in the look last (if any) only once the others are done.
void TerminalPainter::DrawRuns(const Page& page, const std::vector<int>& cells, const Runs& runs,
                               bool reorder, const std::optional<Look>& last, bool erase,
                               std::string& out) {
  if (!reorder) {
    for (const Span& run : runs) DrawRun(page, cells, run, erase, out);
    return;
  }
  std::vector<bool> done(runs.size(), false);
  for (std::size_t left = runs.size(); left > 0; --left) {
    std::size_t next = runs.size();
    std::size_t cheapest = 0;
    bool held = true;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (done[r]) continue;
      const int index = cells[runs[r].first];
      const Cell& cell = page.cells[index];
      const bool holds = last && LookOf(cell) == *last;
      const Move path = PathTo(index / kScreenColumns, index % kScreenColumns);
      const std::size_t cost = (path ? path->size() : 1000) + LookChange(PrintedLook(cell)).size();
      if (next == runs.size() || (holds == held ? cost < cheapest : held)) {
        next = r;
        cheapest = cost;
        held = holds;
      }
    }
    done[next] = true;
    DrawRun(page, cells, runs[next], erase, out);
  }
}

// The cells of cells (in page order) in runs, each of one row and one look.
TerminalPainter::Runs TerminalPainter::RunsOf(const Page& page,
                                              const std::vector<int>& cells) const {
  Runs runs;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const int index = cells[k];
    const Cell& cell = page.cells[index];
    const Cell& before = page.cells[cells[k == 0 ? 0 : k - 1]];
    const bool same_look = cell.foreground == before.foreground &&
                           cell.background == before.background && cell.blink == before.blink &&
                           cell.reversed == before.reversed;
    if (runs.empty() || index / kScreenColumns != cells[k - 1] / kScreenColumns || !same_look) {
      runs.emplace_back(k, k);
    }
    runs.back().second = k + 1;
  }
  return runs;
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
  const Runs runs = RunsOf(page, cells);
  const bool reorders = runs.size() > 1 && runs.size() <= kMostRunsReordered;
  bool blanks = false;
  for (int index : cells) blanks = blanks || Blank(page.cells[index]);
  const bool erases = blanks && (!strings_.erase_by.empty() || !strings_.erase_line.empty());
  std::vector<Look> looks;  // those of this update's cells, where it is small
  for (std::size_t r = 0; reorders && r < runs.size(); ++r) {
    const Look look = LookOf(page.cells[cells[runs[r].first]]);
    if (std::find(looks.begin(), looks.end(), look) == looks.end()) looks.push_back(look);
  }

  // Each way is tried from what the terminal shows now; the shortest is kept. A way that ends
  // in a look the last update used too counts a few bytes shorter: the next update is likely
  // to need it again (a cursor going back and forth leaves one look behind every time).
  const Shown start = shown_;
  std::string best;
  std::size_t best_score = 0;
  Shown after;
  bool tried = false;
  const auto keep = [&](std::string bytes) {
    const bool recurs =
        shown_.look_known && std::find(looks_.begin(), looks_.end(), shown_.look) != looks_.end();
    const std::size_t score = bytes.size() + (recurs ? 0 : kFreshLookBytes);
    const bool kept = !tried || score < best_score;
    if (kept) {
      best = std::move(bytes);
      best_score = score;
      after = shown_;
      tried = true;
    }
    shown_ = start;
    return kept;
  };
  // With erases first: where they erased nothing, or came to no more than a byte a cell (the
  // least printing every cell costs), there is no need to try without them.
  for (const bool erase : {true, false}) {
    if (erase && !erases) continue;
    if (erase) erased_ = 0;
    if (!erase && tried && (erased_ == 0 || best_score <= cells.size())) continue;
    std::string bytes;
    DrawRuns(page, cells, runs, false, std::nullopt, erase, bytes);
    keep(std::move(bytes));
    if (!reorders) continue;
    DrawRuns(page, cells, runs, true, std::nullopt, erase, bytes = {});
    keep(std::move(bytes));
    if (looks.size() < 2) continue;
    for (const Look& look : looks) {
      DrawRuns(page, cells, runs, true, look, erase, bytes = {});
      keep(std::move(bytes));
    }
  }
  // A clear in the blank colours, then every cell that is not such a blank: worth a try when
  // it saves drawing more of those blanks than it makes cells to draw again, and there are
  // fewer cells to draw than bytes in the best way so far.
  const Cell blank{};
  std::vector<int> unlike;
  PageChanges drawn;
  std::size_t saved = 0;
  for (int index : cells) {
    drawn.set(index);
    if (ShowAlike(blank, page.cells[index])) ++saved;
  }
  std::size_t again = 0;
  for (int index = 0; saved > 0 && index < rows * kScreenColumns; ++index) {
    if (ShowAlike(blank, page.cells[index]) || Scrolls(index)) continue;
    unlike.push_back(index);
    if (!drawn[index]) ++again;
  }
  if (saved > again && unlike.size() < best.size()) {
    std::string bytes;
    EraseScreen(bytes);
    if (shown_.known.all()) {
      DrawRuns(page, unlike, RunsOf(page, unlike), false, std::nullopt, erases, bytes);
      if (keep(std::move(bytes))) {
        // The clear reached the rows below the terminal's page too.
        for (int index = rows * kScreenColumns; index < kScreenRows * kScreenColumns; ++index) {
          unsynced_.set(index);
        }
      }
    } else {
      shown_ = start;
    }
  }
  shown_ = after;
  looks_ = std::move(looks);
  out += best;
}

}  // namespace kvl
