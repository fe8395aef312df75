// How the 16 PC colours show on a terminal with 256, 16, 8 or no colours.
#pragma once

#include "console/screen.hpp"

namespace kvl {

enum class ColourTier { k256, k16, k8, kNone };

// Chooses by the terminal's COLORS and COLOR_PAIRS.
ColourTier TierFor(int colours, int pairs);

// A PC foreground (0-15) on a PC background (0-7) as terminal colour numbers, with bold
// standing in for the bright half where the terminal has only 8 colours, and reverse video
// for any background but black where it has no colours.
struct CellLook {
  short foreground = -1;  // -1: the terminal's default (no colours)
  short background = -1;
  bool bold = false;
  bool reverse = false;
};
CellLook LookFor(ColourTier tier, int foreground, int background);

// How a cell shows, a selected (reversed) one included. A selection is reverse video, which
// differs from the unselected look for every pair on every tier except where the foreground
// shows in the background's own colour (black on black): there a contrasting foreground is
// reversed instead, so the selection never vanishes.
CellLook ShownLook(ColourTier tier, const Cell& cell);

// The colour pair of that combination. Pair 0 is fixed as light grey on black, so with
// 8 colours the 64 combinations fit in 64 pairs by swapping black on black into grey's slot.
short PairFor(ColourTier tier, int foreground, int background);

}  // namespace kvl
