// The model's extended mode, from the rules of docs/keys.md and the one key map: a key in text
// mode is typed, or leaves text mode and then acts; in line mode the arrows draw and any other
// key but D then acts as on the board; the chart and the key help take every key while on view.
// The player's cell (the editor's player cell index, which a board without a player leaves
// where the other board's player stood) is never written by typing, lines, blocks or fills.
// Which keys do what is read from the key map's rows by their names, and every row of extended
// mode must be one the model knows: a new key cannot be left out of the model unnoticed. The
// mirror twins are the model's own (the box lines turned by their arms), so a fault in the
// editor's table of twins shows as a mismatch.
#pragma once

#include <map>
#include <span>
#include <string_view>

#include "editor_model.hpp"
#include "keys/key_map.hpp"
#include "require.hpp"

namespace kvl::fuzz {
namespace extended_rules {

// Box characters of code page 437 by their arms (left, right, up, down: 0 none, 1 single,
// 2 double), as the chart shows them.
struct BoxChar {
  std::uint8_t code;
  const char* arms;
};
inline constexpr BoxChar kBoxChars[] = {
    {179, "0011"}, {180, "1011"}, {181, "2011"}, {182, "1022"}, {183, "1002"}, {184, "2001"},
    {185, "2022"}, {186, "0022"}, {187, "2002"}, {188, "2020"}, {189, "1020"}, {190, "2010"},
    {191, "1001"}, {192, "0110"}, {193, "1110"}, {194, "1101"}, {195, "0111"}, {196, "1100"},
    {197, "1111"}, {198, "0211"}, {199, "0122"}, {200, "0220"}, {201, "0202"}, {202, "2220"},
    {203, "2202"}, {204, "0222"}, {205, "2200"}, {206, "2222"}, {207, "2210"}, {208, "1120"},
    {209, "2201"}, {210, "1102"}, {211, "0120"}, {212, "0210"}, {213, "0201"}, {214, "0102"},
    {215, "1122"}, {216, "2211"}, {217, "1010"}, {218, "0101"},
};
using Arms = std::array<std::uint8_t, 4>;

inline Arms ArmsOf(std::uint8_t code) {
  for (const BoxChar& box : kBoxChars) {
    if (box.code == code)
      return {static_cast<std::uint8_t>(box.arms[0] - '0'),
              static_cast<std::uint8_t>(box.arms[1] - '0'),
              static_cast<std::uint8_t>(box.arms[2] - '0'),
              static_cast<std::uint8_t>(box.arms[3] - '0')};
  }
  return {};
}

// A lone arm shows as the straight line of its axis; an axis whose arms differ takes the style
// just drawn; no arms is a blank.
inline std::uint8_t Glyph(Arms arms) {
  if (arms == Arms{}) return ' ';
  if (arms[2] == 0 && arms[3] == 0) arms[0] = arms[1] = std::max(arms[0], arms[1]);
  if (arms[0] == 0 && arms[1] == 0) arms[2] = arms[3] = std::max(arms[2], arms[3]);
  for (const BoxChar& box : kBoxChars)
    if (ArmsOf(box.code) == arms) return box.code;
  return 0;  // no such character: the model's own fault, and a mismatch shows it
}

// The rows of extended mode the model knows, by name.
inline constexpr std::string_view kModelledRows[] = {
    "paste text",
    "type",
    "type backspace",
    "type line end",
    "leave text mode",
    "line up",
    "line left",
    "line right",
    "line down",
    "lines",
    "chart left",
    "chart right",
    "chart up",
    "chart down",
    "chart home",
    "chart take",
    "chart close",
    "help next",
    "help back",
    "help close",
    "undo",
    "redo",
    "board",
    "help",
    "pick",
    "chart",
    "text",
    "player",
    "home",
    "end",
    "page up",
    "page down",
    "select",
    "unselect",
    "copy",
    "paste",
    "fill",
    "erase",
    "outline",
    "flip left right",
    "flip top bottom",
    "mirror",
    "flood fill",
    "replace",
    "save",
};

inline void RequireEveryRowModelled() {
  for (const std::string_view name : kvl::ExtendedRowNames()) {
    Require(std::find(std::begin(kModelledRows), std::end(kModelledRows), name) !=
                std::end(kModelledRows),
            "a row of the key map the model does not know");
  }
}

// Whether key is one of the keys of the rows named name.
inline bool Takes(std::string_view name, const std::string& key) {
  static const auto* const kKeys = [] {
    auto* keys = new std::map<std::string_view, std::vector<std::string>>;
    for (const std::string_view row : kModelledRows) (*keys)[row] = kvl::KeysNamed(row);
    return keys;
  }();
  const auto row = kKeys->find(name);
  Require(row != kKeys->end(), "a row name the model does not list");
  return std::find(row->second.begin(), row->second.end(), key) != row->second.end();
}

// The glyph a flip turns code into: a box line with its arms across the flip swapped, or the
// other glyph of a pair that mirror each other.
inline std::uint8_t ModelTwin(bool left_right, std::uint8_t code) {
  Arms arms = ArmsOf(code);
  if (arms != Arms{}) {
    std::swap(arms[left_right ? 0 : 2], arms[left_right ? 1 : 3]);
    return Glyph(arms);
  }
  static constexpr std::uint8_t kAcross[] = {'(', ')',  '[', ']', '{', '}', '<', '>',
                                             '/', '\\', 221, 222, 16,  17,  26,  27,
                                             174, 175,  243, 242, 169, 170};
  static constexpr std::uint8_t kUpDown[] = {223, 220, 30, 31, 24, 25, 244, 245};
  const std::span<const std::uint8_t> pairs =
      left_right ? std::span<const std::uint8_t>(kAcross) : std::span<const std::uint8_t>(kUpDown);
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i] == code) return pairs[i ^ 1];
  return code;
}

}  // namespace extended_rules

inline std::optional<EditorModel::Corners> EditorModel::Selection() const {
  if (selecting == Selecting::kNone) return std::nullopt;
  const int row = selecting == Selecting::kFixed ? end_row : cursor_row;
  const int column = selecting == Selecting::kFixed ? end_column : cursor_column;
  auto r = [](int v) { return std::clamp(v, 1, kRows); };
  auto c = [](int v) { return std::clamp(v, 1, kColumns); };
  return Corners{r(std::min(corner_row, row)), c(std::min(corner_column, column)),
                 r(std::max(corner_row, row)), c(std::max(corner_column, column))};
}

// B: the other board's player is its last start cell; a board without one has none until Z.
// The cursor stays, nothing is placed, the selection goes.
inline void EditorModel::ChangeBoard() {
  board = 3 - board;
  selecting = Selecting::kNone;
  player_row = 0;
  player_column = 0;
  player_char = 2;
  first_placement = true;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int i = RecordIndex(board, row, column);
      if (cells[i].kind != 1) continue;
      player_row = row;
      player_column = column;
      player_char = cells[i].code;
      player_cell = i;
      first_placement = false;
    }
  }
}

// I: the cell's character in the last-character slot (pattern 6), its colours current; a
// blinking foreground turns flashing on, a steady one off; the selectors step to them.
inline void EditorModel::Pick() {
  const Record& cell = cells[RecordIndex(board, cursor_row, cursor_column)];
  last_char = cell.code;
  pattern = 6;
  const bool blinking = cell.foreground >= 16;
  if (blinking != flashing) {
    flashing = blinking;
    foreground += flashing ? 16 : -16;
  }
  for (int n = 0; n < 32 && foreground != cell.foreground; ++n) ForegroundStep();
  background = cell.background;
}

inline bool EditorModel::WriteCell(int row, int column, std::uint8_t code) {
  const int i = RecordIndex(board, row, column);
  if (i == player_cell) return false;
  Put(i, {code, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background), 0});
  return true;
}

inline void EditorModel::MoveCursorOnly(int row, int column) {
  cursor_row = std::clamp(row, 1, kRows);
  cursor_column = std::clamp(column, 1, kColumns);
}

// Typing skips the player's cell; at the last column the cursor stays.
inline void EditorModel::TypeChar(std::uint8_t code) {
  int column = cursor_column;
  while (RecordIndex(board, cursor_row, column) == player_cell && column < kColumns) ++column;
  if (!WriteCell(cursor_row, column, code)) return;
  MoveCursorOnly(cursor_row, column + 1);
}

inline void EditorModel::TypeBackspace() {
  if (cursor_column <= 1) return;
  int column = cursor_column - 1;
  while (RecordIndex(board, cursor_row, column) == player_cell && column > 1) --column;
  WriteCell(cursor_row, column, ' ');
  MoveCursorOnly(cursor_row, column);
}

// A paste lands as a block from the cursor: each line on the next row from the paste's first
// column, a tab to the next column a multiple of 8 past that column without writing; what falls
// past row 23 or column 59 is dropped, never piled on the edge; a glyph whose code is a control
// code comes after a 0 byte. The cursor ends where the next character would land, on the board
// (past the last row, where the last line end left it).
inline void EditorModel::TypePaste(const std::string& text) {
  const int left = cursor_column;
  int row = cursor_row, column = left;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (row > kRows) break;  // past the last row nothing lands, and the cursor stays
    const char c = text[at];
    if (c == '\r') {
      ++row;
      column = left;
      continue;
    }
    if (c == '\t') {
      do {
        ++column;
      } while ((column - left) % 8 != 0 && column <= kColumns);
      continue;
    }
    const auto code = static_cast<std::uint8_t>(c == '\0' && at + 1 < text.size() ? text[++at] : c);
    if (row <= kRows && column <= kColumns) WriteCell(row, column, code);
    ++column;
  }
  MoveCursorOnly(std::min(row, kRows), std::min(column, kColumns));
}

// One more arm of style on a cell; an axis whose arms differ takes the style just drawn.
inline void EditorModel::JoinArm(int row, int column, int arm, int style) {
  using extended_rules::Arms;
  const int i = RecordIndex(board, row, column);
  auto& [code, known] = line_joins[static_cast<std::size_t>(i)];
  Arms arms = code == cells[i].code ? known : extended_rules::ArmsOf(cells[i].code);
  arms[static_cast<std::size_t>(arm)] = static_cast<std::uint8_t>(style);
  for (int axis = 0; axis < 4; axis += 2) {
    if (arms[axis] != 0 && arms[axis + 1] != 0 && arms[axis] != arms[axis + 1])
      arms[axis] = arms[axis + 1] = static_cast<std::uint8_t>(style);
  }
  const std::uint8_t glyph = extended_rules::Glyph(arms);
  if (WriteCell(row, column, glyph)) line_joins[static_cast<std::size_t>(i)] = {glyph, arms};
}

// An arrow in line mode joins the cell left and the cell entered, each by the arm towards the
// other, in the style on; a cell that holds the glyph the last join gave keeps that join's arms.
inline void EditorModel::LineMove(int row_step, int column_step) {
  const int to_row = std::clamp(cursor_row + row_step, 1, kRows);
  const int to_column = std::clamp(cursor_column + column_step, 1, kColumns);
  if (to_row == cursor_row && to_column == cursor_column) return;
  const int out = row_step < 0 ? 2 : row_step > 0 ? 3 : column_step < 0 ? 0 : 1;
  const int back = out ^ 1;
  JoinArm(cursor_row, cursor_column, out, line_style);
  JoinArm(to_row, to_column, back, line_style);
  MoveCursorOnly(to_row, to_column);
}

// The chart: arrows move the highlight within the 256 codes (16 to a row), Home to 0; Enter or
// Space takes the code as the last character (pattern 6), Escape leaves. Any other key: nothing.
inline bool EditorModel::ChartKey(const std::string& key) {
  using extended_rules::Takes;
  auto move = [&](int step) {
    if (chart_code + step >= 0 && chart_code + step <= 255) chart_code += step;
  };
  if (Takes("chart left", key)) move(-1);
  if (Takes("chart right", key)) move(1);
  if (Takes("chart up", key)) move(-16);
  if (Takes("chart down", key)) move(16);
  if (Takes("chart home", key)) chart_code = 0;
  if (Takes("chart take", key)) {
    keys = Keys::kEditing;
    last_char = static_cast<std::uint8_t>(chart_code);
    pattern = 6;
  } else if (Takes("chart close", key)) {
    keys = Keys::kEditing;
  }
  return true;
}

// The key help: 21 lines of keys to a page; the next page after the last is the board again,
// and a key that turns no page closes it.
inline bool EditorModel::HelpKey(const std::string& key) {
  static const int kPages = static_cast<int>(
      (kvl::KeyHelpLines(kvl::HelpOf::kExtendedMode, kvl::kOverlayIndent).size() + 20) / 21);
  if (extended_rules::Takes("help next", key)) {
    if (++help_page >= kPages) keys = Keys::kEditing;
  } else if (extended_rules::Takes("help back", key)) {
    help_page = std::max(0, help_page - 1);
  } else {
    keys = Keys::kEditing;
  }
  return true;
}

inline void EditorModel::Paste() {
  for (int r = 0; r < clipboard.rows && cursor_row + r <= kRows; ++r) {
    for (int c = 0; c < clipboard.columns && cursor_column + c <= kColumns; ++c) {
      const int i = RecordIndex(board, cursor_row + r, cursor_column + c);
      if (i != player_cell)
        Put(i, clipboard.cells[static_cast<std::size_t>(r * clipboard.columns + c)]);
    }
  }
}

inline void EditorModel::Fill(const Record& value) {
  const std::optional<Corners> block = Selection();
  if (!block) return;
  for (int row = block->top; row <= block->bottom; ++row) {
    for (int column = block->left; column <= block->right; ++column) {
      const int i = RecordIndex(board, row, column);
      if (i != player_cell) Put(i, value);
    }
  }
}

// Same look: character and both colours.
inline bool SameLook(const Record& a, const Record& b) {
  return a.code == b.code && a.foreground == b.foreground && a.background == b.background;
}

// O: the cells joined to the cursor's (up, down, left, right, never through the player's) that
// look like it become the current item.
inline void EditorModel::FloodFill() {
  const int start = RecordIndex(board, cursor_row, cursor_column);
  const Record look = cells[start];
  const Record value = Item();
  if (start == player_cell || SameLook(look, value)) return;
  std::vector<bool> in(kRows * kColumns, false);
  std::vector<std::pair<int, int>> todo{{cursor_row, cursor_column}};
  in[static_cast<std::size_t>((cursor_row - 1) * kColumns + cursor_column - 1)] = true;
  for (std::size_t at = 0; at < todo.size(); ++at) {
    const auto [row, column] = todo[at];
    const std::pair<int, int> next[] = {
        {row - 1, column}, {row + 1, column}, {row, column - 1}, {row, column + 1}};
    for (const auto& [r, c] : next) {
      if (r < 1 || r > kRows || c < 1 || c > kColumns) continue;
      const int i = RecordIndex(board, r, c);
      const auto slot = static_cast<std::size_t>((r - 1) * kColumns + c - 1);
      if (in[slot] || i == player_cell || !SameLook(cells[i], look)) continue;
      in[slot] = true;
      todo.emplace_back(r, c);
    }
  }
  for (const auto& [row, column] : todo) Put(RecordIndex(board, row, column), value);
}

// W: every cell of the board that looks like the cursor's, but the player's.
inline void EditorModel::Replace() {
  const Record look = cells[RecordIndex(board, cursor_row, cursor_column)];
  const Record value = Item();
  if (SameLook(look, value)) return;
  for (int i = RecordIndex(board, 1, 1); i <= RecordIndex(board, kRows, kColumns); ++i)
    if (i != player_cell && SameLook(cells[i], look)) Put(i, value);
}

// E: each cell of the fixed selection's edge gets its arms towards its neighbours on the edge,
// one at a time, in the style line mode has on (single otherwise).
inline void EditorModel::Outline() {
  if (selecting != Selecting::kFixed) return;
  const Corners b = *Selection();
  const int style = keys == Keys::kLines ? line_style : 1;
  for (int row = b.top; row <= b.bottom; ++row) {
    for (int column = b.left; column <= b.right; ++column) {
      const bool across = row == b.top || row == b.bottom;
      const bool down = column == b.left || column == b.right;
      if (across && column > b.left) JoinArm(row, column, 0, style);
      if (across && column < b.right) JoinArm(row, column, 1, style);
      if (down && row > b.top) JoinArm(row, column, 2, style);
      if (down && row < b.bottom) JoinArm(row, column, 3, style);
    }
  }
}

// J, N: each cell of the fixed selection from its mirror place, its glyph turned; the player's
// cell stays, and the place it would land on is blanked.
inline void EditorModel::Flip(bool left_right) {
  if (selecting != Selecting::kFixed) return;
  const Corners b = *Selection();
  const std::vector<Record> before = cells;
  for (int row = b.top; row <= b.bottom; ++row) {
    for (int column = b.left; column <= b.right; ++column) {
      const int i = RecordIndex(board, row, column);
      if (i == player_cell) continue;
      const int from = left_right ? RecordIndex(board, row, b.left + b.right - column)
                                  : RecordIndex(board, b.top + b.bottom - row, column);
      if (from == player_cell) {
        Put(i, {32, 15, 0, 0});
      } else {
        Put(i, {extended_rules::ModelTwin(left_right, before[from].code), before[from].foreground,
                before[from].background, 0});
      }
    }
  }
}

// Y on: every cell the key wrote at column c, on either board, is written at 60 - c with its
// left-right twin; where both were written the left one is the picture; never the player's.
inline void EditorModel::MirrorWrites() {
  for (int on = 1; on <= 2; ++on) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const int i = RecordIndex(on, row, column);
        const int j = RecordIndex(on, row, kColumns + 1 - column);
        if (!written[static_cast<std::size_t>(i)] || i == j) continue;
        if (column > kColumns / 2 + 1 && written[static_cast<std::size_t>(j)]) continue;
        if (i == player_cell || j == player_cell || cells[i].kind != 0 || cells[j].kind != 0)
          continue;
        const std::uint8_t twin = extended_rules::ModelTwin(true, cells[i].code);
        cells[j] = {twin, cells[i].foreground, cells[i].background, 0};
        const auto& [code, arms] = line_joins[static_cast<std::size_t>(i)];
        auto& mirrored = line_joins[static_cast<std::size_t>(j)];
        mirrored = {};
        if (code == cells[i].code) mirrored = {twin, {arms[1], arms[0], arms[2], arms[3]}};
      }
    }
  }
}

inline bool EditorModel::ExtendedCommand(const std::string& key) {
  using extended_rules::Takes;
  const auto code = key.size() == 1 ? static_cast<unsigned char>(key[0]) : 0;
  const bool paste = key.size() >= 3 && key[0] == '\0' && key[1] == '\xFE';
  if (keys == Keys::kChart) return ChartKey(key);
  if (keys == Keys::kHelp) return HelpKey(key);
  if (paste) {
    TypePaste(key.substr(2));
    return true;
  }
  if (keys == Keys::kText) {
    if (key.size() == 1 && code >= 32 && code != 127) {
      TypeChar(code);
      return true;
    }
    if (key.size() == 3 && key[0] == '\0' && key[1] == '\xFD') {
      TypeChar(static_cast<std::uint8_t>(key[2]));
      return true;
    }
    if (Takes("type backspace", key)) {
      TypeBackspace();
      return true;
    }
    if (Takes("type line end", key)) {
      TypeLineEnd();
      return true;
    }
    keys = Keys::kEditing;
    if (Takes("leave text mode", key)) return true;
  }
  if (keys == Keys::kLines) {
    const int row_step = Takes("line up", key) ? -1 : Takes("line down", key) ? 1 : 0;
    const int column_step = Takes("line left", key) ? -1 : Takes("line right", key) ? 1 : 0;
    if (row_step != 0 || column_step != 0) {
      LineMove(row_step, column_step);
      return true;
    }
  }
  if (Takes("lines", key)) {
    if (keys != Keys::kLines) {
      keys = Keys::kLines;
      line_style = 1;
    } else if (line_style == 1) {
      line_style = 2;
    } else {
      keys = Keys::kEditing;
    }
    return true;
  }
  if (Takes("undo", key) || Takes("redo", key)) {
    takes_editors_state = true;
    history_key = Takes("undo", key) ? HistoryKey::kUndo : HistoryKey::kRedo;
    return true;
  }
  const bool home = Takes("home", key), end = Takes("end", key);
  const bool page_up = Takes("page up", key), page_down = Takes("page down", key);
  if (home || end || page_up || page_down) {
    if (home || end) cursor_column = home ? 1 : kColumns;
    if (page_up || page_down) cursor_row = page_up ? 1 : kRows;
    CursorMoved();
    return true;
  }
  if (Takes("board", key)) {
    ChangeBoard();
  } else if (Takes("help", key)) {
    keys = Keys::kHelp;
    help_page = 0;
  } else if (Takes("pick", key)) {
    Pick();
  } else if (Takes("chart", key)) {
    keys = Keys::kChart;
    chart_code = ItemCode();
  } else if (Takes("text", key)) {
    keys = Keys::kText;
    text_column = cursor_column;
  } else if (Takes("select", key)) {
    if (selecting == Selecting::kStretching) {
      end_row = cursor_row;
      end_column = cursor_column;
      selecting = Selecting::kFixed;
    } else {
      corner_row = cursor_row;
      corner_column = cursor_column;
      selecting = Selecting::kStretching;
    }
  } else if (Takes("unselect", key)) {
    selecting = Selecting::kNone;
  } else if (Takes("copy", key)) {
    if (const std::optional<Corners> block = Selection()) {
      clipboard.rows = block->bottom - block->top + 1;
      clipboard.columns = block->right - block->left + 1;
      clipboard.cells.clear();
      for (int row = block->top; row <= block->bottom; ++row) {
        for (int column = block->left; column <= block->right; ++column) {
          Record cell = cells[RecordIndex(board, row, column)];
          cell.kind = 0;
          clipboard.cells.push_back(cell);
        }
      }
    }
  } else if (Takes("paste", key)) {
    Paste();
  } else if (Takes("fill", key)) {
    Fill(Item());
  } else if (Takes("erase", key)) {
    Fill({32, 15, 0, 0});
  } else if (Takes("flood fill", key)) {
    FloodFill();
  } else if (Takes("replace", key)) {
    Replace();
  } else if (Takes("outline", key)) {
    Outline();
  } else if (Takes("flip left right", key) || Takes("flip top bottom", key)) {
    Flip(Takes("flip left right", key));
  } else if (Takes("mirror", key)) {
    mirror = !mirror;
  } else {
    // S saves and Z moves the player as in the plain editor (a player move is never mirrored);
    // any other key is the plain editor's.
    mirror_skip = Takes("player", key);
    return false;
  }
  return true;
}

}  // namespace kvl::fuzz
