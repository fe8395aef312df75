// The key help of extended mode: every key, in place of the board, a page at a time when the
// keys need more rows than the board has; the title and the last row say which page is on view
// and how to reach the others. When it closes the screen comes back exactly as it was, and the
// key that closed it does nothing else.
#include <algorithm>
#include <string>
#include <vector>

#include "extended/extended_editor.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

// Row 1 holds the title, the last row how to go on; the keys stand between.
constexpr int kLinesPerPage = kBoardRows - 2;

int PageCount(std::size_t lines) {
  return std::max(1, static_cast<int>((lines + kLinesPerPage - 1) / kLinesPerPage));
}

}  // namespace

void ExtendedEditor::ShowKeyHelp(std::vector<std::string> lines) {
  help_lines_ = std::move(lines);
  state_.help_page = 0;
  OpenOverlay(KeyState::kHelp);
  DrawHelpPage();
}

void ExtendedEditor::NextHelpPage() {
  if (state_.help_page + 1 >= PageCount(help_lines_.size())) {
    CloseOverlay();
    return;
  }
  ++state_.help_page;
  BlankOverlay();
  DrawHelpPage();
}

void ExtendedEditor::PreviousHelpPage() {
  if (state_.help_page == 0) return;
  --state_.help_page;
  BlankOverlay();
  DrawHelpPage();
}

void ExtendedEditor::DrawHelpPage() {
  const int pages = PageCount(help_lines_.size());
  const int page = state_.help_page;
  std::string title = " Keys";
  if (pages > 1) title += ", page " + std::to_string(page + 1) + " of " + std::to_string(pages);
  std::string last = " Any key goes back to the board.";
  if (page + 1 < pages) {
    last = " Space or PgDn: more keys; any other: the board";
  } else if (pages > 1) {
    last = " PgUp: the keys before; any other key: the board";
  }
  console_.MoveCursor(1, 1);
  console_.WriteText(title);
  const auto first = static_cast<std::size_t>(page * kLinesPerPage);
  for (std::size_t i = first; i < help_lines_.size() && i < first + kLinesPerPage; ++i) {
    console_.MoveCursor(static_cast<int>(i - first) + 2, 1);
    console_.WriteText(help_lines_[i]);
  }
  console_.MoveCursor(kBoardRows, 1);
  console_.WriteText(last);
}

}  // namespace kvl
