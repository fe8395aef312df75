// Colours given as red, green, blue or as a 256-colour index, taken to the nearest of the
// PC's 16 (the VGA palette).
#pragma once

namespace kvl::import {

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

struct PcColour {
  int pc;
  bool rounded;  // the colour was not exactly a PC one
};

// The PC colour nearest in red, green and blue: the least sum of squared differences, the
// lower PC number of two as near.
PcColour NearestPcColour(Rgb rgb);

// A 256-colour index past the 16 named ones. The index a terminal shows each PC colour by
// (16, 19, 34, ... as kvledit and kvlrender write them) is that colour exactly; any other is
// rounded from the standard xterm palette (a 6 x 6 x 6 cube, then 24 greys).
PcColour PcOfIndex(int index);

}  // namespace kvl::import
