// Colour tiers and pairs: every PC colour combination gets its own pair within the terminal's
// range, and the 8-colour tier keeps pair 0 for light grey on black.
#include "terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kvl {
namespace {

TEST(TerminalColours, TierByColoursAndPairs) {
  struct Case {
    int colours, pairs;
    ColourTier tier;
  };
  const Case cases[] = {
      {256, 65536, ColourTier::k256}, {16, 256, ColourTier::k16}, {8, 64, ColourTier::k8},
      {256, 64, ColourTier::k8},      {0, 0, ColourTier::kNone},  {2, 2, ColourTier::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(TierFor(c.colours, c.pairs), c.tier) << c.colours;
}

TEST(TerminalColours, PairsAreDistinctAndInRange) {
  struct Case {
    ColourTier tier;
    int foregrounds;
    int pair_limit;
  };
  for (const Case& c : {Case{ColourTier::k256, 16, 129}, Case{ColourTier::k16, 16, 129},
                        Case{ColourTier::k8, 8, 64}}) {
    std::set<int> pairs;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < c.foregrounds; ++fg) {
        int pair = PairFor(c.tier, fg, bg);
        EXPECT_LT(pair, c.pair_limit);
        EXPECT_TRUE(pairs.insert(pair).second) << fg << " on " << bg;
      }
    }
  }
  EXPECT_EQ(PairFor(ColourTier::k8, 7, 0), 0);
  EXPECT_EQ(PairFor(ColourTier::k8, 15, 0), 0);  // bold light grey: same pair
}

TEST(TerminalColours, LooksPerTier) {
  struct Case {
    ColourTier tier;
    int fg, bg;
    CellLook look;
  };
  const Case cases[] = {
      {ColourTier::k256, 1, 0, {19, 16, false}},  {ColourTier::k256, 14, 7, {227, 248, false}},
      {ColourTier::k16, 1, 4, {4, 1, false}},     {ColourTier::k16, 9, 6, {12, 3, false}},
      {ColourTier::k8, 12, 1, {1, 4, true}},      {ColourTier::k8, 6, 3, {3, 6, false}},
      {ColourTier::kNone, 15, 0, {-1, -1, true}},
  };
  for (const Case& c : cases) {
    CellLook look = LookFor(c.tier, c.fg, c.bg);
    EXPECT_EQ(look.foreground, c.look.foreground) << c.fg << " on " << c.bg;
    EXPECT_EQ(look.background, c.look.background) << c.fg << " on " << c.bg;
    EXPECT_EQ(look.bold, c.look.bold) << c.fg << " on " << c.bg;
  }
}

}  // namespace
}  // namespace kvl
