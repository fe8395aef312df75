// Keys read from the terminal as the PC key texts the editor acts on.
#include "console/terminal_keys.hpp"

#include <curses.h>
#include <gtest/gtest.h>

namespace kvl {
namespace {

std::string Scan(int code) {
  return std::string(1, '\0') + static_cast<char>(code);
}

TEST(PcKeyFor, FunctionKeysGiveScanCodes) {
  struct Case {
    unsigned int key;
    int scan;
  };
  const Case cases[] = {
      {KEY_UP, 72},    {KEY_LEFT, 75},  {KEY_RIGHT, 77},  {KEY_DOWN, 80},
      {KEY_A1, 71},    {KEY_C3, 81},    {KEY_HOME, 71},   {KEY_END, 79},
      {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_IC, 82},     {KEY_DC, 83},
      {KEY_F(1), 59},  {KEY_F(10), 68}, {KEY_F(11), 133}, {KEY_F(12), 134},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKeyFor(KEY_CODE_YES, c.key), Scan(c.scan)) << c.key;
}

TEST(PcKeyFor, CharactersAndEditingKeys) {
  struct Case {
    int status;
    unsigned int ch;
    std::string text;
  };
  const Case cases[] = {
      {OK, 'a', "a"},
      {OK, 'Q', "Q"},
      {OK, ' ', " "},
      {OK, '~', "~"},
      {OK, 9, "\t"},
      {OK, 13, "\r"},
      {OK, 10, "\r"},
      {OK, 27, "\x1b"},
      {OK, 3, "\x03"},  // Ctrl-C is a key, not a signal
      {OK, 127, "\b"},
      {OK, 8, "\b"},
      {KEY_CODE_YES, KEY_BACKSPACE, "\b"},
      {KEY_CODE_YES, KEY_ENTER, "\r"},
      {OK, 0x00E9, "\x82"},  // a typed e-acute is code 130
      {OK, 0x2591, "\xB0"},
      {OK, 0x263A, "\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKeyFor(c.status, c.ch), c.text) << c.ch;
}

TEST(PcKeyFor, KeysWithoutAPcTextAreDropped) {
  struct Case {
    int status;
    unsigned int ch;
  };
  const Case cases[] = {
      {OK, 0},  // alone it would read as half an extended key
      {OK, 0x20AC},
      {OK, 0x0085},
      {OK, 0x1F600},
      {KEY_CODE_YES, KEY_RESIZE},
      {KEY_CODE_YES, KEY_MOUSE},
      {KEY_CODE_YES, KEY_F(13)},
      {ERR, 'a'},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKeyFor(c.status, c.ch), "") << c.ch;
}

}  // namespace
}  // namespace kvl
