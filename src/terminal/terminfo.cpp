// Terminal description look-ups through ncurses' terminfo layer.
#include "terminal/terminfo.hpp"

#include <curses.h>
#include <term.h>

namespace kvl::terminfo {
namespace {

// tputs passes its output function no context, so Collect finds its target string here. It is set
// only while Padded runs, which therefore must not be nested or run from two threads.
std::string* g_collected = nullptr;

int Collect(int byte) {
  *g_collected += static_cast<char>(byte);
  return byte;
}

// tigetstr answers null for an absent capability and (char*)-1 for a name that is no string
// capability.
bool Present(const char* value) {
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

std::string Padded(const char* value) {
  if (!Present(value)) return {};
  std::string out;
  g_collected = &out;
  tputs(value, 1, Collect);
  g_collected = nullptr;
  return out;
}

char* Format(const char* name) {
  char* format = tigetstr(name);
  return Present(format) && *format != '\0' ? format : nullptr;
}

}  // namespace

bool Has(const char* name) {
  return Format(name) != nullptr;
}

std::string String(const char* name) {
  return Padded(Format(name));
}

std::string String(const char* name, int parameter) {
  char* format = Format(name);
  // tiparm's result lives in a buffer its next call may reuse; Padded copies it out at once.
  return format == nullptr ? std::string() : Padded(tiparm(format, parameter));
}

std::string String(const char* name, int first, int second) {
  char* format = Format(name);
  return format == nullptr ? std::string() : Padded(tiparm(format, first, second));
}

int Number(const char* name) {
  const int value = tigetnum(name);
  // Both -1 (absent) and -2 (not a numeric capability) become -1.
  return value < 0 ? -1 : value;
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

}  // namespace kvl::terminfo
