// The current terminal description's strings, numbers and flags, as the terminal must get them.
#pragma once

#include <string>

namespace kvl::terminfo {

// Whether the description has the string capability, and it is not empty.
bool Has(const char* name);
// The capability with its padding expanded (never left in as text such as "$<2>"); empty when
// the description lacks it. The forms with parameters expand them first.
std::string String(const char* name);
std::string String(const char* name, int parameter);
std::string String(const char* name, int first, int second);
int Number(const char* name);  // -1 when absent
bool Flag(const char* name);

}  // namespace kvl::terminfo
