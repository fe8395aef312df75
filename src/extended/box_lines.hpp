// Box lines of code page 437: which neighbours a box character joins (left, right, up, down),
// each by a single or double line, and the character for a set of joins. Code page 437 has a
// character for every set whose two horizontal arms share one style and whose two vertical
// arms share one style, corners, tees and crossings of mixed styles included.
#pragma once

#include <array>
#include <cstdint>

namespace kvl {

enum class Arm { kLeft, kRight, kUp, kDown };

// The style of each arm: 0 none, 1 single, 2 double; indexed by Arm.
using Arms = std::array<std::uint8_t, 4>;

// The joins a character makes; none for a character that is no box line.
Arms ArmsOf(std::uint8_t code);

// The joins with one more arm of style; where the two arms of an axis then differ, the new
// style wins for both, so that the set has its character.
Arms Joined(Arms arms, Arm arm, std::uint8_t style);

// The character of a set of joins whose axes each have one style. A lone arm is drawn as the
// straight line of its axis; no arms as a blank.
std::uint8_t BoxGlyph(Arms arms);

}  // namespace kvl
