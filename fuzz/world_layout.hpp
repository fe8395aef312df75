// The world file's layout, written out here on its own so the fuzz targets can say what a file
// must hold without asking the editor's codec: offsets, the cell record, the limits loading puts
// on colours, and the new world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvl::fuzz {

inline constexpr std::size_t kHeaderBytes = 8;  // the world's name, filled with spaces
inline constexpr std::size_t kLockFlagAt = 8;   // "L" locked, "U" unlocked
inline constexpr std::size_t kRecordsAt = 13;   // after the four header values
inline constexpr int kRows = 23;
inline constexpr int kColumns = 59;
inline constexpr int kBoardRecords = kRows * kColumns;                 // 1357
inline constexpr int kRecords = 2 * kBoardRecords;                     // 2714, board 1 then board 2
inline constexpr std::size_t kFileLength = kRecordsAt + 4 * kRecords;  // 10869

struct Record {
  std::uint8_t code = 0;
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  std::uint8_t kind = 0;
  bool operator==(const Record&) const = default;
};

// Record 1 is board 1, row 1, column 1; board 2 starts at record 1358.
inline int RecordIndex(int board, int row, int column) {
  return (board - 1) * kBoardRecords + (row - 1) * kColumns + column;
}

inline std::size_t RecordAt(int index) {
  return kRecordsAt + 4 * static_cast<std::size_t>(index - 1);
}

// A byte of the file; past its end every byte reads as 0.
inline std::uint8_t ByteOf(const std::string& file, std::size_t at) {
  return at < file.size() ? static_cast<std::uint8_t>(file[at]) : 0;
}

// Record index as loading takes it: foreground over 31 is 31, background over 15 is 0.
inline Record LoadedRecord(const std::string& file, int index) {
  const std::size_t at = RecordAt(index);
  const std::uint8_t foreground = ByteOf(file, at + 1);
  const std::uint8_t background = ByteOf(file, at + 2);
  return {ByteOf(file, at), foreground > 31 ? std::uint8_t{31} : foreground,
          background > 15 ? std::uint8_t{0} : background, ByteOf(file, at + 3)};
}

inline void PutRecord(std::string& file, int index, const Record& record) {
  const std::size_t at = RecordAt(index);
  file[at] = static_cast<char>(record.code);
  file[at + 1] = static_cast<char>(record.foreground);
  file[at + 2] = static_cast<char>(record.background);
  file[at + 3] = static_cast<char>(record.kind);
}

// What saving an unlocked file, loaded as it stands, must leave: its first 13 bytes (the lock
// flag "U"), every record with its colours limited, zeros for whatever the file lacked, and
// the bytes past the world kept.
inline std::string SavedFile(const std::string& file) {
  std::string saved(kFileLength, '\0');
  for (std::size_t at = 0; at < kRecordsAt; ++at) saved[at] = static_cast<char>(ByteOf(file, at));
  saved[kLockFlagAt] = 'U';
  for (int index = 1; index <= kRecords; ++index)
    PutRecord(saved, index, LoadedRecord(file, index));
  if (file.size() > kFileLength) saved += file.substr(kFileLength);
  return saved;
}

// The world a new name gets: the header, "U", four zeros, board 1 blank (a space in bright white
// on black) with the player (character 2, bright white on blue) at row 12, column 30, and board 2
// all zeros.
inline std::string NewWorldFile(const std::string& name) {
  std::string file(kFileLength, '\0');
  std::string header = name;
  header.resize(kHeaderBytes, ' ');
  file.replace(0, kHeaderBytes, header);
  file[kLockFlagAt] = 'U';
  for (int index = 1; index <= kBoardRecords; ++index) PutRecord(file, index, {32, 15, 0, 0});
  PutRecord(file, RecordIndex(1, 12, 30), {2, 15, 1, 1});
  return file;
}

}  // namespace kvl::fuzz
