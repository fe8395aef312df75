// The translation of a key read by the terminal into the PC key text the editor expects.
#pragma once

#include <string>

namespace kvl {

// status is what wget_wch returned (OK for a character, KEY_CODE_YES for a function key) and
// ch the key it stored. Returns one character, or code 0 and a scan code for an extended key;
// empty for a key the PC keyboard has no text for.
std::string PcKeyFor(int wget_wch_status, unsigned int ch);

}  // namespace kvl
