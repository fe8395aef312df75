// Colour tiers and pairs: every PC colour combination gets its own pair within the terminal's
// range, and the 8-colour tier keeps pair 0 for light grey on black.
#include "terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

// What the eye gets of a cell: the colour its glyph shows in and the colour around it. Without
// colours, the terminal's default foreground (light) and background (dark) stand for them.
struct Seen {
  int glyph, around;
};

Seen SeenOf(const CellLook& look, ColourTier tier) {
  constexpr int kLight = -2, kDark = -1;
  const int fg = tier == ColourTier::kNone ? kLight : look.foreground;
  const int bg = tier == ColourTier::kNone ? kDark : look.background;
  return look.reverse ? Seen{bg, fg} : Seen{fg, bg};
}

// A selection shows on every cell: a selected blank shows another colour than the unselected
// one, and a selected glyph stays readable. Bold is no help here, as many terminals show it in
// the same colour. Unselected cells look as they always did, and a selection is plain reverse
// video wherever that shows.
TEST(TerminalColours, ASelectionShowsForEveryPairOnEveryTier) {
  for (ColourTier tier : {ColourTier::k256, ColourTier::k16, ColourTier::k8, ColourTier::kNone}) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 16; ++bg) {
        Cell cell{'A', static_cast<std::uint8_t>(fg), false, static_cast<std::uint8_t>(bg)};
        const CellLook plain = ShownLook(tier, cell);
        cell.reversed = true;
        const CellLook selected = ShownLook(tier, cell);
        const Seen before = SeenOf(plain, tier), after = SeenOf(selected, tier);
        const std::string pair = std::to_string(fg) + " on " + std::to_string(bg) + ", tier " +
                                 std::to_string(static_cast<int>(tier));
        EXPECT_NE(after.around, before.around) << pair;
        EXPECT_NE(after.glyph, after.around) << pair;

        const CellLook colours = LookFor(tier, fg, bg);
        EXPECT_EQ(plain.foreground, colours.foreground) << pair;
        EXPECT_EQ(plain.background, colours.background) << pair;
        EXPECT_EQ(plain.bold, colours.bold) << pair;
        EXPECT_EQ(plain.reverse, tier == ColourTier::kNone && bg % 8 != 0) << pair;
        EXPECT_NE(selected.reverse, plain.reverse) << pair;
        if (before.glyph != before.around) {
          EXPECT_EQ(selected.foreground, plain.foreground) << pair;
          EXPECT_EQ(selected.background, plain.background) << pair;
        }
      }
    }
  }
  // Black on black, as on a blank board: selected, a light grey cell; light grey on light grey
  // becomes black.
  const Cell blank{' ', 0, false, 0, true}, grey{' ', 7, false, 7, true};
  EXPECT_EQ(SeenOf(ShownLook(ColourTier::k256, blank), ColourTier::k256).around, 248);
  EXPECT_EQ(SeenOf(ShownLook(ColourTier::k16, grey), ColourTier::k16).around, 0);
  EXPECT_EQ(SeenOf(ShownLook(ColourTier::k8, {' ', 12, false, 4, true}), ColourTier::k8).around, 7);
}

}  // namespace
}  // namespace kvl
