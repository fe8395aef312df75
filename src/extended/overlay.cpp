// What the chart and the key help stand on: the board blanked under them, the screen before
// kept and put back when they close.
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kOverlayForeground = 15;
constexpr int kOverlayBackground = 1;

}  // namespace

void ExtendedEditor::OpenOverlay(KeyState state) {
  under_overlay_ = console_.ActiveCopy();
  console_.ClearReversed();
  BlankOverlay();
  state_.key_state = state;
}

// The board's rows blanked, the overlay's colours set for what is written on them.
void ExtendedEditor::BlankOverlay() {
  console_.SetColor(kOverlayForeground, kOverlayBackground);
  for (int row = 1; row <= kBoardRows; ++row) {
    console_.MoveCursor(row, 1);
    console_.WriteText(std::string(kBoardColumns, ' '));
  }
}

void ExtendedEditor::CloseOverlay() {
  console_.RestoreActive(under_overlay_);
  state_.key_state = KeyState::kEditing;
}

}  // namespace kvl
