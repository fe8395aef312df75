// A small model of editing, written from the editor's key tables and kept apart from the
// editor's code: what each key does to the cells, the cursor, the selectors, the modes and the
// player, and what a save must write. It starts from a world file as the editor opens it. In
// extended mode it also holds the board on view, the selection and the clipboard, the blocks and
// fills, pick, the character chart, text, box lines, replace and pastes (extended_model.hpp
// has their rules); after undo, redo and the mouse it takes the state the editor leaves, once
// the cells an undo or redo gave are judged against the ones before each key (history_model.hpp).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_entry.hpp"
#include "typed_number.hpp"
#include "world_layout.hpp"

namespace kvl::fuzz {

class EditorModel {
 public:
  enum class Entry { kNone, kPlayerCode, kQuitAnswer };

  // The world in file as the editor shows it after opening: loaded with its colours limited,
  // the cursor at row 12, column 30, and the player (the last cell of kind 1 on board 1) stored
  // again in the starting colours; a board without one has no player (row 0) until Z.
  explicit EditorModel(const std::string& file) : cells(kRecords + 1), file_(file) {
    for (int index = 1; index <= kRecords; ++index) cells[index] = LoadedRecord(file, index);
    for (int index = 1; index <= kBoardRecords; ++index) {
      if (cells[index].kind != 1) continue;
      player_row = (index - 1) / kColumns + 1;
      player_column = (index - 1) % kColumns + 1;
      player_char = cells[index].code;
    }
    player_cell = RecordIndex(1, player_row, player_column);
    DrawPlayer(false);
  }

  // A key of the command loop; in extended mode with mirror drawing on, what it wrote is then
  // mirrored (extended_model.hpp).
  void Command(const std::string& key) {
    if (extended) written.assign(cells.size(), false);
    mirror_skip = false;
    KeyCommand(key);
    if (extended && mirror && !mirror_skip && !takes_editors_state) MirrorWrites();
  }

  void KeyCommand(const std::string& key) {
    // A glyph typed (code 0, 0xFD, its code) is typed as that glyph in text mode only; anywhere
    // else it is the key of its code, as an Alt+keypad code is on a PC.
    const bool glyph = key.size() == 3 && key[0] == '\0' && key[1] == '\xFD';
    if (glyph && !(extended && keys == Keys::kText)) {
      if (key[2] != '\0') KeyCommand(key.substr(2));
      return;
    }
    if (extended && ExtendedCommand(key)) return;
    if (key.size() == 2) {
      const auto scan = static_cast<unsigned char>(key[1]);
      if (scan == 72) --cursor_row;
      if (scan == 75) --cursor_column;
      if (scan == 77) ++cursor_column;
      if (scan == 80) ++cursor_row;
      CursorMoved();
      return;
    }
    PlainKey(key[0]);
  }

  void PlainKey(char key) {
    switch (key) {
      case ' ':
        Place();
        break;
      case '\t':
        draw_mode = !draw_mode;
        if (draw_mode) Place();
        break;
      case 'c':
      case 'C':
        ForegroundStep();
        break;
      case 'v':
      case 'V':
        background = (background + 1) % 16;
        break;
      case 'z':
      case 'Z':
        if (extended && !PlayerStartOn(board)) first_placement = true;
        DrawPlayer(true);
        break;
      case 'x':
      case 'X':
        entry = Entry::kPlayerCode;
        break;
      case 'p':
      case 'P':
        pattern = (pattern + 1) % 14;
        break;
      case 'q':
      case 'Q':
        entry = Entry::kQuitAnswer;
        break;
      case 's':
      case 'S':
        Save();
        break;
      case '~':
        DrawPlayer(false);
        break;
      case 'f':
      case 'F':
        flashing = !flashing;
        foreground += flashing ? 16 : -16;
        break;
      default:
        break;
    }
  }

  // A key typed into the open entry. Returns false when the entry is a number of a shape this
  // model leaves open: the editor's answer then decides (SettleOpenNumber).
  bool Typed(const std::string& key) {
    const std::optional<std::string> line = line_.Key(key);
    if (!line) return true;
    if (entry == Entry::kQuitAnswer) {
      if (line->find(',') != std::string::npos) return true;  // asked again
      if (*line == "y" || *line == "Y") Save();
      entry = Entry::kNone;
      ended = true;
      return true;
    }
    const TypedNumber number = ReadTypedNumber(*line);
    if (number.kind == TypedNumber::Kind::kOpen) return false;
    if (number.kind == TypedNumber::Kind::kNumber) TakePlayerCode(number.value);
    return true;
  }

  // After an open entry: whether the editor took it (it is back in the command loop) and the
  // code it took, which must be one the player may have.
  bool SettleOpenNumber(bool taken, float code) {
    if (!taken) return true;
    if (!Acceptable(code)) return false;
    player_char = static_cast<std::uint8_t>(code);
    entry = Entry::kNone;
    return true;
  }

  // The world's part of the file a save would write now.
  std::string Image() const {
    std::string image = file_.substr(0, kFileLength);
    image.resize(kFileLength, '\0');
    image[kLockFlagAt] = 'U';
    for (int index = 1; index <= kRecords; ++index) PutRecord(image, index, cells[index]);
    return image;
  }

  // The file as the last save left it (or as opened).
  const std::string& File() const { return file_; }
  int Saves() const { return saves_; }

  // The extended mode's part (extended_model.hpp): true when the key took the whole key.
  bool ExtendedCommand(const std::string& key);

  std::vector<Record> cells;  // indexed 1 to 2714
  int cursor_row = 12;
  int cursor_column = 30;
  int pattern = 1;
  int foreground = 15;
  int background = 1;
  bool flashing = false;
  bool draw_mode = false;
  std::uint8_t last_char = 32;
  int player_row = 12;
  int player_column = 30;
  std::uint8_t player_char = 2;
  int player_cell = 0;
  Entry entry = Entry::kNone;
  bool ended = false;

  // Extended mode.
  enum class Keys { kEditing, kText, kLines, kChart, kHelp };
  enum class Selecting { kNone, kStretching, kFixed };
  struct Corners {
    int top, left, bottom, right;
    bool operator==(const Corners&) const = default;
  };
  struct Copied {
    int rows = 0, columns = 0;
    std::vector<Record> cells;  // kind 0
  };
  bool extended = false;
  int board = 1;
  bool first_placement = false;  // the board on view has no player yet: the next goes where it is
  Keys keys = Keys::kEditing;
  int text_column = 1;
  int line_style = 1;
  std::vector<std::pair<std::uint8_t, std::array<std::uint8_t, 4>>> line_joins =
      std::vector<std::pair<std::uint8_t, std::array<std::uint8_t, 4>>>(kRecords + 1);
  int chart_code = 0;
  int help_page = 0;
  // Y: mirror drawing; the cells the key wrote; a key whose writes are no drawing (Z).
  bool mirror = false;
  std::vector<bool> written;
  bool mirror_skip = false;
  Selecting selecting = Selecting::kNone;
  int corner_row = 0, corner_column = 0, end_row = 0, end_column = 0;
  Copied clipboard;
  // The editor's own undo, redo or mouse ran: the model takes the state they leave, after the
  // cells of an undo or redo are judged.
  bool takes_editors_state = false;
  enum class HistoryKey { kNone, kUndo, kRedo };
  HistoryKey history_key = HistoryKey::kNone;
  std::optional<Corners> Selection() const;

 private:
  bool PlayerStartOn(int on_board) const {
    for (int i = RecordIndex(on_board, 1, 1); i <= RecordIndex(on_board, kRows, kColumns); ++i)
      if (cells[i].kind == 1) return true;
    return false;
  }
  std::uint8_t ItemCode() const {
    const int code = kPatterns[pattern];
    return code >= 0 ? static_cast<std::uint8_t>(code) : last_char;
  }
  Record Item() const {
    return {ItemCode(), static_cast<std::uint8_t>(foreground),
            static_cast<std::uint8_t>(background), 0};
  }
  void ForegroundStep() {
    ++foreground;
    if (flashing && foreground > 31) foreground = 16;
    if (!flashing && foreground > 15) foreground = 0;
  }
  void ChangeBoard();
  void Pick();
  bool WriteCell(int row, int column, std::uint8_t code);
  void MoveCursorOnly(int row, int column);
  void TypeChar(std::uint8_t code);
  void TypeBackspace();
  void TypeLineEnd() { MoveCursorOnly(std::min(cursor_row + 1, kRows), text_column); }
  void TypePaste(const std::string& text);
  void LineMove(int row_step, int column_step);
  bool ChartKey(const std::string& key);
  void Paste();
  void Fill(const Record& value);
  void FloodFill();
  void Replace();
  void Put(int index, const Record& value) {
    cells[index] = value;
    if (!written.empty()) written[static_cast<std::size_t>(index)] = true;
  }
  bool HelpKey(const std::string& key);
  void JoinArm(int row, int column, int arm, int style);
  void Outline();
  void Flip(bool left_right);
  void MirrorWrites();

  static constexpr std::array<int, 14> kPatterns = {219, 178, 177, 176, 32, 206, -1,
                                                    4,   132, 157, 3,   6,  159, 8};

  static bool Acceptable(float code) {
    if (!(code >= 0 && code <= 255) || code != std::nearbyint(code)) return false;
    return code != 7 && !(code >= 9 && code <= 13);
  }

  void TakePlayerCode(float typed) {
    const float code = std::nearbyint(typed);
    if (!Acceptable(code)) return;  // asked again
    player_char = static_cast<std::uint8_t>(code);
    entry = Entry::kNone;
  }

  void Place() {
    const int code = kPatterns[pattern];
    if (code >= 0) last_char = static_cast<std::uint8_t>(code);
    Put(RecordIndex(board, cursor_row, cursor_column),
        {last_char, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background),
         0});
  }

  void CursorMoved() {
    cursor_row = cursor_row < 1 ? 1 : cursor_row > kRows ? kRows : cursor_row;
    cursor_column = cursor_column < 1 ? 1 : cursor_column > kColumns ? kColumns : cursor_column;
    if (draw_mode) Place();
  }

  // The old player cell blank, the player stored (at the cursor when moved) in the current
  // colours, then the cursor update; afterwards the last character is a space.
  void DrawPlayer(bool to_cursor) {
    if (player_row == 0) {  // no player: nothing drawn or stored until Z places one
      if (!to_cursor) {
        CursorMoved();
        last_char = 32;
        return;
      }
      first_placement = true;
    }
    if (to_cursor) {
      player_row = cursor_row;
      player_column = cursor_column;
    }
    const int to = RecordIndex(board, player_row, player_column);
    if (first_placement) player_cell = to;
    first_placement = false;
    cells[player_cell] = {32, 15, 0, 0};
    player_cell = to;
    cells[player_cell] = {player_char, static_cast<std::uint8_t>(foreground),
                          static_cast<std::uint8_t>(background), 1};
    CursorMoved();
    last_char = 32;
  }

  void Save() {
    file_ = Image() + (file_.size() > kFileLength ? file_.substr(kFileLength) : "");
    ++saves_;
  }

  std::string file_;
  int saves_ = 0;
  LineEntry line_;
};

}  // namespace kvl::fuzz

#include "extended_model.hpp"  // IWYU pragma: export
