// Drawing by difference, checked on an emulated terminal: after any run of page changes the
// screen holds exactly what a full repaint of the page gives, on terminals of every colour
// tier, with blinking and reversed cells, glyphs in every column and every row, runs of
// blanks erased and the screen cleared; and no erase where the terminal would leave the
// erased cells in another background than the one set.
// libvterm first: the terminfo header defines macros that would clash with its names.
#include <vterm.h>
// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "terminal/terminal.hpp"
#include "terminal/terminal_painter.hpp"
#include "terminal/terminfo.hpp"

namespace kvl {
namespace {

struct TerminalType {
  const char* name;
  bool sixteen = false;  // its first 16 colours only, as a 16-colour terminal has them
};
// The colour tiers 256, 16, 8 (three kinds of terminal) and none. Erasing in the current
// background (bce): xterm-256color, linux, xterm; not screen, screen.xterm-256color, vt100.
// Erasing a number of characters (ech): not screen, vt100.
constexpr TerminalType kTypes[] = {
    {"xterm-256color"}, {"xterm-256color", true},  {"linux"}, {"screen"},
    {"xterm"},          {"screen.xterm-256color"}, {"vt100"},
};

// The strings of a terminal type, read the way the terminal port reads them; enable gets what
// enables its line-drawing set.
TerminalStrings StringsOf(const TerminalType& type, CharacterSet set = CharacterSet::kUtf8,
                          std::string* enable = nullptr) {
  int status = 0;
  EXPECT_EQ(setupterm(type.name, STDOUT_FILENO, &status), OK) << type.name;
  ColourTier tier = terminfo::Has("setaf") && terminfo::Has("setab")
                        ? TierFor(terminfo::Number("colors"), terminfo::Number("pairs"))
                        : ColourTier::kNone;
  if (type.sixteen) tier = ColourTier::k16;
  TerminalStrings strings = ReadTerminalStrings(tier, set);
  if (enable != nullptr) *enable = terminfo::String("enacs");
  del_curterm(cur_term);
  return strings;
}

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kScreenRows, kScreenColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  // Whether the background set now is the terminal's default.
  bool DefaultBackground() const {
    VTermValue background{};
    vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &background);
    return VTERM_COLOR_IS_DEFAULT_BG(&background.color);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell At(int index) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, {index / kScreenColumns, index % kScreenColumns}, &cell);
    return cell;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

bool SameColour(const VTermColor& a, const VTermColor& b) {
  if (VTERM_COLOR_IS_INDEXED(&a) != VTERM_COLOR_IS_INDEXED(&b)) return false;
  if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
  return VTERM_COLOR_IS_DEFAULT_FG(&a) == VTERM_COLOR_IS_DEFAULT_FG(&b) &&
         VTERM_COLOR_IS_DEFAULT_BG(&a) == VTERM_COLOR_IS_DEFAULT_BG(&b) && a.rgb.red == b.rgb.red &&
         a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

// Empty when the two screens agree, else where and how they differ first.
std::string Difference(const Emulator& drawn, const Emulator& repainted) {
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    const VTermScreenCell a = drawn.At(i), b = repainted.At(i);
    // An erased cell holds no character; it shows as a space, whose foreground is not seen
    // unless it is reversed.
    const bool blank = (a.chars[0] == 0 || a.chars[0] == ' ') &&
                       (b.chars[0] == 0 || b.chars[0] == ' ') && !a.attrs.reverse &&
                       !b.attrs.reverse;
    const bool same =
        blank ? SameColour(a.bg, b.bg) && a.attrs.blink == b.attrs.blink &&
                    a.attrs.reverse == b.attrs.reverse
              : (a.chars[0] == 0 ? U' ' : a.chars[0]) == (b.chars[0] == 0 ? U' ' : b.chars[0]) &&
                    SameColour(a.fg, b.fg) && SameColour(a.bg, b.bg) &&
                    a.attrs.bold == b.attrs.bold && a.attrs.blink == b.attrs.blink &&
                    a.attrs.reverse == b.attrs.reverse;
    if (!same) {
      const auto describe = [](const VTermScreenCell& c) {
        return "glyph " + std::to_string(c.chars[0]) + " background " +
               (VTERM_COLOR_IS_INDEXED(&c.bg) ? std::to_string(c.bg.indexed.idx)
                                              : std::string("default")) +
               (c.attrs.reverse ? " reversed" : "") + (c.attrs.blink ? " blinking" : "");
      };
      return "row " + std::to_string(1 + i / kScreenColumns) + " column " +
             std::to_string(1 + i % kScreenColumns) + ": " + describe(a) + " vs " + describe(b);
    }
  }
  return {};
}

// Feeds bytes to the emulator and counts the erases among them. The emulator erases in the
// current background whatever the terminal type, so where the type's erases give the default
// colours instead, an erase with another background set fails the test.
int FeedCountingErases(const TerminalStrings& strings, const std::string& bytes, Emulator& into) {
  std::vector<std::string> erases = strings.erase_by;
  erases.push_back(strings.erase_line);
  erases.push_back(strings.erase_all);
  std::erase(erases, std::string());
  int count = 0;
  std::size_t fed = 0;
  for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
       at = bytes.find('\x1b', at + 1)) {
    const bool erase = std::any_of(erases.begin(), erases.end(), [&](const std::string& e) {
      return bytes.compare(at, e.size(), e) == 0;
    });
    if (!erase) continue;
    into.Feed(bytes.substr(fed, at - fed));
    fed = at;
    ++count;
    if (!strings.erases_in_colour || strings.tier == ColourTier::kNone) {
      EXPECT_TRUE(into.DefaultBackground()) << "an erase in colour, at byte " << at;
    }
  }
  into.Feed(bytes.substr(fed));
  return count;
}

// What a fresh terminal shows after the page is drawn whole.
void Repaint(const TerminalStrings& strings, const Page& page, Emulator& into) {
  TerminalPainter painter(strings);
  std::string out;
  painter.Clear(out);
  painter.Update(page, PageChanges().set(), out);
  FeedCountingErases(strings, out, into);
}

// Random edits as an editor makes them: single cells, short runs in one look, whole rows,
// sometimes the whole page; some cells marked changed keep what they held.
class Edits {
 public:
  explicit Edits(unsigned seed) : random_(seed) {}

  PageChanges Apply(Page& page) {
    PageChanges changed;
    const int runs = Pick(1, 6);
    for (int run = 0; run < runs; ++run) {
      const int start = Pick(0, kScreenRows * kScreenColumns - 1);
      const int kind = Pick(0, 19);
      const int length = kind == 0  ? kScreenRows * kScreenColumns
                         : kind < 4 ? kScreenColumns
                                    : Pick(1, 8);
      // Some runs are blanks in one look, as a cleared area or a pasted blank block is.
      const bool blanks = Pick(0, 3) == 0;
      Cell look = RandomCell();
      for (int i = start; i < start + length; ++i) {
        const int index = i % (kScreenRows * kScreenColumns);
        if (!blanks && Pick(0, 3) == 0) look = RandomCell();
        const auto code =
            static_cast<std::uint8_t>(blanks ? (Pick(0, 1) == 0 ? 0 : ' ') : Pick(0, 255));
        if (Pick(0, 9) != 0)
          page.cells[index] = {code, look.foreground, look.blink, look.background, look.reversed};
        changed.set(index);
      }
    }
    return changed;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  Cell RandomCell() {
    return {0, static_cast<std::uint8_t>(Pick(0, 15)), Pick(0, 4) == 0,
            static_cast<std::uint8_t>(Pick(0, 7)), Pick(0, 5) == 0};
  }
  std::mt19937 random_;
};

TEST(TerminalPainter, DrawingChangesEndsAsAFullRepaintOnEveryTier) {
  for (const TerminalType& type : kTypes) {
    const TerminalStrings strings = StringsOf(type);
    int erases = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      Page page;
      TerminalPainter painter(strings);
      Emulator drawn;
      std::string out;
      painter.Clear(out);
      drawn.Feed(out);
      Edits edits(seed);
      for (int step = 0; step < 150; ++step) {
        const PageChanges changed = step == 0 ? PageChanges().set() : edits.Apply(page);
        out.clear();
        // Now and then the screen is cleared first, as after a resize or a return from a
        // suspend: the cells the page keeps must come back unmarked.
        if (step % 50 == 49) painter.Clear(out);
        painter.Update(page, changed, out);
        erases += FeedCountingErases(strings, out, drawn);
        Emulator repainted;
        Repaint(strings, page, repainted);
        const std::string difference = Difference(drawn, repainted);
        ASSERT_EQ(difference, "") << type.name << type.sixteen << ", seed " << seed << ", step "
                                  << step;
      }
    }
    // Where erases can show the page's blanks, they were used.
    if (strings.erases_in_colour || strings.tier == ColourTier::kNone) {
      EXPECT_GT(erases, 0) << type.name;
    }
  }
}

// In a terminal that is not UTF-8, lines, blocks and shades go through the line-drawing set
// and every other glyph is its ASCII look-alike: drawn by difference, the screen still ends as
// a full repaint, and no byte above 127 is sent.
TEST(TerminalPainter, LineDrawingSetEndsAsAFullRepaintInAscii) {
  for (const char* name : {"xterm-256color", "linux", "screen", "vt100"}) {
    std::string enable;
    const TerminalStrings strings = StringsOf({name}, CharacterSet::kLineDrawing, &enable);
    ASSERT_FALSE(strings.glyphs.On().empty()) << name;
    Page page;
    TerminalPainter painter(strings);
    Emulator drawn;
    std::string out = enable;
    painter.Clear(out);
    drawn.Feed(out);
    Edits edits(5);
    for (int step = 0; step < 120; ++step) {
      const PageChanges changed = step == 0 ? PageChanges().set() : edits.Apply(page);
      out.clear();
      if (step % 40 == 39) painter.Clear(out);
      painter.Update(page, changed, out);
      for (char byte : out) ASSERT_LT(static_cast<unsigned char>(byte), 128u) << name;
      drawn.Feed(out);
      Emulator repainted;
      repainted.Feed(enable);
      Repaint(strings, page, repainted);
      ASSERT_EQ(Difference(drawn, repainted), "") << name << ", step " << step;
    }
    // Every glyph of a repaint, as the terminal shows it.
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i) page.cells[i] = {std::uint8_t(i % 256)};
    Emulator screen;
    screen.Feed(enable);
    Repaint(strings, page, screen);
    const std::pair<std::uint8_t, char32_t> kShapes[] = {
        {196, U'\u2500'}, {205, U'\u2500'}, {179, U'\u2502'}, {218, U'\u250C'},
        {188, U'\u2518'}, {206, U'\u253C'}, {177, U'\u2592'}};
    for (const auto& [code, glyph] : kShapes) EXPECT_EQ(screen.At(code).chars[0], glyph) << name;
    for (int code = 0; code < 256; ++code) {
      const char32_t shown = screen.At(code).chars[0] == 0 ? U' ' : screen.At(code).chars[0];
      if (!strings.glyphs.LineDrawing(code)) {
        EXPECT_EQ(shown, static_cast<char32_t>(AsciiLookAlike(code))) << name << " code " << code;
      }
    }
  }
}

// Updates where a cheaper way than printing every changed cell in page order exists: the
// bytes stay within what that way costs, and the screen ends as the page.
TEST(TerminalPainter, TakesTheCheapestWayOnXterm) {
  const TerminalStrings strings = StringsOf({"xterm-256color"});
  const Cell shade{0xB2, 14, false, 1, false};
  const Cell blank{' ', 7, false, 0, false};
  const auto fill = [](Page& page, int first_row, int last_row, int first_column, int last_column,
                       const Cell& cell) {
    for (int row = first_row; row <= last_row; ++row) {
      for (int column = first_column; column <= last_column; ++column) {
        page.cells[row * kScreenColumns + column] = cell;
      }
    }
  };
  struct Case {
    const char* what;
    std::function<void(Page&)> before, after;
    std::size_t most_bytes;
  };
  const Case cases[] = {
      // 1 357 blanks, erased a row at a time: about 6 bytes a row.
      {"a blank block over a full board", [&](Page& p) { fill(p, 0, 22, 1, 59, shade); },
       [&](Page& p) { fill(p, 0, 22, 1, 59, blank); }, 200},
      // Rows of blanks in another background reach the end of the row: erased to its end.
      {"blank rows to the end", [&](Page& p) { fill(p, 0, 9, 0, 79, shade); },
       [&](Page& p) {
         fill(p, 0, 9, 40, 79, {' ', 7, false, 4, false});
       },
       200},
      // Text over most of the screen, then a nearly blank page: cleared first (the reset, the
      // blank colours and the clear; the one cell).
      {"a nearly blank page after text",
       [&](Page& p) {
         fill(p, 0, 23, 0, 79, {'x', 7, false, 0, false});
       },
       [&](Page& p) {
         fill(p, 0, 23, 0, 79, blank);
         p.cells[500] = shade;
       },
       70},
      // Blanks show only their background: between words in one look they are printed in it,
      // whatever their foreground, with one colour change for the row.
      {"blanks of another foreground between words", [](Page&) {},
       [](Page& p) {
         const Cell word{'w', 14, false, 1, false};
         const Cell gap{' ', 7, false, 1, false};
         for (int column = 0; column < 12; ++column)
           p.cells[5 * kScreenColumns + column] = column % 4 == 3 ? gap : word;
       },
       40},
      // The bottom cell in the colours in effect, the top one in others: the bottom one first,
      // so the colours change once.
      {"the colours in effect first",
       [&](Page& p) {
         p.cells[0] = shade;
         p.cells[1900] = {'a', 0, false, 7, false};
       },
       [&](Page& p) {
         p.cells[0] = {'b', 14, false, 1, false};
         p.cells[1900] = {'c', 14, false, 3, false};
         p.cells[1901] = {'d', 0, false, 7, false};
       },
       50},
  };
  for (const Case& c : cases) {
    Page page;
    c.before(page);
    TerminalPainter painter(strings);
    Emulator drawn;
    std::string out;
    painter.Clear(out);
    painter.Update(page, PageChanges().set(), out);
    drawn.Feed(out);
    // The last cell drawn before sets the colours in effect.
    out.clear();
    const Page before = page;
    c.after(page);
    PageChanges changed;
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i)
      changed[i] = page.cells[i] != before.cells[i];
    painter.Update(page, changed, out);
    drawn.Feed(out);
    EXPECT_LE(out.size(), c.most_bytes) << c.what;
    Emulator repainted;
    Repaint(strings, page, repainted);
    EXPECT_EQ(Difference(drawn, repainted), "") << c.what;
  }
}

// The full repaint itself shows each cell's glyph, colours and blink as the tier gives them.
TEST(TerminalPainter, RepaintShowsEveryCellAsTheTierGivesIt) {
  for (const TerminalType& type : kTypes) {
    const TerminalStrings strings = StringsOf(type);
    Page page;
    Edits(7).Apply(page);
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
      page.cells[i].code = static_cast<std::uint8_t>(i % 256);
      page.cells[i].foreground = static_cast<std::uint8_t>(i % 16);
      page.cells[i].background = static_cast<std::uint8_t>((i / 16) % 8);
      page.cells[i].blink = (i / 128) % 2 == 1;
      page.cells[i].reversed = (i / 256) % 3 == 1;
    }
    Emulator screen;
    Repaint(strings, page, screen);
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
      const Cell& cell = page.cells[i];
      const VTermScreenCell shown = screen.At(i);
      const char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      ASSERT_EQ(glyph, Cp437ToUnicode(cell.code)) << type.name << type.sixteen << " cell " << i;
      ASSERT_EQ(shown.attrs.blink != 0, cell.blink) << type.name << type.sixteen << " cell " << i;
      const CellLook look = ShownLook(strings.tier, cell);
      const bool blank = glyph == U' ' && !cell.reversed;  // a blank's foreground is not seen
      if (!blank) {
        ASSERT_EQ(shown.attrs.bold != 0, look.bold) << type.name << " cell " << i;
      }
      if (strings.tier == ColourTier::kNone) {
        ASSERT_EQ(shown.attrs.reverse != 0, (cell.background != 0) != cell.reversed)
            << type.name << " cell " << i;
        continue;
      }
      ASSERT_EQ(shown.attrs.reverse != 0, cell.reversed) << type.name << " cell " << i;
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg) && VTERM_COLOR_IS_INDEXED(&shown.bg));
      if (!blank) {
        ASSERT_EQ(shown.fg.indexed.idx, look.foreground) << type.name << " cell " << i;
      }
      ASSERT_EQ(shown.bg.indexed.idx, look.background)
          << type.name << type.sixteen << " cell " << i;
    }
  }
}

// The screen left on view after the end shows every cell as the painter showed it, a selection
// in reverse video too.
TEST(TerminalPainter, TheLastScreenLeftOnViewLooksAsPainted) {
  for (const TerminalType& type : kTypes) {
    if (type.sixteen) continue;  // the image takes the tier from the description itself
    const TerminalStrings strings = StringsOf(type);
    Page page;
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
      Cell& cell = page.cells[i];
      const int column = i % kScreenColumns;
      // Blanks within rows; each row ends in a glyph, so that none is trimmed.
      cell.code = column == kScreenColumns - 1 ? 'X' : i % 7 == 0 ? ' ' : 'A' + i % 26;
      cell.foreground = static_cast<std::uint8_t>(i % 16);
      cell.background = static_cast<std::uint8_t>((i / 16) % 8);
      cell.blink = (i / 128) % 2 == 1;
      const int row = i / kScreenColumns;
      cell.reversed = row >= 4 && row < 12 && column >= 10 && column < 40;
    }
    int status = 0;
    ASSERT_EQ(setupterm(type.name, STDOUT_FILENO, &status), OK) << type.name;
    const std::string image = NormalScreenImage(page, strings.tier);
    del_curterm(cur_term);
    Emulator left, painted;
    left.Feed(image);
    Repaint(strings, page, painted);
    EXPECT_EQ(Difference(left, painted), "") << type.name;
  }
}

}  // namespace
}  // namespace kvl
