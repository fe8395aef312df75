// The world file's layout and the one way its bytes become cells and back. Free of the editor,
// so tools that only read world files decode them exactly as the editor loads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

inline constexpr int kBoardRows = 23;
inline constexpr int kBoardColumns = 59;
inline constexpr int kBoardCells = kBoardRows * kBoardColumns;  // 1357
inline constexpr int kWorldBoards = 2;
inline constexpr int kWorldCells = kWorldBoards * kBoardCells;  // 2714

// The cell index of board, row, column: board 1 covers 1-1357, board 2 1358-2714, row by row.
constexpr int CellIndex(int board, int row, int column) {
  const int base = row == 1 ? 0 : row * kBoardColumns - kBoardColumns;
  return base + column + (board - 1) * kBoardCells;
}

// Offsets count from 0. There is no signature, version or checksum: single bytes only.
inline constexpr std::size_t kWorldHeaderOffset = 0;
inline constexpr std::size_t kWorldHeaderSize = 8;
inline constexpr std::size_t kLockFlagOffset = 8;
inline constexpr std::size_t kHeaderValuesOffset = 9;
inline constexpr std::size_t kHeaderValueCount = 4;
inline constexpr std::size_t kCellRecordsOffset = 13;
inline constexpr std::size_t kCellRecordSize = 4;
inline constexpr std::size_t kWorldFileLength = kCellRecordsOffset + kCellRecordSize * kWorldCells;
static_assert(kWorldFileLength == 10869);

// Byte order inside a cell record.
inline constexpr std::size_t kRecordChar = 0;
inline constexpr std::size_t kRecordForeground = 1;
inline constexpr std::size_t kRecordBackground = 2;
inline constexpr std::size_t kRecordKind = 3;

inline constexpr unsigned char kLockedFlag = 'L';
inline constexpr unsigned char kUnlockedFlag = 'U';
inline constexpr std::uint8_t kPlayerStartKind = 1;  // the player's start cell

inline constexpr std::uint8_t kMaxForeground = 31;  // 16-31 blink
inline constexpr std::uint8_t kMaxBackground = 15;

// Where the record of a cell index (1 to kWorldCells) starts.
constexpr std::size_t RecordOffset(int cell_index) {
  return kCellRecordsOffset + kCellRecordSize * static_cast<std::size_t>(cell_index - 1);
}

// The colour limits of loading: a foreground past 31 becomes 31, a background past 15 becomes 0.
constexpr std::uint8_t LimitForeground(std::uint8_t byte) {
  return byte <= kMaxForeground ? byte : kMaxForeground;
}
constexpr std::uint8_t LimitBackground(std::uint8_t byte) {
  return byte <= kMaxBackground ? byte : 0;
}

// The lock flag is compared exactly: lower case, blanks and zeros mean the file was altered.
enum class LockState { kUnlocked, kLocked, kAltered };
constexpr LockState LockStateOf(unsigned char flag) {
  if (flag == kLockedFlag) return LockState::kLocked;
  if (flag == kUnlockedFlag) return LockState::kUnlocked;
  return LockState::kAltered;
}

struct WorldCell {
  std::uint8_t code = 0;
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  std::uint8_t kind = 0;

  bool operator==(const WorldCell&) const = default;
};

// A world as its file holds it, every field a byte.
struct WorldContent {
  std::string header = std::string(kWorldHeaderSize, '\0');
  unsigned char lock_flag = kUnlockedFlag;
  std::array<std::uint8_t, kHeaderValueCount> header_values{};
  std::array<WorldCell, kWorldCells> cells{};

  // Cells by cell index, 1 to kWorldCells.
  WorldCell& At(int cell_index) { return cells[static_cast<std::size_t>(cell_index - 1)]; }
  const WorldCell& At(int cell_index) const {
    return cells[static_cast<std::size_t>(cell_index - 1)];
  }
};

// The byte at offset, 0 past the end of the file.
inline std::uint8_t ByteAt(std::string_view file, std::size_t offset) {
  return offset < file.size() ? static_cast<std::uint8_t>(file[offset]) : 0;
}

// A place on a board, row and column 1-based.
struct BoardPlace {
  int row = 0;
  int column = 0;
  bool operator==(const BoardPlace&) const = default;
};

// The player's start cells of one board in board order (row by row); kind_of(cell index) is a
// cell's kind.
template <typename KindOf>
std::vector<BoardPlace> PlayerStarts(int board, KindOf kind_of) {
  std::vector<BoardPlace> starts;
  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column) {
      if (kind_of(CellIndex(board, row, column)) == kPlayerStartKind)
        starts.push_back({row, column});
    }
  }
  return starts;
}

// Where a board's player stands: its last start cell in board order, or nothing.
template <typename KindOf>
std::optional<BoardPlace> PlayerStart(int board, KindOf kind_of) {
  const std::vector<BoardPlace> starts = PlayerStarts(board, kind_of);
  if (starts.empty()) return std::nullopt;
  return starts.back();
}

// Where the cursor starts, and the player of a world without a start cell on its board.
inline constexpr int kStartRow = 12;
inline constexpr int kStartColumn = 30;

// What the editor makes of a world file. A first byte 0 (an empty file too) is a new world,
// written blank over the file; then the lock flag decides (locked worlds are refused, altered
// ones end the editor); an unlocked world opens, its player at its board 1 start cell (the
// last one in file order), or at kStartRow, kStartColumn when board 1 has none.
enum class WorldKind { kNew, kLocked, kAltered, kNoPlayer, kOpens };
struct WorldStart {
  WorldKind kind = WorldKind::kNew;
  int row = kStartRow;
  int column = kStartColumn;
};
WorldStart ClassifyWorld(std::string_view file);
// The same for a file already known not to be new (its first byte is not looked at).
WorldStart ClassifyOpenedWorld(std::string_view file);

// Decodes a file image as the editor loads it: bytes past the end count as 0, bytes after the
// world's end are ignored, colours are limited. The cells are decoded whatever the lock flag
// says; the caller decides what a locked or altered file means.
WorldContent DecodeWorld(std::string_view file);

// The kWorldFileLength bytes of a world file. The header is cut or filled with spaces to its
// size, so a wrong-sized header can never shift the fields after it.
std::string EncodeWorld(const WorldContent& world);

// A number as a file byte: rounded to nearest, ties to even; nothing outside 0-255.
std::optional<std::uint8_t> FileByte(double value);

}  // namespace kvl
