// Text output: glyphs at the cursor, the control codes, wrapping at the row end and scrolling.
//
// The console behaves as the PC's BASIC screen does where the control codes leave room:
// - Tab writes spaces up to the next stop (columns 9, 17, ... 73, then the row end).
// - Line feed and carriage return both end the line: column 1 of the next row, scrolling on
//   row 24, just like WriteLine's line end.
// - The cursor codes (28-31) move one cell and never scroll: right from column 80 goes to
//   column 1 of the next row, left from column 1 to column 80 of the row above; they stop at
//   the corners of rows 1-24. A cursor waiting past the row end counts as column 80.
// - Bell leaves the cursor where it is, also when it waits past the row end.
#include <algorithm>

#include "console/console.hpp"

namespace kvl {
namespace {

constexpr int kTextRows = kScreenRows - 1;  // row 25 is never written
constexpr int kWaiting = kScreenColumns + 1;
constexpr int kTabWidth = 8;

enum Control : unsigned char {
  kBell = 7,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,
  kClear = 12,
  kReturn = 13,
  kRight = 28,
  kLeft = 29,
  kUp = 30,
  kDown = 31,
};

}  // namespace

void Console::WriteText(const std::string& text) {
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    switch (code) {
      case kBell:
        port_.Bell();
        break;
      case kTab:
        do {
          WriteCharacter(' ');
        } while ((cursor_column_ - 1) % kTabWidth != 0);
        break;
      case kLineFeed:
      case kReturn:
        LineEnd();
        break;
      case kHome:
        cursor_row_ = 1;
        cursor_column_ = 1;
        break;
      case kClear:
        ClearScreen();
        break;
      case kRight:
        cursor_column_ = std::min(cursor_column_, kScreenColumns);
        if (cursor_column_ < kScreenColumns) {
          ++cursor_column_;
        } else if (cursor_row_ < kTextRows) {
          ++cursor_row_;
          cursor_column_ = 1;
        }
        break;
      case kLeft:
        cursor_column_ = std::min(cursor_column_, kScreenColumns);
        if (cursor_column_ > 1) {
          --cursor_column_;
        } else if (cursor_row_ > 1) {
          --cursor_row_;
          cursor_column_ = kScreenColumns;
        }
        break;
      case kUp:
        cursor_column_ = std::min(cursor_column_, kScreenColumns);
        cursor_row_ = std::max(cursor_row_ - 1, 1);
        break;
      case kDown:
        cursor_column_ = std::min(cursor_column_, kScreenColumns);
        cursor_row_ = std::min(cursor_row_ + 1, kTextRows);
        break;
      default:
        WriteCharacter(code);
    }
  }
}

void Console::WriteGlyph(unsigned char code) {
  WriteCharacter(code);
}

void Console::WriteLine(const std::string& text) {
  WriteText(text);
  LineEnd();
}

void Console::WriteCharacter(unsigned char code) {
  if (cursor_column_ == kWaiting) LineEnd();
  const Cell& place = pages_[active_].At(cursor_row_, cursor_column_);
  Cell cell = colour_;
  cell.code = code;
  cell.reversed = place.reversed;
  Put(active_, (cursor_row_ - 1) * kScreenColumns + (cursor_column_ - 1), cell);
  ++cursor_column_;
}

void Console::LineEnd() {
  cursor_column_ = 1;
  if (cursor_row_ < kTextRows) {
    ++cursor_row_;
  } else {
    ScrollTextArea();
  }
}

void Console::ScrollTextArea() {
  const auto& cells = pages_[active_].cells;
  for (int i = 0; i < (kTextRows - 1) * kScreenColumns; ++i) {
    Put(active_, i, cells[i + kScreenColumns]);
  }
  Cell blank = colour_;
  blank.code = ' ';
  Fill(active_, (kTextRows - 1) * kScreenColumns, kTextRows * kScreenColumns, blank);
}

}  // namespace kvl
