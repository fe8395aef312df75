// ANSI art made safe for the emulator: its characters and the sequences art is drawn with,
// each checked and written again in a bounded, plain form; every other sequence, and every
// control string (OSC, DCS, APC, PM, SOS up to its BEL or ST), left out whole. The emulator
// (libvterm) stays the judge of what a sequence does; it is only never given one it could
// choke on: no sequence over a few hundred bytes, no parameter over 9999, no private or
// intermediate forms, no repeat.
#pragma once

#include <string>
#include <string_view>

#include "import/encoding.hpp"

namespace kvl::import {

struct AnsiPiece {
  enum class Kind {
    kText,           // one printable character
    kControl,        // carriage return, line feed, tab or backspace
    kSequence,       // a CSI sequence, written again
    kSaveCursor,     // CSI s, ESC 7
    kRestoreCursor,  // CSI u, ESC 8
  } kind;
  std::string_view utf8;  // what to give the emulator (empty for a save or restore)
  char32_t ch = 0;        // the character of a text piece, the final byte of a sequence
  int count = 0;          // of a sequence: its first parameter (0 when none)
  int second = 0;         // and its second (a cursor place's column)
};

// The art's pieces in order: while (reader.Next(piece)) ...
class AnsiReader {
 public:
  AnsiReader(std::string_view text, Encoding encoding) : text_(text), encoding_(encoding) {}
  // The next piece; false at the end. A piece's utf8 lasts until the next call.
  bool Next(AnsiPiece& piece);

 private:
  bool ReadSequence(AnsiPiece& piece);
  bool ReadSgr(AnsiPiece& piece);
  void SkipString();

  std::string_view text_;
  Encoding encoding_;
  std::size_t at_ = 0;
  std::string out_;
  // The parameters of the sequence being read, each with the parts after its colons.
  static constexpr int kMaxParameters = 32;
  static constexpr int kMaxParts = 6;
  int parameters_[kMaxParameters][kMaxParts] = {};
  int parts_[kMaxParameters] = {};
  int count_ = 0;
  int next_sgr_ = 0;  // the parameter an SGR sequence goes on from, written a group at a time
};

// The widest line the art draws, in columns: characters and cursor moves forward counted
// from each line's start.
int WidestLine(std::string_view text, Encoding encoding);

}  // namespace kvl::import
