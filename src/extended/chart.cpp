// The character chart: all 256 codes over the board, 16 to a row (code = 16 x row + column),
// each drawn as its glyph, control codes too; the highlight starts on the current item. The
// board comes back exactly as it was when the chart closes.
#include <cstdio>
#include <string>

#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"
#include "tools/palette.hpp"

namespace kvl {
namespace {

constexpr int kTitleRow = 2;
constexpr int kFirstRow = 4;     // codes 0-15
constexpr int kLabelColumn = 2;  // the first code of each row
constexpr int kFirstColumn = 7;  // code 16 x r + 0
constexpr int kColumnStep = 3;
constexpr int kCodeRow = 21;  // the highlighted code as a number
constexpr int kPerRow = 16;
constexpr int kForeground = 15;
constexpr int kBackground = 1;
constexpr int kHighlightForeground = 0;
constexpr int kHighlightBackground = 7;
constexpr char kTitle[] = " Characters: arrows, Home; Enter or Space takes; Esc";

}  // namespace

void ExtendedEditor::DrawChartCell(int code, bool highlighted) {
  WriteCharAt(console_, kFirstRow + code / kPerRow, kFirstColumn + (code % kPerRow) * kColumnStep,
              highlighted ? kHighlightForeground : kForeground,
              highlighted ? kHighlightBackground : kBackground, CharText(console_, code));
  if (!highlighted) return;
  char text[16];
  std::snprintf(text, sizeof text, " Code %3d", code);
  console_.MoveCursor(kCodeRow, 1);
  console_.SetColor(kForeground, kBackground);
  console_.WriteText(text);
}

void ExtendedEditor::ShowChart() {
  OpenOverlay(KeyState::kChart);
  console_.SetColor(kForeground, kBackground);
  console_.MoveCursor(kTitleRow, 1);
  console_.WriteText(kTitle);
  for (int r = 0; r < kPerRow; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%3d", r * kPerRow);
    console_.MoveCursor(kFirstRow + r, kLabelColumn);
    console_.SetColor(kForeground, kBackground);
    console_.WriteText(label);
  }
  state_.chart_code = e_.CurrentItemCode();
  for (int code = 0; code < 256; ++code) DrawChartCell(code, code == state_.chart_code);
}

void ExtendedEditor::MoveChartHighlight(int step) {
  const int to = state_.chart_code + step;
  if (to < 0 || to > 255) return;
  DrawChartCell(state_.chart_code, false);
  state_.chart_code = to;
  DrawChartCell(to, true);
}

void ExtendedEditor::ChartHome() {
  MoveChartHighlight(-state_.chart_code);
}

// As I takes a cell's character: into the last-character slot, that pattern current.
void ExtendedEditor::TakeChartCode() {
  CloseOverlay();
  e_.LastChar = CharText(console_, state_.chart_code);
  ChoosePattern(kLastCharPattern);
  e_.ShowStatus();
}

int ExtendedEditor::ChartCodeAt(int row, int column) const {
  const int r = row - kFirstRow, offset = column - kFirstColumn;
  if (r < 0 || r >= kPerRow || offset < 0 || offset % kColumnStep != 0) return -1;
  const int c = offset / kColumnStep;
  return c < kPerRow ? r * kPerRow + c : -1;
}

void ExtendedEditor::TakeChartCodeAt(int row, int column) {
  const int code = ChartCodeAt(row, column);
  if (code < 0) return;
  MoveChartHighlight(code - state_.chart_code);
  TakeChartCode();
}

}  // namespace kvl
