// Decoding and encoding world file images. Cell indexes are 1-based (1 to 2714, board 1 first);
// file offsets are 0-based; bytes past the end of a file read as 0.
#include "format/world_format.hpp"

#include <cmath>

namespace kvl {

WorldContent DecodeWorld(std::string_view file) {
  WorldContent world;
  for (std::size_t i = 0; i < kWorldHeaderSize; ++i)
    world.header[i] = static_cast<char>(ByteAt(file, kWorldHeaderOffset + i));
  world.lock_flag = ByteAt(file, kLockFlagOffset);
  for (std::size_t i = 0; i < kHeaderValueCount; ++i)
    world.header_values[i] = ByteAt(file, kHeaderValuesOffset + i);
  for (int index = 1; index <= kWorldCells; ++index) {
    // Cell 1 starts at 13 and cell 2714 at 13 + 4 * 2713 = 10865, so its kind is the file's last
    // byte, 10868.
    const std::size_t at = RecordOffset(index);
    WorldCell& cell = world.At(index);
    cell.code = ByteAt(file, at + kRecordChar);
    // Only the colours are limited: a byte of 200 becomes foreground 31 but background 0, while
    // code and kind keep any value.
    cell.foreground = LimitForeground(ByteAt(file, at + kRecordForeground));
    cell.background = LimitBackground(ByteAt(file, at + kRecordBackground));
    cell.kind = ByteAt(file, at + kRecordKind);
  }
  return world;
}

std::string EncodeWorld(const WorldContent& world) {
  std::string file(kWorldFileLength, '\0');
  // Cut first, then filled, so exactly 8 bytes replace 8 and the file keeps its length: "AB" gains
  // six spaces.
  std::string header = world.header.substr(0, kWorldHeaderSize);
  header.resize(kWorldHeaderSize, ' ');
  file.replace(kWorldHeaderOffset, kWorldHeaderSize, header);
  file[kLockFlagOffset] = static_cast<char>(world.lock_flag);
  for (std::size_t i = 0; i < kHeaderValueCount; ++i)
    file[kHeaderValuesOffset + i] = static_cast<char>(world.header_values[i]);
  for (int index = 1; index <= kWorldCells; ++index) {
    const std::size_t at = RecordOffset(index);
    const WorldCell& cell = world.At(index);
    file[at + kRecordChar] = static_cast<char>(cell.code);
    // Colours are written as they stand; the limits apply on decoding only.
    file[at + kRecordForeground] = static_cast<char>(cell.foreground);
    file[at + kRecordBackground] = static_cast<char>(cell.background);
    file[at + kRecordKind] = static_cast<char>(cell.kind);
  }
  return file;
}

WorldStart ClassifyWorld(std::string_view file) {
  // Must come before the lock flag: an empty file's flag reads as 0 too and would count as
  // altered.
  if (ByteAt(file, kWorldHeaderOffset) == 0) return {};
  return ClassifyOpenedWorld(file);
}

WorldStart ClassifyOpenedWorld(std::string_view file) {
  // The flag outranks the player search, so a locked world without a player is still kLocked.
  switch (LockStateOf(ByteAt(file, kLockFlagOffset))) {
    case LockState::kLocked:
      return {WorldKind::kLocked};
    case LockState::kAltered:
      return {WorldKind::kAltered};
    case LockState::kUnlocked:
      break;
  }
  // Looks at board 1 only, reading kinds straight from the image without decoding the world.
  const auto player =
      PlayerStart(1, [file](int index) { return ByteAt(file, RecordOffset(index) + kRecordKind); });
  // Row and column keep their defaults here, 12 and 30.
  if (!player) return {WorldKind::kNoPlayer};
  return {WorldKind::kOpens, player->row, player->column};
}

std::optional<std::uint8_t> FileByte(double value) {
  // Refuses NaN and far-off values before rounding, so the rounding itself cannot overflow.
  if (!(value > -1 && value < 256)) return std::nullopt;
  // In the default rounding mode 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
  const long whole = std::lrint(value);
  // Values that passed the first check can still round out of range: 255.5 gives 256 and -0.7
  // gives -1.
  if (whole < 0 || whole > 255) return std::nullopt;
  return static_cast<std::uint8_t>(whole);
}

}  // namespace kvl
