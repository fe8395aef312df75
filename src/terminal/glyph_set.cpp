// The glyphs of the three character sets, and the one table of ASCII look-alikes.
#include "terminal/glyph_set.hpp"

#include <langinfo.h>

#include <cstring>
#include <map>
#include <utility>

#include "base/cp437.hpp"

namespace kvl {
namespace {

// The nearest ASCII character to each code's glyph (32-126 are ASCII already): accents dropped,
// arrows and triangles as the characters they point like, box lines as - = | and +, shades by
// density . : % and blocks as # (or the half of the cell they fill: _ [ ] ").
constexpr char kLookAlike[257] =
    " o@v*&^*#o0o+dJ*"   // 0-15
    "><|!PS-|^v><L-^v"   // 16-31
    " !\"#$%&'()*+,-./"  // 32-47
    "0123456789:;<=>?"   // 48-63
    "@ABCDEFGHIJKLMNO"   // 64-79
    "PQRSTUVWXYZ[\\]^_"  // 80-95
    "`abcdefghijklmno"   // 96-111
    "pqrstuvwxyz{|}~^"   // 112-127
    "CueaaaaceeeiiiAA"   // 128-143
    "EaAooouuyOUcLYPf"   // 144-159
    "aiounNao?--//!<>"   // 160-175
    ".:%|++++++|+++++"   // 176-191
    "++++-++++++++=++"   // 192-207
    "+++++++++++#_[]\""  // 208-223
    "aBrnEout0OOd8oen"   // 224-239
    "=+><()/~o..vn2# ";  // 240-255

// The VT100 line-drawing characters that show a box, block or shade glyph, the best first: a
// double or mixed line as the single line of its shape.
const std::map<std::uint8_t, const char*>& LineDrawingOf() {
  static const std::map<std::uint8_t, const char*> table = {
      {196, "q"},  {205, "q"}, {179, "x"}, {186, "x"},  // lines
      {218, "l"},  {201, "l"}, {213, "l"}, {214, "l"},  // corners
      {191, "k"},  {187, "k"}, {184, "k"}, {183, "k"},  //
      {192, "m"},  {200, "m"}, {212, "m"}, {211, "m"},  //
      {217, "j"},  {188, "j"}, {190, "j"}, {189, "j"},  //
      {195, "t"},  {204, "t"}, {198, "t"}, {199, "t"},  // tees
      {180, "u"},  {185, "u"}, {181, "u"}, {182, "u"},  //
      {194, "w"},  {203, "w"}, {209, "w"}, {210, "w"},  //
      {193, "v"},  {202, "v"}, {207, "v"}, {208, "v"},  //
      {197, "n"},  {206, "n"}, {216, "n"}, {215, "n"},  // crossings
      {176, "ha"}, {177, "a"}, {178, "a"}, {219, "0"},  // shades, block
  };
  return table;
}

}  // namespace

char AsciiLookAlike(std::uint8_t code) {
  return kLookAlike[code];
}

GlyphSet::GlyphSet() : GlyphSet(CharacterSet::kUtf8) {}

GlyphSet::GlyphSet(CharacterSet set, const std::string& acs, const std::string& on,
                   const std::string& off)
    : set_(set) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    std::string& bytes = bytes_[code];
    if (set == CharacterSet::kUtf8) {
      AppendUtf8(bytes, Cp437ToUnicode(c));
    } else if (set == CharacterSet::kCp437 && code >= 128 && code != 155) {
      // 155 is the one byte the Linux console takes as a control (CSI) outside UTF-8.
      bytes.assign(1, static_cast<char>(c));
    } else {
      bytes.assign(1, AsciiLookAlike(c));  // codes 0-31 and 127 would act as controls
    }
  }
  if (set != CharacterSet::kLineDrawing || on.empty() || off.empty()) return;
  std::map<char, char> sent;  // the VT100 character, what the terminal is sent for it
  for (std::size_t i = 0; i + 1 < acs.size(); i += 2) sent[acs[i]] = acs[i + 1];
  for (const auto& [code, wanted] : LineDrawingOf()) {
    for (const char* vt100 = wanted; *vt100 != '\0'; ++vt100) {
      const auto found = sent.find(*vt100);
      if (found == sent.end()) continue;
      bytes_[code].assign(1, found->second);
      line_drawing_.set(code);
      break;
    }
  }
  if (line_drawing_.any()) {
    on_ = on;
    off_ = off;
  }
}

CharacterSet ChosenCharacterSet(CharacterSetChoice choice) {
  if (choice == CharacterSetChoice::kUtf8) return CharacterSet::kUtf8;
  if (choice == CharacterSetChoice::kCp437) return CharacterSet::kCp437;
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? CharacterSet::kUtf8
                                                         : CharacterSet::kLineDrawing;
}

}  // namespace kvl
