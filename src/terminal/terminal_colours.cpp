// The colour tiers: nearest palette entries for the PC colours, and the colour pairs.
#include "terminal/terminal_colours.hpp"

#include "console/coloured_text.hpp"

namespace kvl {
namespace {

// The nearest entry of the standard xterm palette to each VGA colour.
constexpr short kXterm256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};

short Ansi16(int pc) {
  return static_cast<short>(AnsiColour(pc));
}

constexpr int kPcColours = 16;
constexpr int kBackgrounds = 8;
// PairFor numbers its full-tier pairs from 1, leaving pair 0 aside; the highest, 15 on 7, is 1 +
// 15 + 16 * 7 = 128, so 129 pairs must exist.
constexpr int kPairsFullTier = 1 + kPcColours * kBackgrounds;
constexpr int kPairsEightTier = 64;

}  // namespace

// Both limits must hold for a tier, so 256 colours with only 64 pairs give k8.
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
      return {kXterm256[foreground], kXterm256[background], false};
    case ColourTier::k16:
      return {Ansi16(foreground), Ansi16(background), false};
    case ColourTier::k8:
      // Foreground 12 becomes colour 4 with bold.
      return {Ansi16(foreground & 7), Ansi16(background), foreground >= 8};
    case ColourTier::kNone:
      break;
  }
  return {-1, -1, foreground >= 8, background != 0};
}

CellLook ShownLook(ColourTier tier, const Cell& cell) {
  CellLook look = LookFor(tier, cell.foreground, cell.background);
  if (!cell.reversed) return look;
  // Compares terminal numbers, not PC ones: with 8 colours, 8 on 0 also matches, since only bold
  // tells it from 0 on 0.
  if (tier != ColourTier::kNone && look.foreground == look.background) {
    // Light grey on the dark backgrounds, black on the light ones (green, cyan, light grey).
    static constexpr int kContrast[8] = {7, 7, 0, 0, 7, 7, 7, 0};
    look = LookFor(tier, kContrast[cell.background & 7], cell.background);
  }
  // Toggled rather than set: without colours a non-black background is already reversed, so
  // selecting such a cell shows it unreversed.
  look.reverse = !look.reverse;
  return look;
}

short PairFor(ColourTier tier, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  switch (tier) {
    case ColourTier::k256:
    case ColourTier::k16:
      // For example, 7 on 1 is pair 1 + 7 + 16 = 24.
      return static_cast<short>(1 + foreground + kPcColours * background);
    case ColourTier::k8: {
      // The bright bit is dropped here, so 12 on 1 shares pair 12 with 4 on 1, and LookFor's bold
      // keeps them apart.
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

}  // namespace kvl
