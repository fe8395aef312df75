// The terminal description's key strings, for the key decoder.
#include "terminal/terminal_keys.hpp"

#include <curses.h>
#include <term.h>

#include "terminal/key_decoder.hpp"

namespace kvl {
namespace {

struct NamedKey {
  const char* capability;
  unsigned char scan_code;  // 0: the key is Enter
};

// The keypad's own codes give the same keys as the separate cursor block, as on a PC with
// Num Lock off.
constexpr NamedKey kNamedKeys[] = {
    {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"khome", 71}, {"kend", 79},
    {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83}, {"ka1", 71},   {"ka3", 73},
    {"kb2", 76},   {"kc1", 79},   {"kc3", 81},   {"kcbt", 15},  {"kf1", 59},   {"kf2", 60},
    {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},   {"kf7", 65},   {"kf8", 66},
    {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134}, {"kent", 0},
};

}  // namespace

std::vector<std::pair<std::string, std::string>> TerminfoKeys() {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const NamedKey& key : kNamedKeys) {
    const char* bytes = tigetstr(key.capability);
    if (bytes == nullptr || bytes == reinterpret_cast<char*>(-1) || *bytes == '\0') continue;
    keys.emplace_back(bytes, key.scan_code == 0 ? std::string("\r") : ExtendedKey(key.scan_code));
  }
  return keys;
}

}  // namespace kvl
