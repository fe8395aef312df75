// The SAUCE record that may end an art file: 128 bytes starting "SAUCE00", its fields at fixed
// offsets, little-endian; before it may stand a comment block ("COMNT" and 64-byte lines) and
// the end-of-file mark. The importer reads it and kvlrender writes it from these offsets.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvl::sauce {

inline constexpr std::size_t kRecordSize = 128;
inline constexpr std::string_view kSignature = "SAUCE00";
inline constexpr char kEndOfFile = 0x1A;
inline constexpr std::string_view kCommentMark = "COMNT";
inline constexpr std::size_t kCommentLineSize = 64;

// Offsets in the record.
inline constexpr std::size_t kTitle = 7;      // 35 bytes, then author 20 and group 20
inline constexpr std::size_t kDate = 82;      // CCYYMMDD
inline constexpr std::size_t kFileSize = 90;  // 4 bytes
inline constexpr std::size_t kDataType = 94;
inline constexpr std::size_t kFileType = 95;
inline constexpr std::size_t kInfo1 = 96;  // 2 bytes: the width of a character file
inline constexpr std::size_t kInfo2 = 98;  // 2 bytes: its height
inline constexpr std::size_t kComments = 104;
inline constexpr std::size_t kFlags = 105;  // bit 0 iCE colours, bits 1-2 letter spacing
inline constexpr std::size_t kFont = 106;   // 22 bytes

}  // namespace kvl::sauce
