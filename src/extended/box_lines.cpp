// The box characters by their joins; every other set of joins is drawn as the nearest of them.
#include "extended/box_lines.hpp"

#include <cstddef>

namespace kvl {
namespace {

struct BoxChar {
  std::uint8_t code;
  Arms arms;  // left, right, up, down
};

constexpr BoxChar kBoxChars[] = {
    {179, {0, 0, 1, 1}}, {180, {1, 0, 1, 1}}, {181, {2, 0, 1, 1}}, {182, {1, 0, 2, 2}},
    {183, {1, 0, 0, 2}}, {184, {2, 0, 0, 1}}, {185, {2, 0, 2, 2}}, {186, {0, 0, 2, 2}},
    {187, {2, 0, 0, 2}}, {188, {2, 0, 2, 0}}, {189, {1, 0, 2, 0}}, {190, {2, 0, 1, 0}},
    {191, {1, 0, 0, 1}}, {192, {0, 1, 1, 0}}, {193, {1, 1, 1, 0}}, {194, {1, 1, 0, 1}},
    {195, {0, 1, 1, 1}}, {196, {1, 1, 0, 0}}, {197, {1, 1, 1, 1}}, {198, {0, 2, 1, 1}},
    {199, {0, 1, 2, 2}}, {200, {0, 2, 2, 0}}, {201, {0, 2, 0, 2}}, {202, {2, 2, 2, 0}},
    {203, {2, 2, 0, 2}}, {204, {0, 2, 2, 2}}, {205, {2, 2, 0, 0}}, {206, {2, 2, 2, 2}},
    {207, {2, 2, 1, 0}}, {208, {1, 1, 2, 0}}, {209, {2, 2, 0, 1}}, {210, {1, 1, 0, 2}},
    {211, {0, 1, 2, 0}}, {212, {0, 2, 1, 0}}, {213, {0, 2, 0, 1}}, {214, {0, 1, 0, 2}},
    {215, {1, 1, 2, 2}}, {216, {2, 2, 1, 1}}, {217, {1, 0, 1, 0}}, {218, {0, 1, 0, 1}},
};

constexpr std::size_t kLeft = 0, kRight = 1, kUp = 2, kDown = 3;

// One axis's two arms made one style where both are there.
void OneStyle(std::uint8_t& a, std::uint8_t& b, std::uint8_t style) {
  if (a != 0 && b != 0 && a != b) a = b = style;
}

}  // namespace

Arms ArmsOf(std::uint8_t code) {
  for (const BoxChar& box : kBoxChars)
    if (box.code == code) return box.arms;
  return {};
}

Arms Joined(Arms arms, Arm arm, std::uint8_t style) {
  arms[static_cast<std::size_t>(arm)] = style;
  OneStyle(arms[kLeft], arms[kRight], style);
  OneStyle(arms[kUp], arms[kDown], style);
  return arms;
}

std::uint8_t BoxGlyph(Arms arms) {
  const bool horizontal = arms[kLeft] != 0 || arms[kRight] != 0;
  const bool vertical = arms[kUp] != 0 || arms[kDown] != 0;
  if (!horizontal && !vertical) return ' ';
  if (!vertical) arms[kLeft] = arms[kRight] = arms[kLeft] | arms[kRight];
  if (!horizontal) arms[kUp] = arms[kDown] = arms[kUp] | arms[kDown];
  for (const BoxChar& box : kBoxChars)
    if (box.arms == arms) return box.code;
  return ' ';  // not reached: every set of one style per axis has its character
}

}  // namespace kvl
