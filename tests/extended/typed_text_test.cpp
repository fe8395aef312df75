// Typed and pasted text from the terminal's bytes to the cells: every glyph a character can
// carry lands as its code, control keys keep their meaning, and a paste is cut at the board's
// edges as a block is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "console/port.hpp"
#include "support/editing_session.hpp"
#include "terminal/key_decoder.hpp"

namespace kvl::test {
namespace {

const std::string kPasteStart = "\x1b[200~";
const std::string kPasteEnd = "\x1b[201~";

// The keys the terminal port would give for bytes, each byte read at its own moment.
std::vector<std::string> Decoded(const std::string& bytes) {
  KeyDecoder decoder;
  double at = 0;
  for (const char c : bytes) decoder.Feed(static_cast<unsigned char>(c), at += 0.001);
  decoder.Advance(at + 5);
  std::vector<std::string> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

std::string Utf8Of(int code) {
  std::string out;
  AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  return out;
}

// Codes 1-31, 127 and 128-254: every glyph a character carries (255 is a no-break space).
std::vector<int> GlyphCodes() {
  std::vector<int> codes;
  for (int code = 1; code < 255; ++code) {
    if (code < 32 || code >= 127) codes.push_back(code);
  }
  return codes;
}

constexpr int kPerRow = 40;

// The codes laid out from row 1, column 1, kPerRow to a row.
void ExpectLaidOut(const EditingSession& s, const std::vector<int>& codes) {
  for (std::size_t n = 0; n < codes.size(); ++n) {
    const int row = 1 + static_cast<int>(n) / kPerRow, column = 1 + static_cast<int>(n) % kPerRow;
    EXPECT_EQ(s.editor.CellChar[CellIndex(1, row, column)], codes[n])
        << "code " << codes[n] << " at " << row << "," << column;
  }
}

// In text mode and in a paste, each glyph is its own code, those of control keys too (☺ ♥ ○ ♪
// ← → ⌂ among them), and 255 as well; Enter typed as the key still ends the line.
TEST(TypedText, EveryGlyphLandsAsItsCode) {
  std::vector<int> codes = GlyphCodes();
  codes.push_back(255);
  std::string typed = "t", pasted = kPasteStart;
  for (std::size_t n = 0; n < codes.size(); ++n) {
    if (n > 0 && n % kPerRow == 0) {
      typed += "\r";
      pasted += "\n";
    }
    typed += Utf8Of(codes[n]);
    pasted += Utf8Of(codes[n]);
  }
  pasted += kPasteEnd;

  ExtendedSession in_text_mode;
  in_text_mode.Keys({kHome, kPageUp}).Keys(Decoded(typed));
  in_text_mode.Run();
  ExpectLaidOut(in_text_mode, codes);
  EXPECT_NE(in_text_mode.InfoLine().find("Text"), std::string::npos) << in_text_mode.InfoLine();

  ExtendedSession in_a_paste;
  in_a_paste.Keys({kHome, kPageUp}).Keys(Decoded(pasted));
  in_a_paste.Run();
  ExpectLaidOut(in_a_paste, codes);
}

// A control key pressed as one keeps its meaning in text mode; elsewhere, and in the plain
// editor, a typed glyph is the key of its code, as an Alt+keypad code is on a PC.
TEST(TypedText, ControlKeysKeepTheirMeaning) {
  struct Case {
    const char* name;
    std::string bytes;  // after T, typed at row 12, column 30 over the marked 'A'
    const char* cells;  // row 12, columns 30 to 32
    bool text_mode_after;
    float draw_mode_after;
  };
  const Case cases[] = {
      {"a glyph, then Enter", Utf8Of(13) + "\r" + Utf8Of(9), "13 32 32 ", true, 0},
      {"Backspace", "ab\x7f", "97 32 32 ", true, 0},
      {"Tab leaves and turns draw mode on", "x\t", "120 178 32 ", false, 1},
      {"Ctrl+Z leaves and undoes the typing", "xy\x1a", "65 32 32 ", false, 0},
      {"Escape leaves", "x\x1b", "120 32 32 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtendedSession session;
    session.Keys(Decoded("t" + c.bytes));
    session.Run();
    std::string cells;
    for (int column = 30; column <= 32; ++column)
      cells +=
          std::to_string(static_cast<int>(session.editor.CellChar[CellIndex(1, 12, column)])) + " ";
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(session.extended.state().key_state == KeyState::kText, c.text_mode_after);
    EXPECT_EQ(session.editor.DrawMode, c.draw_mode_after);
  }

  // Outside text mode a typed ○ is Tab: draw mode on, the item placed.
  ExtendedSession editing;
  editing.Keys(Decoded(Utf8Of(9)));
  editing.Run();
  EXPECT_EQ(editing.editor.DrawMode, 1);
  EditingSession plain_tab;
  for (const std::string& key : Decoded(Utf8Of(9))) plain_tab.Press({key});
  plain_tab.Run();
  EXPECT_EQ(plain_tab.editor.DrawMode, 1);
  EXPECT_EQ(plain_tab.HeldCell(12, 30), "178/15/1/0");
}

struct PasteCase {
  const char* name;
  std::vector<std::string> keys;  // to where the paste begins
  std::string text;               // pasted, with \n line ends
  int row, column;                // a cell to look at
  std::string cells;              // the codes from there to the right, as text
  int cut;                        // characters the info line says were cut
  int cursor_row, cursor_column;
};

std::vector<std::string> Times(const std::string& key, int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), key);
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// At every edge and corner a paste is cut as G cuts a block: nothing piles up on the last row
// or column, and the info line counts what was cut.
TEST(Paste, IsCutAtTheBoardsEdges) {
  const std::vector<std::string> row21 = Then({kPageDown}, Times(kUp, 2));
  const std::vector<std::string> column51 = Then({kEnd}, Times(kLeft, 8));
  const std::vector<std::string> column53 = Then({kEnd}, Times(kLeft, 6));
  const PasteCase cases[] = {
      {"five lines at row 21", row21, "1\n2\n3\n4\n5", 21, 30, "1", 2, 23, 30},
      {"the last row kept", row21, "1\n2\n3\n4\n5", 23, 30, "3", 2, 23, 30},
      {"a line longer than the room", column51, "The quick brown fox jumps!", 12, 51, "The quick",
       17, 12, 59},
      {"bottom right corner", Then({kPageDown, kEnd}, Times(kLeft, 1)), "abc\ndef", 23, 58, "ab", 4,
       23, 58},
      {"top left corner", {kPageUp, kHome}, "xy\nz", 1, 1, "xy", 0, 2, 2},
      {"top right corner", {kPageUp, kEnd}, "ab\ncd", 2, 59, "c", 2, 2, 59},
      {"a tab past the edge", column53, "ab\tc\nd", 12, 53, "ab", 1, 13, 54},
      {"a tab to the last column", column51, "ab\tc", 12, 51, "ab      c", 0, 12, 59},
      {"line ends after the last row", Then({kPageDown}, {}), "a\n\n\nb\nc", 23, 30, "a", 2, 23,
       30},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExtendedSession session;
    session.Keys(c.keys).Keys(Decoded(kPasteStart + c.text + kPasteEnd));
    session.Run();
    std::string cells;
    for (std::size_t n = 0; n < c.cells.size(); ++n)
      cells += static_cast<char>(
          session.editor.CellChar[CellIndex(1, c.row, c.column + static_cast<int>(n))]);
    EXPECT_EQ(cells, c.cells);
    // The cell after the text is untouched: nothing piled into the edge.
    if (c.column + static_cast<int>(c.cells.size()) <= kBoardColumns) {
      EXPECT_EQ(
          session.editor.CellChar[CellIndex(1, c.row, c.column + static_cast<int>(c.cells.size()))],
          c.row == kMarkRow && c.column + static_cast<int>(c.cells.size()) == kMarkColumn ? 'A'
                                                                                          : ' ');
    }
    const std::string info = session.InfoLine();
    if (c.cut > 0) {
      EXPECT_NE(info.find(std::to_string(c.cut) + (c.cut == 1 ? " character " : " characters ")),
                std::string::npos)
          << info;
    } else {
      EXPECT_EQ(info.find(" cut "), std::string::npos) << info;
    }
    EXPECT_EQ(session.editor.CursorRow, c.cursor_row);
    EXPECT_EQ(session.editor.CursorColumn, c.cursor_column);
  }
}

// A tab moves to its stop without writing: the art it passes stays.
TEST(Paste, ATabWritesNothing) {
  ExtendedSession session;
  session.Keys({kLeft, kLeft}).Keys(Decoded(kPasteStart + "x\ty" + kPasteEnd));
  session.Run();
  EXPECT_EQ(session.HeldCell(12, 28), "120/15/1/0");
  EXPECT_EQ(session.HeldCell(kMarkRow, kMarkColumn), "65/4/2/0");  // passed by the tab
  EXPECT_EQ(session.HeldCell(12, 36), "121/15/1/0");
}

// The player's cell keeps the player, and the rest of the line keeps its columns.
TEST(Paste, LeavesThePlayersCellAndKeepsColumns) {
  ExtendedSession session;
  session
      .Keys(Then(Then({kPageDown}, Times(kUp, 3)), Times(kRight, 8)))  // row 20, column 38
      .Keys(Decoded(kPasteStart + "abcd" + kPasteEnd));
  session.Run();
  EXPECT_EQ(session.HeldCell(kPlayerRow, 38), "97/15/1/0");
  EXPECT_EQ(session.HeldCell(kPlayerRow, 39), "98/15/1/0");
  EXPECT_EQ(session.HeldCell(kPlayerRow, kPlayerColumn), "2/15/1/1");
  EXPECT_EQ(session.HeldCell(kPlayerRow, 41), "100/15/1/0");
}

}  // namespace
}  // namespace kvl::test
