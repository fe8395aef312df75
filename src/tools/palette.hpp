// The numbers of the tools' palettes: how many patterns and colours there are, which pattern
// stands for the last character placed, and where the blinking foregrounds begin.
#pragma once

namespace kvl {

inline constexpr int kPatternCount = 14;
inline constexpr int kLastCharPattern = 6;  // places whatever was placed last
inline constexpr int kColourCount = 16;
inline constexpr int kBlinkOffset = 16;  // a foreground of 16-31 is the colour 16 lower, blinking

}  // namespace kvl
