// The info line of extended mode, row 24 under the board: the board on view, the cursor's
// place, the cell under it, what the keys do (draw mode, text, lines), the steps that can be
// undone (a + before the count once the oldest were dropped), whether the world in memory
// differs from its file or was just saved (or, from the moment the clipboard is filled until
// the world next changes, what the clipboard holds: "Clip 40x12 ART.ANS", or "Clip 59x23 ~12
// ART.ANS" when 12 of an imported file's cells were approximated), and where the help is (or
// "Mirror" while mirror drawing is on). Every field keeps its columns, so an update rewrites
// only what changed. A warning that the world file changed on disk takes the row for a few
// seconds.
#include <string>

#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kInfoRow = 24;
constexpr int kInfoForeground = 0;
constexpr int kInfoBackground = 7;
constexpr char kHelpField[] = "H help";
constexpr char kMirrorField[] = "Mirror";  // in place of the help's field while Y is on
constexpr std::size_t kHelpColumn = 75;
// The undo count and the saved state, or in their place what the clipboard holds.
constexpr int kHistoryWidth = 18;

// text, then blanks up to width.
void Field(std::string& line, const std::string& text, std::size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
}

// A number right-aligned in width.
void Number(std::string& line, long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) line.append(width - digits.size(), ' ');
  line += digits;
}

}  // namespace

void ExtendedEditor::ShowInfoLine() {
  const int i = CellIndexAt(console_, e_.CurrentBoard, e_.CursorRow, e_.CursorColumn);
  const char* mode = e_.DrawMode == 1 ? "Draw on" : "Draw off";
  if (state_.key_state == KeyState::kText) mode = "Text";
  if (state_.key_state == KeyState::kLines)
    mode = state_.line_style == LineStyle::kSingle ? "Lines \xC4" : "Lines \xCD";
  const bool modified = e_.Changes().Differs(e_);
  if (modified) state_.saved = false;
  // Put together by hand: a key's whole update costs less than one formatted print.
  std::string history = history_.DroppedOldest() ? "Undo+" : "Undo ";
  Field(history, std::to_string(history_.UndoCount()), 4);
  history += ' ';
  history += modified ? "modified" : state_.saved ? "saved" : "";
  if (state_.clipboard_on_view) {
    const Clipboard& clip = state_.clipboard;
    history = "Clip " + std::to_string(clip.columns) + "x" + std::to_string(clip.rows) + " ";
    // The count stands before the name, so a long name is what the field's end cuts.
    if (state_.clipboard_approximated > 0)
      history += "~" + std::to_string(state_.clipboard_approximated) + " ";
    history += state_.clipboard_name;
  }
  history.resize(kHistoryWidth, ' ');
  std::string line = " Board ";
  line += std::to_string(ToWhole(e_.CurrentBoard));
  line += "  Row ";
  Number(line, ToWhole(e_.CursorRow), 2);
  line += " Col ";
  Number(line, ToWhole(e_.CursorColumn), 2);
  line += "  Char ";
  Number(line, ToWhole(e_.CellChar[i]), 3);
  line += " Fg ";
  Number(line, ToWhole(e_.CellForeground[i]), 2);
  line += " Bg ";
  Number(line, ToWhole(e_.CellBackground[i]), 2);
  line += ' ';
  Field(line, mode, 8);
  line += ' ';
  line += history;
  line += ' ';
  line += state_.mirror ? kMirrorField : kHelpField;
  // For its few seconds the warning of a world changed on disk stands in place of the fields;
  // so does a notice, until the next key.
  std::string notice = notice_;
  if (OverwriteWindowOpen()) {
    // As the file system has it: the name folds to capitals.
    std::string name = e_.WorldFileName;
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    notice = name + " changed on disk: S again within 5 s writes over it";
  }
  if (!notice.empty()) {
    line = " " + notice.substr(0, kHelpColumn - 3);
    line.resize(kHelpColumn - 1, ' ');
    line += kHelpField;
  }
  line.resize(kScreenColumns, ' ');
  // Only the runs that differ from what the row holds are written (most keys change a digit or
  // two), glyph by glyph: a line end on this row would scroll the screen.
  const Page& page = console_.PageAt(console_.ActivePage());
  const auto shown = [&](int column) {
    const Cell& cell = page.At(kInfoRow, column);
    return cell.code == static_cast<unsigned char>(line[static_cast<std::size_t>(column - 1)]) &&
           cell.foreground == kInfoForeground && cell.background == kInfoBackground && !cell.blink;
  };
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (shown(column)) continue;
    console_.MoveCursor(kInfoRow, column);
    console_.SetColor(kInfoForeground, kInfoBackground);
    for (; column <= kScreenColumns && !shown(column); ++column)
      console_.WriteGlyph(static_cast<unsigned char>(line[static_cast<std::size_t>(column - 1)]));
  }
}

void ExtendedEditor::ShowNotice(std::string text) {
  notice_ = std::move(text);
  ShowInfoLine();
}

}  // namespace kvl
