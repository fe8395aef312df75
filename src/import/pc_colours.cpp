// The VGA palette, the xterm palette past its first 16 colours, and the nearest of the former.
#include "import/pc_colours.hpp"

#include <algorithm>
#include <array>
#include <climits>

namespace kvl::import {
namespace {

// In PC order.
constexpr std::array<Rgb, 16> kVga = {{{0, 0, 0},
                                       {0, 0, 170},
                                       {0, 170, 0},
                                       {0, 170, 170},
                                       {170, 0, 0},
                                       {170, 0, 170},
                                       {170, 85, 0},
                                       {170, 170, 170},
                                       {85, 85, 85},
                                       {85, 85, 255},
                                       {85, 255, 85},
                                       {85, 255, 255},
                                       {255, 85, 85},
                                       {255, 85, 255},
                                       {255, 255, 85},
                                       {255, 255, 255}}};

// The position in this table is the PC colour number, so 19 at position 1 means PC colour 1. The
// table is needed for exactness: the xterm palette has 0,0,175 at 19, which would count as rounded
// against the VGA 0,0,170.
constexpr std::array<int, 16> kPcIndex = {16,  19, 34, 37, 124, 127, 130, 248,
                                          240, 63, 83, 87, 203, 207, 227, 231};

// Takes 16 to 255 only, which the clamp in PcOfIndex ensures. Index 124 is cube 108, so steps 3,
// 0, 0 and the colour 175,0,0; index 232 is grey 8 and 255 is grey 238.
Rgb XtermColour(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  constexpr int kSteps[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kSteps[cube / 36], kSteps[cube / 6 % 6], kSteps[cube % 6]};
}

}  // namespace

PcColour NearestPcColour(Rgb rgb) {
  // Art repeats its colours cell after cell: the last answers are kept, by colour.
  struct Kept {
    // No colour has this key, as real keys run from 0 to 0xFFFFFF, so an unused slot never
    // matches.
    int key = -1;
    PcColour colour{};
  };
  // Each thread has its own answers, so no lock is needed.
  static thread_local std::array<Kept, 64> kept;
  const int key = (rgb.red & 255) << 16 | (rgb.green & 255) << 8 | (rgb.blue & 255);
  // The shifts fold the higher bits into the 6 that pick one of 64 slots. Colours that share a
  // slot replace each other; the full key is compared, so a clash costs only a new search.
  Kept& slot = kept[static_cast<std::size_t>((key ^ key >> 7 ^ key >> 15) & 63)];
  if (slot.key == key) return slot.colour;
  int best = 0;
  int best_distance = INT_MAX;
  for (int pc = 0; pc < 16; ++pc) {
    const Rgb& c = kVga[static_cast<std::size_t>(pc)];
    const int distance = (c.red - rgb.red) * (c.red - rgb.red) +
                         (c.green - rgb.green) * (c.green - rgb.green) +
                         (c.blue - rgb.blue) * (c.blue - rgb.blue);
    // The strict comparison keeps the lower PC number when two are equally near.
    if (distance < best_distance) {
      best = pc;
      best_distance = distance;
    }
  }
  slot = {key, {best, best_distance != 0}};
  return slot.colour;
}

PcColour PcOfIndex(int index) {
  const auto* named = std::find(kPcIndex.begin(), kPcIndex.end(), index);
  if (named != kPcIndex.end()) return {static_cast<int>(named - kPcIndex.begin()), false};
  return NearestPcColour(XtermColour(std::clamp(index, 16, 255)));
}

}  // namespace kvl::import
