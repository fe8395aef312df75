// Reading ANSI art piece by piece: characters, the controls of a line, and the sequences art
// is drawn with, bounded and written again; everything else left out.
#include "import/ansi_filter.hpp"

#include <algorithm>

#include "base/cp437.hpp"

namespace kvl::import {
namespace {

constexpr char32_t kEscape = 0x1B;
constexpr std::size_t kLongestSequence = 256;
constexpr int kLargestParameter = 9999;
// Cursor moves and counts beyond any art's size mean the same as the size itself.
constexpr int kLargestMove = 1000;

bool IsC1(char32_t ch, Encoding encoding) {
  return encoding == Encoding::kUtf8 && ch >= 0x80 && ch <= 0x9F;
}

// Characters that take no cell (zero-width spaces and joiners, variation selectors, the byte
// order mark): a terminal would join them to the cell before, where they mean nothing here.
bool TakesNoCell(char32_t ch) {
  return (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x2060 && ch <= 0x2064) || ch == 0xFEFF ||
         (ch >= 0xFE00 && ch <= 0xFE0F) || (ch >= 0xE0100 && ch <= 0xE01EF);
}

bool StartsString(char32_t introducer) {
  return introducer == ']' || introducer == 'P' || introducer == '_' || introducer == '^' ||
         introducer == 'X';
}

bool StartsC1String(char32_t c1) {
  return c1 == 0x90 || c1 == 0x98 || c1 == 0x9D || c1 == 0x9E || c1 == 0x9F;
}

// Final bytes of the sequences kept with one count: cursor moves, erases of characters,
// insertions and deletions within a line.
constexpr std::string_view kCountedMoves = "ABCDEFG`ade@PX";

}  // namespace

bool AnsiReader::Next(AnsiPiece& piece) {
  if (next_sgr_ < count_ && ReadSgr(piece)) return true;
  while (at_ < text_.size()) {
    const char32_t ch = NextChar(text_, at_, encoding_);
    if (ch == kEscape) {
      if (at_ >= text_.size()) return false;
      std::size_t after = at_;
      const char32_t introducer = NextChar(text_, after, encoding_);
      if (introducer == '[') {
        at_ = after;
        if (ReadSequence(piece)) return true;
      } else if (StartsString(introducer)) {
        at_ = after;
        SkipString();
      } else if (introducer == '7' || introducer == '8') {
        at_ = after;
        piece = {introducer == '7' ? AnsiPiece::Kind::kSaveCursor : AnsiPiece::Kind::kRestoreCursor,
                 {}};
        return true;
      } else if (introducer >= 0x20 && introducer <= 0x2F) {
        // An escape with intermediates (a character set chosen, and the like) and its final.
        at_ = after;
        while (at_ < text_.size()) {
          const char32_t next = NextChar(text_, at_, encoding_);
          if (next < 0x20 || next > 0x2F) break;
        }
      } else if (introducer >= 0x30 && introducer <= 0x7E) {
        at_ = after;
      }
      continue;
    }
    if (IsC1(ch, encoding_)) {
      if (ch == 0x9B && ReadSequence(piece)) return true;
      if (StartsC1String(ch)) SkipString();
      continue;
    }
    if (ch == '\r' || ch == '\n' || ch == '\t' || ch == '\b') {
      out_.assign(1, static_cast<char>(ch));
      piece = {AnsiPiece::Kind::kControl, out_, ch};
      return true;
    }
    if (ch < 0x20 || ch == 0x7F || TakesNoCell(ch)) continue;
    out_.clear();
    AppendUtf8(out_, ch);
    piece = {AnsiPiece::Kind::kText, out_, ch};
    return true;
  }
  return false;
}

bool AnsiReader::ReadSequence(AnsiPiece& piece) {
  count_ = 1;
  next_sgr_ = 1;
  parameters_[0][0] = 0;
  parts_[0] = 1;
  bool left_out = false;
  bool intermediate = false;
  std::size_t length = 0;
  int part = 0;
  char32_t final = 0;
  while (final == 0) {
    if (at_ >= text_.size()) return false;
    const std::size_t before = at_;
    const char32_t c = NextChar(text_, at_, encoding_);
    if (++length > kLongestSequence) left_out = true;
    if (c >= 0x40 && c <= 0x7E) {
      final = c;
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
    } else if (c >= '0' && c <= '9' && !intermediate) {
      if (part < kMaxParts) {
        int& value = parameters_[count_ - 1][part];
        value = std::min(value * 10 + static_cast<int>(c - '0'), kLargestParameter);
      }
    } else if (c == ';' && !intermediate) {
      part = 0;
      if (count_ == kMaxParameters) {
        left_out = true;
      } else {
        parameters_[count_][0] = 0;
        parts_[count_++] = 1;
      }
    } else if (c == ':' && !intermediate) {
      if (++part < kMaxParts) {
        parameters_[count_ - 1][part] = 0;
        parts_[count_ - 1] = part + 1;
      } else {
        left_out = true;
      }
    } else if (c >= 0x3C && c <= 0x3F) {
      left_out = true;  // a private form (or a marker out of place)
    } else {
      // No part of a sequence: the sequence is broken off and the character read as itself.
      at_ = before;
      next_sgr_ = count_;
      return false;
    }
  }
  next_sgr_ = count_;
  if (left_out || intermediate) return false;
  for (int i = 0; i < count_; ++i)
    if (parts_[i] > 1 && final != 'm') return false;
  const auto clamp = [](int value) { return std::min(value, kLargestMove); };
  const int first = clamp(parameters_[0][0]);
  out_ = "\x1b[";
  if (final == 'm') {
    next_sgr_ = 0;
    return ReadSgr(piece);
  } else if (kCountedMoves.find(static_cast<char>(final)) != std::string_view::npos &&
             count_ == 1) {
    out_ += std::to_string(first);
  } else if ((final == 'H' || final == 'f') && count_ <= 2) {
    out_ +=
        std::to_string(first) + ";" + std::to_string(count_ == 2 ? clamp(parameters_[1][0]) : 0);
  } else if ((final == 'J' || final == 'K') && count_ == 1 && first <= 2) {
    out_ += std::to_string(first);
  } else if (final == 's' || final == 'u') {
    piece = {final == 's' ? AnsiPiece::Kind::kSaveCursor : AnsiPiece::Kind::kRestoreCursor, {}};
    return true;
  } else {
    return false;
  }
  out_ += static_cast<char>(final);
  piece = {AnsiPiece::Kind::kSequence, out_, final, first,
           count_ == 2 ? std::min(parameters_[1][0], kLargestMove) : 0};
  return true;
}

// One attribute of an SGR sequence at a time, from next_sgr_ on: an extended colour (38, 48
// with 5;n or 2;r;g;b, by semicolons or colons) as one plain sequence, rapid blink (6) as
// blink, every other number as itself. A colour for underlines (58) is left out.
bool AnsiReader::ReadSgr(AnsiPiece& piece) {
  while (next_sgr_ < count_) {
    const int i = next_sgr_;
    const int* p = parameters_[i];
    const int value = p[0];
    out_ = "\x1b[";
    if (value == 38 || value == 48 || value == 58) {
      int colour[4] = {};  // 5 and an index, or 2 and red, green, blue
      int taken = 0;
      if (parts_[i] > 1) {
        next_sgr_ = i + 1;
        colour[0] = p[1];
        // 38:2:r:g:b, or 38:2:space:r:g:b with a colour space named first.
        const int skip = p[1] == 2 && parts_[i] == 6 ? 1 : 0;
        for (int k = 2 + skip; k < parts_[i] && taken < 3; ++k) colour[1 + taken++] = p[k];
      } else {
        colour[0] = i + 1 < count_ ? parameters_[i + 1][0] : 0;
        const int wanted = colour[0] == 5 ? 1 : 3;
        for (int k = i + 2; k < count_ && taken < wanted; ++k)
          colour[1 + taken++] = parameters_[k][0];
        next_sgr_ = i + 2 + taken;
      }
      const bool indexed = colour[0] == 5 && taken >= 1;
      const bool rgb = colour[0] == 2 && taken == 3;
      if (!indexed && !rgb) {
        next_sgr_ = count_;  // a broken colour: the rest of the sequence means nothing sure
        return false;
      }
      if (value == 58) continue;
      out_ += std::to_string(value) + (indexed ? ";5" : ";2");
      for (int k = 1; k <= (indexed ? 1 : 3); ++k)
        out_ += ";" + std::to_string(std::min(colour[k], 255));
    } else {
      next_sgr_ = i + 1;
      out_ += std::to_string(value == 6 ? 5 : value);
    }
    out_ += 'm';
    piece = {AnsiPiece::Kind::kSequence, out_, 'm', value};
    return true;
  }
  return false;
}

// A control string, to its end: BEL, ST (ESC \ or its one-character form), or the CAN and SUB
// that break it off. An escape that starts anything else ends it too and is read anew.
void AnsiReader::SkipString() {
  while (at_ < text_.size()) {
    const char byte = text_[at_++];
    if (byte == '\a' || byte == '\x18' || byte == '\x1a') return;
    if (encoding_ == Encoding::kUtf8 && byte == '\xC2' && at_ < text_.size() &&
        text_[at_] == '\x9C') {
      ++at_;
      return;
    }
    if (byte == '\x1b') {
      if (at_ < text_.size() && text_[at_] == '\\')
        ++at_;
      else
        --at_;
      return;
    }
  }
}

int WidestLine(std::string_view text, Encoding encoding) {
  AnsiReader reader(text, encoding);
  AnsiPiece piece{};
  int column = 0;
  int widest = 0;
  while (reader.Next(piece)) {
    if (piece.kind == AnsiPiece::Kind::kText) {
      ++column;
    } else if (piece.kind == AnsiPiece::Kind::kControl) {
      if (piece.ch == '\t') column = (column / 8 + 1) * 8;
      if (piece.ch == '\b') column = std::max(column - 1, 0);
      if (piece.ch == '\r' || piece.ch == '\n') column = 0;
    } else if (piece.kind == AnsiPiece::Kind::kSequence) {
      if (piece.ch == 'C') column += std::max(piece.count, 1);
      if (piece.ch == 'G' || piece.ch == '`') column = piece.count;
    }
    widest = std::max(widest, column);
    if (widest >= kLargestMove) break;
  }
  return widest;
}

}  // namespace kvl::import
