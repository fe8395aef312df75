// The fields of SAUCE 00 at their offsets, little-endian; text fields padded with spaces.
#include "render/sauce_record.hpp"

#include <ctime>

#include "format/sauce_layout.hpp"

namespace kvlrender {
namespace {

using kvl::sauce::kEndOfFile;
using kvl::sauce::kRecordSize;
constexpr std::uint8_t kNineDotLetters = 2 << 1;  // TFlags bits 1-2: letter spacing

void Put(std::string& record, std::size_t offset, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    record[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void PutText(std::string& record, std::size_t offset, const std::string& text) {
  record.replace(offset, text.size(), text);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[9];
  std::strftime(date, sizeof date, "%Y%m%d", &utc);
  return date;
}

}  // namespace

std::string SauceRecord(const SauceFields& fields) {
  // Title, author and group stay blank; the comment count and the TInfo3-4 fields stay 0.
  std::string record(kRecordSize, '\0');
  PutText(record, 0, std::string(kvl::sauce::kSignature));
  PutText(record, kvl::sauce::kTitle, std::string(35 + 20 + 20, ' '));
  PutText(record, kvl::sauce::kDate, Today());
  Put(record, kvl::sauce::kFileSize, fields.content_size, 4);
  Put(record, kvl::sauce::kDataType, fields.data_type, 1);
  Put(record, kvl::sauce::kFileType, fields.file_type, 1);
  Put(record, kvl::sauce::kInfo1, static_cast<std::uint32_t>(fields.width), 2);
  Put(record, kvl::sauce::kInfo2, static_cast<std::uint32_t>(fields.height), 2);
  Put(record, kvl::sauce::kFlags, kNineDotLetters, 1);
  PutText(record, kvl::sauce::kFont, "IBM VGA");
  return std::string(1, kEndOfFile) + record;
}

}  // namespace kvlrender
