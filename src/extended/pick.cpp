// Picking a cell as the current item and colours, and the selectors stepped to a chosen value.
// The selectors step as the keys P, F, C and V would, so the markers move exactly as if the
// user had stepped there.
#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"
#include "tools/palette.hpp"

namespace kvl {
// The cell under the cursor becomes the current item: its character in the last-character
// slot, its colours the current ones.
void ExtendedEditor::PickCell() {
  const int i = CellIndexAt(console_, e_.CurrentBoard, e_.CursorRow, e_.CursorColumn);
  const float foreground = e_.CellForeground[i];
  const float background = e_.CellBackground[i];
  e_.LastChar = CharText(console_, e_.CellChar[i]);
  ChoosePattern(kLastCharPattern);
  const float flashing = foreground >= kBlinkOffset ? 1 : 0;
  if (e_.Flashing != flashing) {
    e_.Flashing = flashing;
    e_.ApplyFlashing();
  }
  ChooseForeground(foreground);
  ChooseBackground(background);
  e_.ShowStatus();
}

void ExtendedEditor::ChoosePattern(float pattern) {
  for (int n = 0; n < kPatternCount && e_.CurrentPattern != pattern; ++n) {
    e_.SelectorAdvance = 1;
    e_.PatternSelector();
  }
}

// A foreground of the blinking range is reached only while flashing is on, a steady one only
// while it is off: the selector steps within the range it is in.
void ExtendedEditor::ChooseForeground(float foreground) {
  for (int n = 0; n < kColourCount && e_.CurrentForeground != foreground; ++n) {
    e_.SelectorAdvance = 1;
    e_.ForegroundSelector();
  }
}

void ExtendedEditor::ChooseBackground(float background) {
  for (int n = 0; n < kColourCount && e_.CurrentBackground != background; ++n) {
    e_.SelectorAdvance = 1;
    e_.BackgroundSelector();
  }
}

void ExtendedEditor::ChooseSwatchForeground(int colour) {
  ChooseForeground(static_cast<float>(colour + (e_.Flashing == 1 ? kBlinkOffset : 0)));
}

}  // namespace kvl
