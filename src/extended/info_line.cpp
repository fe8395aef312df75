// The info line of extended mode, row 24 under the board: the board on view, the cursor's
// row and column, the cell under it (its code and colours), the current item as it will be
// placed (its glyph in the current colours, blinking while F is on, with their numbers), what
// the keys do (draw mode, text, lines), the steps that can be undone (a + before the count once
// the oldest were dropped), whether the world in memory differs from its file or was just saved
// (or, from the moment the clipboard is filled until the world next changes, what the clipboard
// holds: "Clip 40x12 ART.ANS", or "Clip 9x3 ART.ANS 12 approx" when 12 of an imported file's
// cells were approximated, "Clip 59x23 ~912" where that is too long), and where the help is (or
// "Mirror" while mirror drawing is on). Every field keeps its columns, so an update rewrites only
// what changed, and none runs into another: the last field is shortened to its room. A warning that
// the world file changed on disk takes the row for a few seconds.
#include <string>
#include <string_view>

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
// Where the last field begins.
constexpr std::size_t kLastFieldColumn = 56;
// The last field's room: up to the space before "H help".
constexpr std::size_t kLastFieldWidth = kHelpColumn - 1 - kLastFieldColumn;
constexpr std::string_view kEllipsis = "...";

// text, then blanks up to width.
void Field(std::string& line, std::string_view text, std::size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
}

// A number right-aligned in width.
void Number(std::string& line, long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) line.append(width - digits.size(), ' ');
  line += digits;
}

// Two colours as "fg/bg", each in two columns.
void Colours(std::string& line, long foreground, long background) {
  Number(line, foreground, 2);
  line += '/';
  Field(line, std::to_string(background), 2);
}

}  // namespace

std::string ClipField(const Clipboard& clip, std::string_view name, std::string_view after,
                      std::size_t width) {
  std::string text = "Clip " + std::to_string(clip.columns) + "x" + std::to_string(clip.rows);
  const std::size_t tail = after.empty() ? 0 : after.size() + 1;
  if (!name.empty()) {
    const std::size_t room = width > text.size() + 1 + tail ? width - text.size() - 1 - tail : 0;
    text += ' ';
    if (name.size() <= room) {
      text += name;
    } else if (room > kEllipsis.size()) {
      text += name.substr(0, room - kEllipsis.size());
      text += kEllipsis;
    }
  }
  if (!after.empty()) {
    if (text.back() != ' ') text += ' ';
    text += after;
  }
  if (text.back() == ' ') text.pop_back();
  return text.substr(0, width);
}

void ExtendedEditor::ShowInfoLine() {
  const int i = CellIndexAt(console_, e_.CurrentBoard, e_.CursorRow, e_.CursorColumn);
  const char* mode = e_.DrawMode == 1 ? "Draw on" : "Draw off";
  if (state_.key_state == KeyState::kText) mode = "Text";
  if (state_.key_state == KeyState::kLines)
    mode = state_.line_style == LineStyle::kSingle ? "Lines \xC4" : "Lines \xCD";
  const bool modified = e_.Changes().Differs(e_);
  if (modified) state_.saved = false;
  // Put together by hand: a key's whole update costs less than one formatted print.
  std::string last;
  if (state_.clipboard_on_view) {
    // The count stays whole: a long name is what gives way, then the word ("~12").
    const std::string count = std::to_string(state_.clipboard_approximated);
    const std::string approximated =
        state_.clipboard_approximated > 0 ? count + " approx" : std::string();
    last = ClipField(state_.clipboard, state_.clipboard_name, approximated, kLastFieldWidth);
    if (!last.ends_with(approximated))
      last = ClipField(state_.clipboard, state_.clipboard_name, "~" + count, kLastFieldWidth);
  } else {
    // The count in four columns, so the word after it keeps its place; a longer count keeps
    // its digits and the word: the label gives way first.
    const std::string count = std::to_string(history_.UndoCount());
    const char* word = modified ? "modified" : state_.saved ? "saved" : "";
    last = history_.DroppedOldest() ? "Undo+" : "Undo ";
    Field(last, count, 4);
    last += ' ';
    last += word;
    if (last.size() > kLastFieldWidth)
      last = (history_.DroppedOldest() ? "U+" : "U ") + count + " " + word;
  }
  std::string line = " Board ";
  line += std::to_string(ToWhole(e_.CurrentBoard));
  line += "  ";
  Number(line, ToWhole(e_.CursorRow), 2);
  line += ',';
  Field(line, std::to_string(ToWhole(e_.CursorColumn)), 2);
  line += "  Cell ";
  Number(line, ToWhole(e_.CellChar[i]), 3);
  line += ' ';
  Colours(line, ToWhole(e_.CellForeground[i]), ToWhole(e_.CellBackground[i]));
  line += "  Item ";
  const int item_column = static_cast<int>(line.size()) + 1;
  line += static_cast<char>(e_.CurrentItemCode());
  line += ' ';
  Colours(line, ToWhole(e_.CurrentForeground), ToWhole(e_.CurrentBackground));
  line += ' ';
  Field(line, mode, 8);
  line += ' ';
  line.resize(kLastFieldColumn - 1, ' ');
  Field(line, last, kLastFieldWidth);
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
  const bool item_on_view = notice.empty();
  if (!notice.empty()) {
    line = " " + notice.substr(0, kHelpColumn - 3);
    line.resize(kHelpColumn - 1, ' ');
    line += kHelpField;
  }
  line.resize(kScreenColumns, ' ');
  // The item's glyph in the current colours; everything else in the line's own.
  Cell item;
  {
    const long foreground = ToWhole(e_.CurrentForeground);
    item.foreground = static_cast<std::uint8_t>(foreground % 16);
    item.blink = foreground >= 16;
    item.background = static_cast<std::uint8_t>(ToWhole(e_.CurrentBackground) % 8);
  }
  const auto is_item = [&](int column) { return item_on_view && column == item_column; };
  // Only the runs that differ from what the row holds are written (most keys change a digit or
  // two), glyph by glyph: a line end on this row would scroll the screen.
  const Page& page = console_.PageAt(console_.ActivePage());
  const auto shown = [&](int column) {
    const Cell& cell = page.At(kInfoRow, column);
    const bool own = is_item(column);
    return cell.code == static_cast<unsigned char>(line[static_cast<std::size_t>(column - 1)]) &&
           cell.foreground == (own ? item.foreground : kInfoForeground) &&
           cell.background == (own ? item.background : kInfoBackground) &&
           cell.blink == (own && item.blink);
  };
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (shown(column)) continue;
    console_.MoveCursor(kInfoRow, column);
    for (; column <= kScreenColumns && !shown(column); ++column) {
      if (is_item(column)) {
        console_.SetColor(e_.CurrentForeground, e_.CurrentBackground);
      } else {
        console_.SetColor(kInfoForeground, kInfoBackground);
      }
      console_.WriteGlyph(static_cast<unsigned char>(line[static_cast<std::size_t>(column - 1)]));
    }
  }
}

void ExtendedEditor::ShowNotice(std::string text) {
  notice_ = std::move(text);
  ShowInfoLine();
}

}  // namespace kvl
