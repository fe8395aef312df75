// The twins by flip. The box characters are paired by their joins (left and right arms
// swapped, or up and down); those symmetric across the flip (│ ─ ┼ ┬ for a left-right flip)
// have no twin.
#include "extended/mirror_twins.hpp"

namespace kvl {
namespace {

constexpr TwinPair kLeftRight[] = {
    // Box lines, single, double and mixed: ┤├ ╡╞ ╢╟ ╖╓ ╕╒ ╣╠ ╗╔ ╝╚ ╜╙ ╛╘ ┐┌ └┘.
    {180, 195}, {181, 198}, {182, 199}, {183, 214}, {184, 213},  {185, 204}, {187, 201},
    {188, 200}, {189, 211}, {190, 212}, {191, 218}, {192, 217},  {221, 222},  // ▌▐
    {16, 17},                                                                 // ►◄
    {26, 27},                                                                 // →←
    {'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}, {'/', '\\'}, {174, 175},  // «»
    {242, 243},                                                               // ≥≤
    {169, 170},                                                               // ⌐¬
};

constexpr TwinPair kTopBottom[] = {
    // Box lines: ┐┘ ┌└ ┬┴ ╖╜ ╕╛ ╗╝ ╔╚ ╦╩ ╤╧ ╥╨ ╓╙ ╒╘.
    {191, 217}, {218, 192}, {194, 193}, {183, 189}, {184, 190}, {187, 188}, {201, 200},
    {203, 202}, {209, 207}, {210, 208}, {214, 211}, {213, 212}, {223, 220},  // ▀▄
    {30, 31},                                                                // ▲▼
    {24, 25},                                                                // ↑↓
    {244, 245},                                                              // ⌠⌡
};

}  // namespace

std::span<const TwinPair> TwinPairs(Flip flip) {
  if (flip == Flip::kLeftRight) return kLeftRight;
  return kTopBottom;
}

std::uint8_t Twin(Flip flip, std::uint8_t code) {
  for (const TwinPair& pair : TwinPairs(flip)) {
    if (pair.a == code) return pair.b;
    if (pair.b == code) return pair.a;
  }
  return code;
}

}  // namespace kvl
