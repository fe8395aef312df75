// The key sequences the terminal's own description names, as PC key texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvl {

// The cursor, editing, keypad and function keys of the terminal description in use (after
// setupterm or newterm), each with the PC key it gives; keys the description lacks are left
// out. These are the sequences the keys send in keypad-transmit mode.
std::vector<std::pair<std::string, std::string>> TerminfoKeys();

}  // namespace kvl
