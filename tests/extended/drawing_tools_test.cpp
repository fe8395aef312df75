// The drawing tools of extended mode: the table of mirror twins, E's outline over the lines on
// the board, J and N's flips at the board's edges and around the player, and Y's mirror drawing
// with each way of writing; each one step for undo and redo.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "extended/box_lines.hpp"
#include "extended/mirror_twins.hpp"
#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

const std::string kEscape("\x1b");

// Keys that take the cursor to row, column without placing anything (draw mode off).
std::vector<std::string> At(int row, int column) {
  std::vector<std::string> keys = {kPageUp, kHome};
  keys.insert(keys.end(), static_cast<std::size_t>(row - 1), kDown);
  keys.insert(keys.end(), static_cast<std::size_t>(column - 1), kRight);
  return keys;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The fixed selection from one corner to the other.
std::vector<std::string> Select(int top, int left, int bottom, int right) {
  return At(top, left) + std::vector<std::string>{"m"} + At(bottom, right) +
         std::vector<std::string>{"m"};
}

int Code(const ExtendedSession& s, int row, int column) {
  return static_cast<int>(s.editor.CellChar[CellIndex(1, row, column)]);
}

// Codes of row from column to column, as "a b c".
std::string Codes(const ExtendedSession& s, int row, int from, int to) {
  std::string codes;
  for (int column = from; column <= to; ++column)
    codes += (codes.empty() ? "" : " ") + std::to_string(Code(s, row, column));
  return codes;
}

// The player's cell as the editor holds it once editing begins (drawn in the current colours).
const std::string kPlayer = "2/15/1/1";

// The pairs named for each flip, both ways; every glyph in one pair at most; a flip twice is
// no flip; the box lines' twins are the lines with their arms swapped across the flip.
TEST(MirrorTwins, PairBothWaysAndTurnTheBoxLinesAcrossTheFlip) {
  struct Named {
    Flip flip;
    std::uint8_t a, b;
  };
  const Named named[] = {
      {Flip::kLeftRight, 218, 191},  {Flip::kLeftRight, 195, 180}, {Flip::kLeftRight, 201, 187},
      {Flip::kLeftRight, 213, 184},  {Flip::kLeftRight, 214, 183}, {Flip::kLeftRight, 221, 222},
      {Flip::kLeftRight, 16, 17},    {Flip::kLeftRight, 26, 27},   {Flip::kLeftRight, '(', ')'},
      {Flip::kLeftRight, '[', ']'},  {Flip::kLeftRight, '{', '}'}, {Flip::kLeftRight, '<', '>'},
      {Flip::kLeftRight, '/', '\\'}, {Flip::kLeftRight, 174, 175}, {Flip::kLeftRight, 243, 242},
      {Flip::kTopBottom, 218, 192},  {Flip::kTopBottom, 194, 193}, {Flip::kTopBottom, 201, 200},
      {Flip::kTopBottom, 223, 220},  {Flip::kTopBottom, 30, 31},   {Flip::kTopBottom, 24, 25},
  };
  for (const Named& n : named) {
    EXPECT_EQ(Twin(n.flip, n.a), n.b) << int{n.a};
    EXPECT_EQ(Twin(n.flip, n.b), n.a) << int{n.b};
  }
  for (const Flip flip : {Flip::kLeftRight, Flip::kTopBottom}) {
    std::set<int> seen;
    for (const TwinPair& pair : TwinPairs(flip)) {
      EXPECT_TRUE(seen.insert(pair.a).second) << int{pair.a} << " in two pairs";
      EXPECT_TRUE(seen.insert(pair.b).second) << int{pair.b} << " in two pairs";
      EXPECT_NE(pair.a, pair.b);
    }
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      EXPECT_EQ(Twin(flip, Twin(flip, c)), c) << code;
      const Arms arms = ArmsOf(c);
      if (arms == Arms{}) continue;
      Arms turned = arms;
      const auto [one, other] = flip == Flip::kLeftRight ? std::pair{Arm::kLeft, Arm::kRight}
                                                         : std::pair{Arm::kUp, Arm::kDown};
      std::swap(turned[static_cast<std::size_t>(one)], turned[static_cast<std::size_t>(other)]);
      EXPECT_EQ(Twin(flip, c), BoxGlyph(turned)) << "box character " << code;
    }
  }
  // Without a twin a glyph stays.
  for (const std::uint8_t c : {std::uint8_t{'A'}, std::uint8_t{' '}, std::uint8_t{179}})
    EXPECT_EQ(Twin(Flip::kLeftRight, c), c);
  for (const std::uint8_t c : {std::uint8_t{'('}, std::uint8_t{196}, std::uint8_t{178}})
    EXPECT_EQ(Twin(Flip::kTopBottom, c), c);
}

// A single bar crossing the top edge and a double bar crossing the bottom edge of rows 5..8,
// columns 10..20, with a letter inside.
std::string LinedWorld() {
  return EditingWorld({{CellIndex(1, 5, 15), {179, 15, 1, 0}},
                       {CellIndex(1, 8, 12), {186, 15, 1, 0}},
                       {CellIndex(1, 6, 13), {'A', 4, 2, 0}}});
}

TEST(Outline, JoinsTheLinesOnTheBoardInEitherStyle) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // keys between the selection and E
    std::string top, side, bottom;    // rows 5, 6 and 8 at columns 10, 11, 15, 20 / 10..12
  };
  const Case cases[] = {
      {"single lines", {}, "218 196 197 191", "179 65 179", "192 196 215 217"},
      {"double while D draws double",
       {"d", "d"},
       "201 205 216 187",
       "186 65 186",
       "200 205 206 188"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtendedSession s(LinedWorld());
    s.Keys(Select(5, 10, 8, 20) + c.before + std::vector<std::string>{"e"});
    s.Run();
    EXPECT_EQ(std::to_string(Code(s, 5, 10)) + " " + std::to_string(Code(s, 5, 11)) + " " +
                  std::to_string(Code(s, 5, 15)) + " " + std::to_string(Code(s, 5, 20)),
              c.top);
    EXPECT_EQ(std::to_string(Code(s, 6, 10)) + " " + std::to_string(Code(s, 6, 13)) + " " +
                  std::to_string(Code(s, 6, 20)),
              c.side);
    EXPECT_EQ(std::to_string(Code(s, 8, 10)) + " " + std::to_string(Code(s, 8, 11)) + " " +
                  std::to_string(Code(s, 8, 12)) + " " + std::to_string(Code(s, 8, 20)),
              c.bottom);
    EXPECT_EQ(Codes(s, 7, 11, 19), Codes(s, 4, 11, 19));  // inside and outside: untouched
  }
}

TEST(Outline, OneRowOrColumnIsALineThePlayerStaysAndOneUndoTakesItAll) {
  ExtendedSession s;
  s.Keys(Select(3, 5, 3, 9) + std::vector<std::string>{"e"} + Select(10, 2, 13, 2) +
         std::vector<std::string>{"e"} + Select(18, 35, 22, 40) + std::vector<std::string>{"e"});
  s.Run();
  EXPECT_EQ(Codes(s, 3, 4, 10), "32 196 196 196 196 196 32");
  for (int row = 10; row <= 13; ++row) EXPECT_EQ(Code(s, row, 2), 179) << row;
  EXPECT_EQ(s.HeldCell(20, 40), kPlayer);  // on the outline's right edge
  EXPECT_EQ(Code(s, 19, 40), 179);
  EXPECT_EQ(Code(s, 21, 40), 179);

  ExtendedSession undone;
  undone.Keys(Select(3, 5, 3, 9) + std::vector<std::string>{"e", "u"});
  undone.Run();
  EXPECT_EQ(Codes(undone, 3, 4, 10), "32 32 32 32 32 32 32");
  ExtendedSession redone;
  redone.Keys(Select(3, 5, 3, 9) + std::vector<std::string>{"e", "u", "r"});
  redone.Run();
  EXPECT_EQ(Codes(redone, 3, 4, 10), "32 196 196 196 196 196 32");
}

// Row 3 from column 1: ( ► ┌ A in colours of their own; column 59 holds a ▌.
std::string FlipWorld() {
  return EditingWorld({{CellIndex(1, 3, 1), {'(', 1, 0, 0}},
                       {CellIndex(1, 3, 2), {16, 2, 0, 0}},
                       {CellIndex(1, 3, 3), {218, 3, 0, 0}},
                       {CellIndex(1, 3, 4), {'A', 4, 0, 0}},
                       {CellIndex(1, 3, 59), {221, 5, 0, 0}},
                       {CellIndex(1, 1, 5), {223, 6, 0, 0}},
                       {CellIndex(1, 2, 5), {218, 7, 0, 0}}});
}

TEST(Flip, MirrorsInPlaceAtTheEdgesWithTwinsAndColours) {
  ExtendedSession left_right(FlipWorld());
  left_right.Keys(Select(3, 1, 3, 4) + std::vector<std::string>{"j"});
  left_right.Run();
  EXPECT_EQ(Codes(left_right, 3, 1, 4), "65 191 17 41");
  EXPECT_EQ(left_right.HeldCell(3, 1), "65/4/0/0");
  EXPECT_EQ(left_right.HeldCell(3, 4), "41/1/0/0");

  ExtendedSession whole_row(FlipWorld());
  whole_row.Keys(Select(3, 1, 3, 59) + std::vector<std::string>{"J"});
  whole_row.Run();
  EXPECT_EQ(Codes(whole_row, 3, 56, 59), "65 191 17 41");
  EXPECT_EQ(whole_row.HeldCell(3, 1), "222/5/0/0");

  ExtendedSession top_bottom(FlipWorld());
  top_bottom.Keys(Select(1, 5, 3, 5) + std::vector<std::string>{"n"});
  top_bottom.Run();
  EXPECT_EQ(Code(top_bottom, 1, 5), 32);
  EXPECT_EQ(Code(top_bottom, 2, 5), 192);
  EXPECT_EQ(top_bottom.HeldCell(3, 5), "220/6/0/0");
}

TEST(Flip, JThenNIsAHalfTurn) {
  // Rows 1..2, columns 1..4: ( ► ┌ A over ▀ ┌ ... as FlipWorld has them, blanks elsewhere.
  const std::string world = FlipWorld();
  ExtendedSession before(world);
  before.Run();
  ExtendedSession turned(world);
  turned.Keys(Select(1, 1, 3, 5) + std::vector<std::string>{"j", "n"});
  turned.Run();
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 5; ++column) {
      const auto from = static_cast<std::uint8_t>(Code(before, 4 - row, 6 - column));
      EXPECT_EQ(Code(turned, row, column), Twin(Flip::kTopBottom, Twin(Flip::kLeftRight, from)))
          << row << "," << column;
    }
  }
}

TEST(Flip, ThePlayerStaysAndEachFlipIsOneStep) {
  // Row 20, the player at column 40: b at 39, d at 41, e at 42.
  const std::string world = EditingWorld({{CellIndex(1, 20, 39), {'b', 4, 0, 0}},
                                          {CellIndex(1, 20, 41), {'d', 4, 0, 0}},
                                          {CellIndex(1, 20, 42), {'e', 4, 0, 0}}});
  ExtendedSession s(world);
  s.Keys(Select(20, 39, 20, 42) + std::vector<std::string>{"j"});
  s.Run();
  // e lands on 39; d would land on the player and is dropped; where the player's cell would
  // land, a blank; b lands on 42.
  EXPECT_EQ(Codes(s, 20, 39, 42), "101 2 32 98");
  EXPECT_EQ(s.HeldCell(20, 40), kPlayer);

  for (const char* flip : {"j", "n"}) {
    ExtendedSession undone(FlipWorld());
    undone.Keys(Select(1, 1, 3, 5) + std::vector<std::string>{flip, "u"});
    undone.Run();
    ExtendedSession plain(FlipWorld());
    plain.Keys(Select(1, 1, 3, 5));
    plain.Run();
    EXPECT_EQ(Codes(undone, 3, 1, 5) + "|" + Codes(undone, 1, 1, 5),
              Codes(plain, 3, 1, 5) + "|" + Codes(plain, 1, 1, 5))
        << flip;
    ExtendedSession redone(FlipWorld());
    redone.Keys(Select(1, 1, 3, 5) + std::vector<std::string>{flip, "u", "r"});
    redone.Run();
    ExtendedSession flipped(FlipWorld());
    flipped.Keys(Select(1, 1, 3, 5) + std::vector<std::string>{flip});
    flipped.Run();
    EXPECT_EQ(Codes(redone, 3, 1, 5), Codes(flipped, 3, 1, 5)) << flip;
  }
}

// The current item ► (code 16), taken from the chart.
const std::vector<std::string> kPointerItem = {"a", kHome, kDown, "\r"};

const std::string kPress = MouseKeyText({MouseReport::kPress, MouseReport::kLeft, 14, 5});
const std::string kDrag = MouseKeyText({MouseReport::kDrag, MouseReport::kLeft, 14, 8});
const std::string kRelease = MouseKeyText({MouseReport::kRelease, MouseReport::kLeft, 14, 8});

struct MirrorCase {
  const char* name;
  std::vector<std::string> keys;  // after Y
  int row, from, to;              // the cells written
  std::string written;            // their codes
  std::string mirrored;           // the codes at 60 - c, from 60 - from down to 60 - to
};

TEST(Mirror, EveryWayOfWritingIsMirroredWithTwinsInOneStep) {
  const MirrorCase cases[] = {
      {"space", kPointerItem + At(12, 10) + std::vector<std::string>{" "}, 12, 10, 10, "16", "17"},
      {"a draw-mode stroke",
       kPointerItem + At(4, 5) + std::vector<std::string>{"\t", kRight, kRight, "\t"}, 4, 5, 7,
       "16 16 16", "17 17 17"},
      {"a line stroke with a corner",
       At(6, 5) + std::vector<std::string>{"d", kRight, kDown, "d", "d"}, 6, 5, 6, "196 191",
       "196 218"},
      {"text mode", At(8, 10) + std::vector<std::string>{"t", "(", "/", "A", kEscape}, 8, 10, 12,
       "40 47 65", "41 92 65"},
      {"the mouse", kPointerItem + std::vector<std::string>{kPress, kDrag, kRelease}, 14, 5, 8,
       "16 16 16 16", "17 17 17 17"},
      {"a fill", kPointerItem + Select(2, 3, 2, 4) + std::vector<std::string>{"l"}, 2, 3, 4,
       "16 16", "17 17"},
      {"a write on the right side", At(5, 50) + std::vector<std::string>{"t", "<", kEscape}, 5, 50,
       50, "60", "62"},
      {"column 30 is its own mirror", At(9, 30) + std::vector<std::string>{"t", "(", kEscape}, 9,
       30, 30, "40", "40"},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExtendedSession s;
    s.Keys(std::vector<std::string>{"y"} + c.keys);
    s.Run();
    EXPECT_EQ(Codes(s, c.row, c.from, c.to), c.written);
    std::string mirrored;
    for (int column = c.from; column <= c.to; ++column)
      mirrored += (mirrored.empty() ? "" : " ") + std::to_string(Code(s, c.row, 60 - column));
    EXPECT_EQ(mirrored, c.mirrored);
    EXPECT_EQ(s.HeldCell(c.row, 60 - c.from).substr(s.HeldCell(c.row, 60 - c.from).find('/')),
              s.HeldCell(c.row, c.from).substr(s.HeldCell(c.row, c.from).find('/')))
        << "the colours go over too";
    EXPECT_EQ(s.InfoLine().substr(s.InfoLine().size() - 6), "Mirror");

    // One undo takes the write and its mirror; one redo brings both back.
    ExtendedSession undone;
    undone.Keys(std::vector<std::string>{"y"} + c.keys + std::vector<std::string>{"u"});
    undone.Run();
    EXPECT_EQ(Code(undone, c.row, 60 - c.from), 32);
    EXPECT_EQ(Code(undone, c.row, c.from), 32);
    ExtendedSession redone;
    redone.Keys(std::vector<std::string>{"y"} + c.keys + std::vector<std::string>{"u", "r"});
    redone.Run();
    EXPECT_EQ(Codes(redone, c.row, c.from, c.to), c.written);
    EXPECT_EQ(Code(redone, c.row, 60 - c.to), Code(s, c.row, 60 - c.to));
  }
}

TEST(Mirror, ThePlayerIsNeverWrittenNorMirroredAndYAgainEndsIt) {
  ExtendedSession s;
  // (20, 20) mirrors onto the player at (20, 40); Z moves the player, which is no drawing.
  s.Keys(std::vector<std::string>{"y"} + At(20, 20) + std::vector<std::string>{" "} + At(5, 10) +
         std::vector<std::string>{"z"} + At(6, 10) + std::vector<std::string>{"y", " "});
  s.Run();
  EXPECT_EQ(Code(s, 20, 20), 178);
  EXPECT_EQ(s.HeldCell(20, 40), "32/15/0/0");  // the player left it for row 5
  EXPECT_EQ(Code(s, 5, 10), 2);
  EXPECT_EQ(Code(s, 5, 50), 32);
  EXPECT_EQ(Code(s, 6, 10), 178);
  EXPECT_EQ(Code(s, 6, 50), 32);  // mirror drawing off again
  EXPECT_EQ(s.InfoLine().substr(s.InfoLine().size() - 6), "H help");

  ExtendedSession stays;
  stays.Keys(std::vector<std::string>{"y"} + At(20, 20) + std::vector<std::string>{" "});
  stays.Run();
  EXPECT_EQ(stays.HeldCell(20, 40), kPlayer);
}

}  // namespace
}  // namespace kvl::test
