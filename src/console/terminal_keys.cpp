// Function keys and typed characters as PC key texts.
#include "console/terminal_keys.hpp"

#include <curses.h>

#include <optional>

#include "console/cp437.hpp"

namespace kvl {
namespace {

struct ScanKey {
  int curses_key;
  unsigned char scan_code;
};

// Extended keys: code 0 followed by the scan code. The keypad's own codes give the same keys
// as the separate cursor block, as on a PC with Num Lock off.
constexpr ScanKey kScanKeys[] = {
    {KEY_UP, 72},     {KEY_DOWN, 80},   {KEY_LEFT, 75},   {KEY_RIGHT, 77}, {KEY_SR, 72},
    {KEY_SF, 80},     {KEY_SLEFT, 75},  {KEY_SRIGHT, 77}, {KEY_HOME, 71},  {KEY_END, 79},
    {KEY_PPAGE, 73},  {KEY_NPAGE, 81},  {KEY_IC, 82},     {KEY_DC, 83},    {KEY_A1, 71},
    {KEY_A3, 73},     {KEY_B2, 76},     {KEY_C1, 79},     {KEY_C3, 81},    {KEY_BTAB, 15},
    {KEY_F(1), 59},   {KEY_F(2), 60},   {KEY_F(3), 61},   {KEY_F(4), 62},  {KEY_F(5), 63},
    {KEY_F(6), 64},   {KEY_F(7), 65},   {KEY_F(8), 66},   {KEY_F(9), 67},  {KEY_F(10), 68},
    {KEY_F(11), 133}, {KEY_F(12), 134},
};

struct PlainKey {
  int curses_key;
  char code;
};

constexpr PlainKey kPlainKeys[] = {{KEY_BACKSPACE, 8}, {KEY_ENTER, 13}};

std::string Extended(unsigned char scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

std::string FunctionKey(unsigned int key) {
  for (const ScanKey& k : kScanKeys) {
    if (static_cast<unsigned int>(k.curses_key) == key) return Extended(k.scan_code);
  }
  for (const PlainKey& k : kPlainKeys) {
    if (static_cast<unsigned int>(k.curses_key) == key) return std::string(1, k.code);
  }
  return {};
}

std::string Character(unsigned int ch) {
  // Terminals send 127 (or 8) for Backspace; Enter is 13 because the terminal runs without
  // newline translation, and a bare line feed (Ctrl-J) means Enter too.
  if (ch == 127 || ch == 8) return "\b";
  if (ch == 10) return "\r";
  // Code 0 alone would read as the start of an extended key (Ctrl-Space sends it).
  if (ch == 0) return {};
  // Control characters (Ctrl-letter, Tab, Escape, ...) are what a PC keyboard gives for them.
  if (ch < 127) return std::string(1, static_cast<char>(ch));
  std::optional<std::uint8_t> code = UnicodeToCp437(static_cast<char32_t>(ch));
  if (!code) return {};
  return std::string(1, static_cast<char>(*code));
}

}  // namespace

std::string PcKeyFor(int wget_wch_status, unsigned int ch) {
  if (wget_wch_status == KEY_CODE_YES) return FunctionKey(ch);
  if (wget_wch_status == OK) return Character(ch);
  return {};
}

}  // namespace kvl
