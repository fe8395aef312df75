// The clipboard file: a block through its bytes and back, every damaged or foreign form
// refused, and its replacement in one step.
#include "files/clipboard_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/errors.hpp"
#include "format/world_format.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace kvl::test {
namespace {

// Two rows of three: a blinking foreground and the largest background among them.
const Clipboard kBlock{
    2, 3, {{'a', 1, 2}, {0, 31, 15}, {255, 0, 0}, {'x', 14, 7}, {1, 16, 8}, {32, 15, 0}}};

TEST(ClipboardFile, BlockThroughItsBytesAndBack) {
  const std::string bytes = EncodeClipboard(kBlock);
  // The header puts width before height, while Clipboard lists rows first, so two rows of three
  // end it with 3, 2.
  EXPECT_EQ(bytes.substr(0, 10), std::string("KVLCLIP\x01\x03\x02", 10));
  // A cell takes four bytes: code, foreground, background and a zero. The explicit length keeps
  // the zero bytes, which would otherwise end the literal.
  EXPECT_EQ(bytes.substr(10, 8), std::string("a\x01\x02\x00\x00\x1F\x0F\x00", 8));
  ASSERT_EQ(bytes.size(), 10u + 4 * 6);
  const ReadClipboard read = DecodeClipboard(bytes);
  EXPECT_EQ(read.problem, "");
  ASSERT_TRUE(read.clipboard.has_value());
  EXPECT_EQ(*read.clipboard, kBlock);

  // A whole board must still pass, so the size check may refuse only what exceeds it.
  Clipboard board{kBoardRows, kBoardColumns, std::vector<Clipboard::Cell>(kBoardCells)};
  EXPECT_EQ(DecodeClipboard(EncodeClipboard(board)).clipboard, board) << "the largest block";
}

struct Damaged {
  const char* name;
  std::string bytes;
  std::string problem;
};

// Width comes first, as in the file. The braces make the string from a list of characters, so a
// width of 0 stays as a byte.
std::string Header(int width, int height, int version = 1) {
  return "KVLCLIP" + std::string{static_cast<char>(version), static_cast<char>(width),
                                 static_cast<char>(height)};
}

class DamagedClipboard : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedClipboard, IsRefusedWithTheReason) {
  const ReadClipboard read = DecodeClipboard(GetParam().bytes);
  EXPECT_FALSE(read.clipboard.has_value());
  EXPECT_EQ(read.problem, GetParam().problem);
}

// The 24 cell bytes without the header; cell n starts at 4 * (n - 1). It is computed from kBlock
// at start-up, so kBlock has to stay defined above it.
const std::string kCells = EncodeClipboard(kBlock).substr(10);

// The oversized blocks carry all their cell bytes (60 * 1 * 4 = 240, 1 * 24 * 4 = 96), so only
// their dimensions are wrong. The length cases miss 10 + 24 = 34 by one byte either way.
// Foreground 0x20 is 32, one past 31; the bad background replaces byte 5 * 4 + 2 = 22, in cell 6,
// with 16, one past 15.
INSTANTIATE_TEST_SUITE_P(
    Forms, DamagedClipboard,
    testing::Values(Damaged{"Empty", "", "not a clipboard file"},
                    Damaged{"AWorldFile", std::string(10869, 'U'), "not a clipboard file"},
                    Damaged{"CutInTheHeader", "KVLCLIP\x01\x03", "not a clipboard file"},
                    Damaged{"LaterVersion", Header(3, 2, 2) + kCells,
                            "a clipboard of version 2, not 1"},
                    Damaged{"NoCells", Header(0, 2), "an empty block (0x2)"},
                    Damaged{"WiderThanABoard", Header(60, 1) + std::string(240, '\0'),
                            "a block of 60x1, larger than a board"},
                    Damaged{"TallerThanABoard", Header(1, 24) + std::string(96, '\0'),
                            "a block of 1x24, larger than a board"},
                    Damaged{"CutShort", Header(3, 2) + kCells.substr(0, 23),
                            "33 bytes where a block of 3x2 takes 34"},
                    Damaged{"LongerThanItsBlock", Header(3, 2) + kCells + "x",
                            "35 bytes where a block of 3x2 takes 34"},
                    Damaged{"ForegroundOutOfRange", Header(1, 1) + std::string("a\x20\x00\x00", 4),
                            "a colour out of range in cell 1"},
                    Damaged{"BackgroundOutOfRange",
                            Header(3, 2) + kCells.substr(0, 22) + "\x10" + kCells.substr(23),
                            "a colour out of range in cell 6"}),
    CaseName());

TEST(ClipboardFile, WrittenInOneStepAndReadBack) {
  TempDir dir;
  const std::filesystem::path path = dir.path() / "clipboard";
  EXPECT_FALSE(ReadClipboardFile(path).clipboard.has_value());
  EXPECT_EQ(ReadClipboardFile(path).problem, "") << "no clipboard yet is no problem";

  dir.Write("clipboard", "old");
  WriteClipboardFile(path, kBlock);
  EXPECT_EQ(ReadClipboardFile(path).clipboard, kBlock);
  EXPECT_EQ(dir.Listing(), "clipboard") << "no temporary file is left";

  // One byte more than the header and a full board take. The bytes are no clipboard header either,
  // so the expected problem shows that size is judged before content.
  dir.Write("clipboard", std::string(10 + 4 * kBoardCells + 1, 'K'));
  EXPECT_EQ(ReadClipboardFile(path).problem, "larger than any clipboard");

  // The file has to go first, because a folder cannot be created where a file stands.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(ReadClipboardFile(path).problem, "a folder, not a file");
  try {
    WriteClipboardFile(dir.path() / "none" / "clipboard", kBlock);
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const RuntimeError& error) {
    // Only this part of the reason is fixed here; the rest may change without breaking the test.
    EXPECT_NE(error.reason.find("cannot write"), std::string::npos) << error.reason;
  }
}

}  // namespace
}  // namespace kvl::test
