// What the tests, benchmarks and fuzzers share of the program as a user meets it: the PC key
// texts of the keys, the quit question, the cursor glyph, and how long to wait for the real
// program.
#pragma once

#include <chrono>
#include <string>

namespace kvl::test {

// How long an end-to-end run waits for the real program before it gives up.
inline constexpr std::chrono::milliseconds kPatience{10000};

// The quit question on the status line.
inline constexpr char kQuitQuestion[] = "Save Y/N (This is temporary)";

// The cursor's glyph (code 197) as a terminal shows it.
inline constexpr char32_t kCursorGlyph = U'\u253C';

// The PC key texts of the keys that are not characters.
inline const std::string kUp("\0H", 2);
inline const std::string kLeft("\0K", 2);
inline const std::string kRight("\0M", 2);
inline const std::string kDown("\0P", 2);
inline const std::string kHome("\0G", 2);
inline const std::string kEnd("\0O", 2);
inline const std::string kPageUp("\0I", 2);
inline const std::string kPageDown("\0Q", 2);
inline const std::string kDelete("\0S", 2);
inline const std::string kF1("\0;", 2);

}  // namespace kvl::test
