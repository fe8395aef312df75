// World files for tests and benchmarks, built byte by byte from the file layout. The bytes are
// put here, not by the editor's encoder, so the loader and the encoder are checked against an
// image they did not make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/world_format.hpp"

namespace kvl::test {

// A blank as the editor writes one: a space, white on black.
inline constexpr WorldCell kBlankCell{' ', 15, 0, 0};

// A whole world: header "TEST" and spaces, unlocked, header values 0, every cell fill; then
// whatever is set. Each setter returns *this, so a world reads as one chain; the image converts
// to its bytes.
class WorldImage {
 public:
  explicit WorldImage(WorldCell fill = {}) : bytes_(kWorldFileLength, '\0') {
    Header("TEST").Lock(kUnlockedFlag);
    for (int index = 1; index <= kWorldCells; ++index) Cell(index, fill);
  }

  // Cut or filled with spaces to the header's size, as the editor writes a header.
  WorldImage& Header(std::string_view text) {
    std::string header(text.substr(0, kWorldHeaderSize));
    header.resize(kWorldHeaderSize, ' ');
    bytes_.replace(kWorldHeaderOffset, kWorldHeaderSize, header);
    return *this;
  }
  WorldImage& Lock(unsigned char flag) {
    bytes_.at(kLockFlagOffset) = static_cast<char>(flag);
    return *this;
  }
  WorldImage& Values(const std::array<std::uint8_t, kHeaderValueCount>& values) {
    for (std::size_t n = 0; n < kHeaderValueCount; ++n)
      bytes_.at(kHeaderValuesOffset + n) = static_cast<char>(values[n]);
    return *this;
  }
  WorldImage& Cell(int index, const WorldCell& cell) {
    const std::size_t at = RecordOffset(index);
    bytes_.at(at + kRecordChar) = static_cast<char>(cell.code);
    bytes_.at(at + kRecordForeground) = static_cast<char>(cell.foreground);
    bytes_.at(at + kRecordBackground) = static_cast<char>(cell.background);
    bytes_.at(at + kRecordKind) = static_cast<char>(cell.kind);
    return *this;
  }
  WorldImage& Cell(int board, int row, int column, const WorldCell& cell) {
    return Cell(CellIndex(board, row, column), cell);
  }
  // Every cell from its index.
  template <typename CellOfIndex>
  WorldImage& EachCell(CellOfIndex cell_of) {
    for (int index = 1; index <= kWorldCells; ++index) Cell(index, cell_of(index));
    return *this;
  }
  // Marks a player start cell, leaving its character and colours.
  WorldImage& Player(int board, int row, int column) {
    bytes_.at(RecordOffset(CellIndex(board, row, column)) + kRecordKind) =
        static_cast<char>(kPlayerStartKind);
    return *this;
  }
  // Cuts the file, or fills it with zeros, to size bytes.
  WorldImage& Resize(std::size_t size) {
    bytes_.resize(size, '\0');
    return *this;
  }
  // Bytes after the world's end, which the editor keeps but does not read.
  WorldImage& Tail(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
  }

  std::string Bytes() const { return bytes_; }
  operator std::string() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace kvl::test
