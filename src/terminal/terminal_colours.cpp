// The colour tiers: nearest palette entries for the PC colours, and the colour pairs.
#include "terminal/terminal_colours.hpp"

#include <curses.h>

namespace kvl {
namespace {

struct Tone {
  short xterm256;  // nearest entry of the standard xterm palette to the VGA colour
  short ansi16;
};

constexpr Tone kTones[16] = {
    {16, 0},  {19, 4},  {34, 2},  {37, 6},  {124, 1}, {127, 5},  {130, 3},  {248, 7},
    {240, 8}, {63, 12}, {83, 10}, {87, 14}, {203, 9}, {207, 13}, {227, 11}, {231, 15},
};

constexpr int kPcColours = 16;
constexpr int kBackgrounds = 8;
constexpr int kPairsFullTier = 1 + kPcColours * kBackgrounds;
constexpr int kPairsEightTier = 64;

}  // namespace

ColourTier TierFor(int colours, int pairs) {
  if (colours >= 256 && pairs >= kPairsFullTier) return ColourTier::k256;
  if (colours >= 16 && pairs >= kPairsFullTier) return ColourTier::k16;
  if (colours >= 8 && pairs >= kPairsEightTier) return ColourTier::k8;
  return ColourTier::kNone;
}

CellLook LookFor(ColourTier tier, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  switch (tier) {
    case ColourTier::k256:
      return {kTones[foreground].xterm256, kTones[background].xterm256, false};
    case ColourTier::k16:
      return {kTones[foreground].ansi16, kTones[background].ansi16, false};
    case ColourTier::k8:
      return {static_cast<short>(kTones[foreground & 7].ansi16), kTones[background].ansi16,
              foreground >= 8};
    case ColourTier::kNone:
      break;
  }
  return {-1, -1, foreground >= 8};
}

short PairFor(ColourTier tier, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  switch (tier) {
    case ColourTier::k256:
    case ColourTier::k16:
      return static_cast<short>(1 + foreground + kPcColours * background);
    case ColourTier::k8: {
      int n = (foreground & 7) + 8 * background;
      constexpr int kGreyOnBlack = 7;
      if (n == kGreyOnBlack) return 0;
      if (n == 0) return kGreyOnBlack;
      return static_cast<short>(n);
    }
    case ColourTier::kNone:
      break;
  }
  return 0;
}

void InitColourPairs(ColourTier tier) {
  if (tier == ColourTier::kNone) return;
  // Pair 0 is the terminal's default colours unless told otherwise; the 8-colour tier uses
  // it for light grey on black.
  if (tier == ColourTier::k8) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  const int foregrounds = tier == ColourTier::k8 ? 8 : kPcColours;
  for (int bg = 0; bg < kBackgrounds; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      short pair = PairFor(tier, fg, bg);
      if (pair == 0) continue;
      CellLook look = LookFor(tier, fg, bg);
      init_pair(pair, look.foreground, look.background);
    }
  }
}

}  // namespace kvl
