// The bytes that bring a terminal from what it shows to a new page: a record of every cell
// on the terminal, of its current colours and of its cursor, and the cheapest way there
// (moves, colour changes, erases, the order of the changed rows), by byte cost.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "terminal/glyph_set.hpp"
#include "terminal/terminal_colours.hpp"

namespace kvl {

// What the painter needs of a terminal type, taken from its description once, with every
// parameter a page can need already expanded. Empty strings are capabilities it lacks.
struct TerminalStrings {
  ColourTier tier = ColourTier::kNone;
  bool auto_margins = false;      // printing in the last column moves on to the next row
  bool eats_newline = false;      // ... only once the next glyph comes (the cursor waits there)
  bool erases_in_colour = false;  // erased cells take the current background
  std::string line_start, left, right, down, up;  // one cell each
  std::string erase_all, erase_line, attributes_off, bold, blink, reverse;
  // Index n: n cells (moves, erases) or row / column n, 0-based (absolute ones).
  std::vector<std::string> left_by, right_by, down_by, up_by, to_column, to_row, erase_by;
  std::vector<std::string> to_cell;                 // row * kScreenColumns + column, 0-based
  std::vector<std::string> foreground, background;  // by terminal colour number
  GlyphSet glyphs;                                  // what each code is sent as
};

// Reads them from the terminal description in use (setupterm), its glyphs in set.
TerminalStrings ReadTerminalStrings(ColourTier tier, CharacterSet set = CharacterSet::kUtf8);

class TerminalPainter {
 public:
  explicit TerminalPainter(TerminalStrings strings);

  // The terminal's size; page rows below it are not drawn.
  void SetSize(int height, int width) {
    lines_ = height;
    columns_ = width;
  }

  // Appends what clears the screen. Where erasing takes the current colours, every cell then
  // shows a blank page cell (light grey on black); elsewhere the cells are cleared to the
  // terminal's default colours, unknown, and all drawn by the next Update.
  void Clear(std::string& out);
  const GlyphSet& Glyphs() const { return strings_.glyphs; }

  // What the terminal shows is no longer known (its screen was used by something else).
  void Forget();

  // Appends what brings the terminal to page: the cells marked in changed, and every cell
  // whose look on the terminal is not known, where they differ from what it shows.
  void Update(const Page& page, const PageChanges& changed, std::string& out);

  // A terminfo string split around its select-graphic-rendition parameters, when it is one.
  struct Rendition {
    std::string text;
    bool combinable = false;
    std::string before, parameters, after;
  };

 private:
  // How a cell shows: terminal colour numbers (-1: the default) and attributes.
  struct Look {
    short foreground = -1;
    short background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Look&) const = default;
  };
  // What the terminal shows, as far as it is known: every drawing decision reads it, and a
  // way of drawing an update is tried on a copy of it.
  struct Shown {
    std::array<Cell, kScreenRows * kScreenColumns> cells{};
    PageChanges known;  // cells whose look on the terminal is in cells
    bool cursor_known = false;
    bool wrap_pending = false;  // printed in the last column; the cursor waits there
    int row = 0, column = 0;    // 0-based
    bool look_known = false;
    Look look;
    // Whether the terminal prints in its line-drawing set, where the glyphs use it.
    bool line_drawing_known = false;
    bool line_drawing = false;
  };
  // Of the cells an update writes (in page order), those from first to second.
  using Span = std::pair<std::size_t, std::size_t>;
  using Runs = std::vector<Span>;

  Runs RunsOf(const Page& page, const std::vector<int>& cells) const;
  Look LookOf(const Cell& cell) const;
  static bool BlanksAlike(const Look& a, const Look& b);
  Look PrintedLook(const Cell& cell) const;
  bool ShowAlike(const Cell& shown, const Cell& wanted) const;
  bool Erases(const Look& look) const;
  std::string LookChange(const Look& want) const;
  void SetLook(const Look& look, std::string& out);
  void Switched(const std::string& sent);
  bool Switches(std::uint8_t code) const;
  void PrintGlyph(std::uint8_t code, std::string& out);
  std::optional<std::string> PathTo(int row, int column) const;
  void MoveTo(int row, int column, std::string& out);
  std::optional<std::string> Horizontal(int row, int from, int to) const;
  std::optional<std::string> Vertical(int from, int to) const;
  bool Rewritable(int row, int from, int to, std::string* glyphs) const;
  void Advance();
  bool Scrolls(int index) const;
  void EraseScreen(std::string& out);
  bool Erase(const Page& page, int index, std::string& out);
  void DrawRun(const Page& page, const std::vector<int>& cells, Span run, bool erase,
               std::string& out);
  void DrawRuns(const Page& page, const std::vector<int>& cells, const Runs& runs, bool reorder,
                const std::optional<Look>& last, bool erase, std::string& out);

  TerminalStrings strings_;
  Rendition off_, bold_, blink_, reverse_;
  std::vector<Rendition> foreground_, background_;
  int lines_ = kScreenRows;
  int columns_ = kScreenColumns;
  Shown shown_;
  // Cells the terminal may show otherwise than the last page given: after a clear, every cell,
  // although a clear in the blank colours makes each one's look known.
  PageChanges unsynced_;
  std::vector<Look> looks_;  // those the last update's cells have, where it was small
  int erased_ = 0;           // erases made in trying a way
};

}  // namespace kvl
