// Terminal bytes as PC key texts: one key for each terminal key, or none.
#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/port.hpp"

namespace kvl {
namespace {

using Keys = std::vector<std::string>;

std::string E(int scan) {
  return ExtendedKey(static_cast<unsigned char>(scan));
}

// All bytes at once, then long enough a wait for anything unfinished to end.
Keys Decode(KeyDecoder& decoder, const std::string& bytes, double at = 0) {
  for (char c : bytes) decoder.Feed(static_cast<unsigned char>(c), at);
  decoder.Advance(at + 1);
  Keys keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

Keys Decode(const std::string& bytes) {
  KeyDecoder decoder;
  return Decode(decoder, bytes);
}

struct Case {
  std::string bytes;
  Keys keys;
};

void CheckAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string shown;
    for (char b : c.bytes) shown += (b == 27 ? std::string("ESC") : std::string(1, b)) + " ";
    EXPECT_EQ(Decode(c.bytes), c.keys) << shown;
  }
}

TEST(KeyDecoder, TypedCharactersAndEditingKeys) {
  CheckAll({
      {"aQ ~", {"a", "Q", " ", "~"}},
      {"\t\r", {"\t", "\r"}},
      {"\n", {"\r"}},  // a bare line feed is Enter too
      {"\x7f\b", {"\b", "\b"}},
      {"\x03", {"\x03"}},      // Ctrl-C is a key, not a signal
      {"\x1b", {"\x1b"}},      // a lone Escape, once the delay has passed
      {"\xC3\xA9", {"\x82"}},  // a typed e-acute is code 130
      // A glyph whose code is a control key's is that glyph, never the key: ☺ ○ ♪ ⌂.
      {"\xE2\x96\x91\xE2\x98\xBA", {"\xB0", TypedKeyText(1)}},
      {"\xE2\x97\x8B\xE2\x99\xAA\xE2\x8C\x82",
       {TypedKeyText(9), TypedKeyText(13), TypedKeyText(127)}},
      // No PC text: code 0 alone, glyphs outside code page 437, broken UTF-8.
      {std::string(1, '\0'), {}},
      {"\xE2\x82\xAC\xC2\x85\xF0\x9F\x98\x80", {}},
      {"\xC0\xAF\x80\xFF", {}},
      {"\xE2\x96q", {"q"}},  // a character cut short is dropped, the next byte kept
  });
}

TEST(KeyDecoder, AltAndAKeyIsTheExtendedKey) {
  CheckAll({
      {"\x1bq\x1bw\x1bp", {E(16), E(17), E(25)}},
      {"\x1b"
       "a\x1bs\x1bl",
       {E(30), E(31), E(38)}},
      {"\x1bz\x1bx\x1b"
       "c\x1bv\x1b"
       "b\x1bm",
       {E(44), E(45), E(46), E(47), E(48), E(50)}},
      {"\x1bQ\x1bS", {E(16), E(31)}},  // with Shift too
      {"\x1b"
       "1\x1b"
       "9\x1b"
       "0\x1b!",
       {E(120), E(128), E(129), E(120)}},
      {"\x1b-\x1b=\x1b\x7f\x1b\r", {E(130), E(131), E(14), E(28)}},
      {"\x1b[", {E(26)}},  // nothing follows within the delay: Alt+[
      {"\x1bO", {E(24)}},
      {"\x1b\x1b", {E(1)}},
      // Alt with a control key or a character beyond ASCII has no PC key.
      {"\x1b\x01\x1b\xC3\xA9", {}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysWithModifiers) {
  CheckAll({
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {E(72), E(80), E(77), E(75)}},
      {"\x1b[A\x1b[H\x1b[F\x1bOH\x1bOF", {E(72), E(71), E(79), E(71), E(79)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {E(82), E(83), E(73), E(81)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {E(71), E(79), E(71), E(79)}},
      {"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~",
       {E(115), E(116), E(117), E(118), E(119), E(132)}},
      {"\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~", {E(141), E(145), E(146), E(147)}},
      {"\x1b[1;3A\x1b[1;3D\x1b[1;3C\x1b[1;3B", {E(152), E(155), E(157), E(160)}},
      {"\x1b[1;9A", {E(152)}},                                 // Meta counts as Alt
      {"\x1b[1;2A\x1b[1;2H\x1b[3;2~", {E(72), E(71), E(83)}},  // Shift: no code of its own
      {"\x1b[1;6C\x1b[1;7C", {E(116), E(157)}},
      {"\x1b\x1b[A", {E(152)}},  // an extra Escape is Alt
      {"\x1b[Z", {E(15)}},
      // rxvt
      {"\x1b[a\x1bOd\x1b[5^\x1b[2$\x1b[3@", {E(72), E(115), E(132), E(82), E(147)}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  CheckAll({
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~", {E(59), E(62), E(63), E(68)}},
      {"\x1b[23~\x1b[24~", {E(133), E(134)}},
      {"\x1b[1;2P\x1b[21;2~\x1b[23;2~", {E(84), E(93), E(135)}},
      {"\x1b[1;5P\x1b[21;5~\x1b[24;5~", {E(94), E(103), E(138)}},
      {"\x1b[1;3P\x1b[21;3~\x1b[24;3~", {E(104), E(113), E(140)}},
      {"\x1bO5P", {E(94)}},
      {"\x1b[[A\x1b[[E\x1b[11~\x1b[17~", {E(59), E(63), E(59), E(64)}},  // linux, rxvt
  });
}

TEST(KeyDecoder, ApplicationKeypadGivesNumLockCharacters) {
  CheckAll({
      {"\x1bOp\x1bOq\x1bOs\x1bOx\x1bOy", {"0", "1", "3", "8", "9"}},
      {"\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOM", {".", "+", "-", "*", "/", "\r"}},
  });
}

// Character keys that a terminal reports with their modifiers (xterm's modifyOtherKeys, the
// "u" form): the same key as when the terminal sends them plainly.
TEST(KeyDecoder, ReportedCharacterKeysAreTheKeysSentPlainly) {
  CheckAll({
      {"\x1b[27;5;122~\x1b[27;5;121~", {"\x1a", "\x19"}},  // Ctrl+Z, Ctrl+Y
      {"\x1b[122;5u\x1b[90;6u\x1b[50;5u\x1b[63;5u", {"\x1a", "\x1a", "\b"}},
      {"\x1b[27;2;113~\x1b[113;2u\x1b[113u", {"Q", "Q", "q"}},
      {"\x1b[27;3;113~\x1b[115;3u\x1b[49;3u", {E(16), E(31), E(120)}},  // Alt
      {"\x1b[27;5;13~\x1b[9;5u\x1b[127;5u", {"\r", "\t", "\b"}},
      {"\x1b[9;2u\x1b[27;3;27~\x1b[27u", {E(15), E(1), "\x1b"}},
      {"\x1b[233;1u\x1b[9608u\x1b[233;5u", {"\x82", "\xdb"}},  // beyond ASCII: the glyph
      {"\x1b[57399;5u\x1b[128512u\x1b[0u", {}},                // no PC key
  });
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  CheckAll({
      {"\x1b[202~q", {"q"}},
      {"\x1b[?1;2cs", {"s"}},
      {"\x1b[<0;10;5MQ", {"Q"}},
      {"\x1b[99X\x1b[1;5Cq", {E(116), "q"}},
      {"\x1bO5z\x1b[25~\x1b[[Z", {}},
      {"\x1b[" + std::string(100, '1') + "Cq", {"q"}},  // far too long, still whole
      {"\x1b[1\r", {"\r"}},  // no sequence goes on with Enter: the Enter is a key
  });
}

TEST(KeyDecoder, EscapeWaitsForTheDelayAndNoLonger) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed(27, 1.0);
  EXPECT_DOUBLE_EQ(*decoder.Deadline(), 1.0 + KeyDecoder::kEscapeDelaySeconds);
  decoder.Advance(1.024);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Advance(1.025);
  EXPECT_EQ(decoder.TakeKey(), "\x1b");
  EXPECT_FALSE(decoder.Deadline());

  // Within the delay the next byte is Alt + it; past it, a key of its own.
  EXPECT_EQ(Decode(decoder, "\x1b", 2.0), Keys{"\x1b"});
  decoder.Feed(27, 3.0);
  decoder.Feed('q', 3.01);
  EXPECT_EQ(decoder.TakeKey(), E(16));
  decoder.Feed(27, 4.0);
  decoder.Feed('q', 4.03);
  EXPECT_EQ(decoder.TakeKey(), "\x1b");
  EXPECT_EQ(decoder.TakeKey(), "q");

  // A sequence whose next byte is overdue is dropped; what comes later counts afresh.
  for (char c : std::string("\x1b[1;5")) decoder.Feed(static_cast<unsigned char>(c), 5.0);
  decoder.Feed('C', 5.1);
  EXPECT_EQ(decoder.TakeKey(), "C");
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoder, TheTerminalsOwnKeysAreKnownToo) {
  // A console whose F1 and F2 are "Escape [ M" and "Escape [ N", and whose Home is a
  // prefix of a longer key of its own.
  KeyDecoder decoder({{"\x1b[M", E(59)},
                      {"\x1b[N", E(60)},
                      {"\x1b[2$", E(71)},
                      {"\x1b[2$x", E(79)},
                      {"\x1b"
                       "A",
                       E(72)}});  // too short to tell from Alt+A: ignored
  EXPECT_EQ(Decode(decoder,
                   "\x1b[M\x1b[N\x1b[2$x\x1b"
                   "A"),
            (Keys{E(59), E(60), E(79), E(30)}));
  EXPECT_EQ(Decode(decoder, "\x1b[2$"), Keys{E(71)});
}

std::string Mouse(MouseReport::Action action, MouseReport::Button button, int row, int column) {
  return MouseKeyText(
      {action, button, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)});
}

// The older report: "Escape [ M", then the button, column and row, each plus 32.
std::string X10(int code, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(column + 32) +
         static_cast<char>(row + 32);
}

TEST(KeyDecoder, MouseReportsWhenAskedFor) {
  using R = MouseReport;
  const std::vector<Case> cases = {
      // SGR: "Escape [ < button ; column ; row", M pressed or moved, m released.
      {"\x1b[<0;10;5M", {Mouse(R::kPress, R::kLeft, 5, 10)}},
      {"\x1b[<0;10;5m", {Mouse(R::kRelease, R::kLeft, 5, 10)}},
      {"\x1b[<32;11;5M", {Mouse(R::kDrag, R::kLeft, 5, 11)}},
      {"\x1b[<1;1;1M\x1b[<2;80;25M",
       {Mouse(R::kPress, R::kMiddle, 1, 1), Mouse(R::kPress, R::kRight, 25, 80)}},
      {"\x1b[<16;3;4M\x1b[<8;3;4M",
       {Mouse(R::kPress, R::kLeft, 4, 3), Mouse(R::kPress, R::kLeft, 4, 3)}},  // Ctrl, Alt
      {"\x1b[<0;200;255M", {Mouse(R::kPress, R::kLeft, 255, 200)}},
      // The older form; its release names no button.
      {X10(0, 10, 5) + X10(32, 11, 5) + X10(3, 11, 5),
       {Mouse(R::kPress, R::kLeft, 5, 10), Mouse(R::kDrag, R::kLeft, 5, 11),
        Mouse(R::kRelease, R::kNone, 5, 11)}},
      {X10(2, 1, 1) + "q", {Mouse(R::kPress, R::kRight, 1, 1), "q"}},
      {"\x1b[M \x1f!", {}},  // a column byte below 32 names no cell
      // Reports that give nothing: the wheel, motion with no button held, cells off any
      // screen, the wrong number of fields, sub-parameters; the keys around them stay.
      {"\x1b[<64;10;5M\x1b[<65;10;5Mq", {"q"}},
      {"\x1b[<35;10;5M" + X10(35, 10, 5) + X10(64, 10, 5), {}},
      {"\x1b[<0;0;5M\x1b[<0;5;0M\x1b[<0;256;1M\x1b[<0;1;99999M", {}},
      {"\x1b[<0;10M\x1b[<0;1;1;1M\x1b[<M\x1b[<0:1;1;1M\x1b[<0;1;1;M", {}},
      {"\x1b[<" + std::string(40, '1') + ";1;1Mq", {"q"}},  // far too long, still whole
      // Cut short: what came is dropped once the delay passes.
      {"\x1b[<0;10", {}},
      {"\x1b[M !", {}},
      // Keys between reports are keys as ever.
      {"\x1b[A\x1b[<0;1;1Mq\x1bOB", {E(72), Mouse(R::kPress, R::kLeft, 1, 1), "q", E(80)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder({}, true);
    EXPECT_EQ(Decode(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

// A terminal left in mouse mode by another program still sends reports: none of their bytes
// may act as a key (the older form's button byte for a left press is a Space).
TEST(KeyDecoder, MouseReportsAreDroppedWhenNotAskedFor) {
  CheckAll({
      {"\x1b[<0;10;5M\x1b[<0;10;5mq", {"q"}},
      {"\x1b[<32;11;5Mq", {"q"}},
      {X10(0, 10, 5) + X10(3, 10, 5) + "q", {"q"}},
      {X10(32, 13, 10) + X10(2, 1, 1) + "\x1b[A", {E(72)}},
      {"\x1b[M !", {}},  // cut short
  });
}

TEST(KeyDecoder, AMouseReportCutShortLeavesTheNextKeyWhole) {
  KeyDecoder decoder({}, true);
  for (char c : std::string("\x1b[<0;10")) decoder.Feed(static_cast<unsigned char>(c), 1.0);
  decoder.Feed('q', 1.1);
  EXPECT_EQ(decoder.TakeKey(), "q");
  for (char c : std::string("\x1b[M ")) decoder.Feed(static_cast<unsigned char>(c), 2.0);
  decoder.Feed('w', 2.1);
  EXPECT_EQ(decoder.TakeKey(), "w");
  EXPECT_FALSE(decoder.HasKey());
}

std::string P(const std::string& text) {
  return PasteKeyText(text);
}

// Chunks fed as separate reads, as close together as the parts of one escape sequence come;
// then a wait long enough to end any escape sequence, though not a paste.
Keys DecodeReads(KeyDecoder& decoder, const std::vector<std::string>& reads) {
  double at = 0;
  for (const std::string& read : reads) {
    for (char c : read) decoder.Feed(static_cast<unsigned char>(c), at);
    at += 0.01;
  }
  decoder.Advance(at + 0.5);
  Keys keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

TEST(KeyDecoder, ABracketedPasteIsOnePasteKey) {
  struct PasteCase {
    const char* name;
    std::vector<std::string> reads;
    Keys keys;
  };
  const PasteCase cases[] = {
      {"whole", {"a\x1b[200~Please look\x1b[201~b"}, {"a", P("Please look"), "b"}},
      {"split across reads", {"\x1b[20", "0~hel", "lo\x1b[2", "01", "~q"}, {P("hello"), "q"}},
      {"line ends",
       {"\x1b[200~one\r\ntwo\nthree\rfour\r\n\r\n\x1b[201~"},
       {P("one\rtwo\rthree\rfour\r\r")}},
      {"a CR LF split across reads", {"\x1b[200~a\r", "\nb\x1b[201~"}, {P("a\rb")}},
      {"tabs stay, other control bytes go",
       {"\x1b[200~a\tb\x01\x7f\bc" + std::string(1, '\0') + "\x1b[201~"},
       {P("a\tbc")}},
      // e-acute is 130 and the light shade 176; the euro sign has no code, and the note, whose
      // code is Enter's, is marked as a glyph.
      {"UTF-8",
       {"\x1b[200~caf\xC3\xA9 \xE2\x96\x91 \xE2\x82\xAC\xE2\x99\xAA!\x1b[201~"},
       {P(std::string("caf\x82 \xB0 \0\r!", 10))}},
      {"UTF-8 split across reads", {"\x1b[200~\xE2\x96", "\x91\x1b[201~"}, {P("\xB0")}},
      {"broken UTF-8", {"\x1b[200~\xC3x\xFF\x80y\x1b[201~"}, {P("xy")}},
      // Only the exact end marker ends a paste; other Escapes are dropped, what follows them
      // is text, and a paste cannot type a key sequence.
      {"Escapes inside", {"\x1b[200~a\x1b[31mb\x1b[200~c\x1b\x1b[201~"}, {P("a[31mb[200~c")}},
      {"almost the end marker", {"\x1b[200~x\x1b[201y\x1b[20\x1b[201~"}, {P("x[201y[20")}},
      {"keys in a paste", {"\x1b[200~\x1bOA\x1b[1;5C\x1bq\x1b[201~"}, {P("OA[1;5Cq")}},
      {"empty", {"\x1b[200~\x1b[201~q"}, {"q"}},
      {"only control bytes", {"\x1b[200~\x01\x02\x1b\x1b[201~"}, {}},
  };
  for (const PasteCase& c : cases) {
    for (const bool mouse : {false, true}) {
      KeyDecoder decoder({}, mouse);
      EXPECT_EQ(DecodeReads(decoder, c.reads), c.keys) << c.name;
    }
  }
}

// A paste whose end marker never comes ends once its next byte is overdue, and the keyboard
// is back; an enormous paste keeps its beginning.
TEST(KeyDecoder, APasteCutOffGivesTheKeyboardBack) {
  KeyDecoder decoder;
  for (char c : std::string("\x1b[200~abc")) decoder.Feed(static_cast<unsigned char>(c), 1.0);
  EXPECT_DOUBLE_EQ(*decoder.Deadline(), 1.0 + KeyDecoder::kPasteDelaySeconds);
  decoder.Feed('d', 2.5);  // still the paste
  decoder.Advance(2.5 + KeyDecoder::kPasteDelaySeconds - 0.01);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Advance(2.5 + KeyDecoder::kPasteDelaySeconds);
  EXPECT_EQ(decoder.TakeKey(), P("abcd"));
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed('q', 10);
  EXPECT_EQ(decoder.TakeKey(), "q");

  const std::string huge(KeyDecoder::kLongestPaste + 10, 'x');
  EXPECT_EQ(Decode(decoder, "\x1b[200~" + huge + "\r\x1b[201~q"),
            (Keys{P(huge.substr(0, KeyDecoder::kLongestPaste)), "q"}));
}

}  // namespace
}  // namespace kvl
