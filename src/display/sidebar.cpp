// The sidebar (columns 60-80 of rows 1-23) and its two live fields: the status field and the
// last-character slot of the pattern palette.
#include <string_view>
#include <vector>

#include "display/sidebar_layout.hpp"
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr std::string_view kDashes = "      - - - - -      ";
constexpr std::string_view kBlankRow = "                     ";

// One run of text in one colour. Palette characters are written one by one.
struct Piece {
  int row;
  int foreground;
  int background;
  std::string_view text;
  bool one_at_a_time = false;
};

constexpr bool kEach = true;

// Rows 1-8: title, status row, marker rows, pattern palette and colour swatches.
constexpr Piece kTopRows[] = {
    {1, 15, 1, kDashes},
    {2, 15, 1, "   "},
    {2, 0, 7, "   KVL Editor  "},
    {2, 15, 1, "   "},
    {3, 15, 1, kDashes},
    {4, 15, 1, kBlankRow},
    {5, 15, 1, kBlankRow},
    {6, 15, 1, "  "},
    // Patterns 0-5, then the last-character slot, which ShowStatus fills.
    {6, 15, 0, "\xDB\xB2\xB1\xB0\x20\xCE\x20", kEach},
    {6, 15, 1, "  "},
    {6, 0, 0, "\xDB"},
    {6, 1, 0, "\xDB"},
    {6, 2, 0, "\xDB"},
    {6, 3, 0, "\xDB"},
    {6, 4, 0, "\xDB"},
    {6, 5, 0, "\xDB"},
    {6, 6, 0, "\xDB"},
    {6, 7, 0, "\xDB"},
    {6, 15, 1, "  "},
    {7, 15, 1, "  "},
    {7, 15, 0, "\x04\x84\x9D\x03\x06\x9F\x08", kEach},
    {7, 15, 1, "  "},
    {7, 8, 0, "\xDB"},
    {7, 9, 0, "\xDB"},
    {7, 10, 0, "\xDB"},
    {7, 11, 0, "\xDB"},
    {7, 12, 0, "\xDB"},
    {7, 13, 0, "\xDB"},
    {7, 14, 0, "\xDB"},
    {7, 15, 0, "\xDB"},
    {7, 15, 1, "  "},
    {8, 15, 1, kBlankRow},
};

// Rows 9-23, the key legend; a row not listed here is blank.
struct LegendRow {
  int row;
  std::string_view cap;
  int cap_background;
  std::string_view label;
};

constexpr LegendRow kLegend[] = {
    {9, " Z ", 3, " Place Player   "},  {10, " Tab ", 7, " Draw Mode    "},
    {11, " Space ", 3, " Place Item "}, {13, " C ", 7, " Change F Color "},
    {14, " V ", 3, " Change B Color "}, {15, " P ", 7, " Change Pattern "},
    {17, " S ", 3, " Save World     "}, {18, " B ", 7, " Change Board   "},
    {19, " Q ", 3, " Quit Editor    "}, {21, " X ", 7, " Change Plyr Chr"},
    {22, " F ", 3, " Toggle Flashing"},
};

constexpr int kLegendFirstRow = 9;
constexpr int kLegendLastRow = 23;

// The whole sidebar as pieces in drawing order, rows 1 to 23.
const std::vector<Piece>& SidebarPieces() {
  static const std::vector<Piece> pieces = [] {
    std::vector<Piece> all(std::begin(kTopRows), std::end(kTopRows));
    for (int row = kLegendFirstRow; row <= kLegendLastRow; ++row) {
      const LegendRow* entry = nullptr;
      for (const LegendRow& legend : kLegend) {
        if (legend.row == row) entry = &legend;
      }
      if (entry == nullptr) {
        all.push_back({row, 15, 1, kBlankRow});
        continue;
      }
      all.push_back({row, 15, 1, "  "});
      all.push_back({row, 0, entry->cap_background, entry->cap});
      all.push_back({row, 14, 1, entry->label});
    }
    return all;
  }();
  return pieces;
}

// One step of the status field: when flag equals value, write text in foreground on blue.
struct StatusStep {
  float EditorState::*flag;
  float value;
  int foreground;
  std::string_view text;
};

constexpr std::string_view kClearedField = "           ";

// Later steps overwrite earlier ones, so the order decides which message wins.
constexpr StatusStep kStatusSteps[] = {
    {&EditorState::LoadStatus, 0, 30, "Loading...."},
    {&EditorState::LoadStatus, 1, 1, kClearedField},
    {&EditorState::SaveStatus, 1, 30, "Saving....."},
    {&EditorState::SaveStatus, 2, 1, kClearedField},
    {&EditorState::CreateStatus, 1, 30, "Creating..."},
    {&EditorState::CreateStatus, 2, 1, kClearedField},
    {&EditorState::WorldLocked, 1, 14, "Locked....."},
};

}  // namespace

void Editor::DrawSidebar() {
  const std::vector<Piece>& pieces = SidebarPieces();
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    const Piece& piece = pieces[n];
    const bool first_of_row = n == 0 || pieces[n - 1].row != piece.row;
    const bool last_of_row = n + 1 == pieces.size() || pieces[n + 1].row != piece.row;
    if (first_of_row) console_.MoveCursor(piece.row, kSidebarFirstColumn);
    console_.SetColor(piece.foreground, piece.background);
    const std::string text(piece.text);
    if (piece.one_at_a_time) {
      for (std::size_t c = 0; c < text.size(); ++c) {
        const std::string one(1, text[c]);
        if (last_of_row && c + 1 == text.size()) {
          console_.WriteLine(one);
        } else {
          console_.WriteText(one);
        }
      }
    } else if (last_of_row) {
      console_.WriteLine(text);
    } else {
      console_.WriteText(text);
    }
  }
}

void Editor::ShowStatus() {
  for (const StatusStep& step : kStatusSteps) {
    if (this->*step.flag != step.value) continue;
    console_.MoveCursor(kStatusField.row, kStatusField.column);
    console_.SetColor(step.foreground, 1);
    console_.WriteLine(std::string(step.text));
  }
  // As a glyph: a picked cell may hold a code the console would act on.
  WriteCharAt(console_, kLastCharSlot.row, kLastCharSlot.column, 15, 0, LastChar);
}

}  // namespace kvl
