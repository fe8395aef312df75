// The console's only way to the outside world: a terminal for real, a script in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace kvl {

// A mouse report from the terminal. It travels as a key text of its own, which no PC key
// text can be: code 0, kMouseMark, then the action, the button and the screen row and column
// (1-based). Only extended mode asks the terminal for these.
struct MouseReport {
  enum Action : std::uint8_t { kPress = 1, kDrag = 2, kRelease = 3 };
  enum Button : std::uint8_t { kNone = 0, kLeft = 1, kMiddle = 2, kRight = 3 };
  Action action = kPress;
  Button button = kLeft;
  std::uint8_t row = 1;
  std::uint8_t column = 1;
  bool operator==(const MouseReport&) const = default;
};

inline constexpr char kMouseMark = '\xFF';

inline std::string MouseKeyText(const MouseReport& report) {
  return {'\0',
          kMouseMark,
          static_cast<char>(report.action),
          static_cast<char>(report.button),
          static_cast<char>(report.row),
          static_cast<char>(report.column)};
}

inline std::optional<MouseReport> MouseReportOf(std::string_view key) {
  if (key.size() != 6 || key[0] != '\0' || key[1] != kMouseMark) return std::nullopt;
  return MouseReport{static_cast<MouseReport::Action>(key[2]),
                     static_cast<MouseReport::Button>(key[3]), static_cast<std::uint8_t>(key[4]),
                     static_cast<std::uint8_t>(key[5])};
}

// A character typed whose code is also a control key's (codes 0-31 and 127: the PC glyphs
// ☺ ♥ ○ ♪ ← → ⌂ ...) travels as a key text of its own, so that where text is typed it is that
// glyph and never the control key: code 0, kGlyphMark, the code. Every other typed character
// is its one code page 437 byte, as a key is.
inline constexpr char kGlyphMark = '\xFD';

inline bool IsControlCode(std::uint8_t code) {
  return code < 32 || code == 127;
}

inline std::string TypedKeyText(std::uint8_t code) {
  if (!IsControlCode(code)) return std::string(1, static_cast<char>(code));
  return {'\0', kGlyphMark, static_cast<char>(code)};
}

// The code of a key that is a typed character: printable, beyond ASCII, or a glyph above.
inline std::optional<std::uint8_t> TypedCode(std::string_view key) {
  if (key.size() == 3 && key[0] == '\0' && key[1] == kGlyphMark)
    return static_cast<std::uint8_t>(key[2]);
  if (key.size() == 1 && !IsControlCode(static_cast<std::uint8_t>(key[0])))
    return static_cast<std::uint8_t>(key[0]);
  return std::nullopt;
}

inline bool IsGlyphKey(std::string_view key) {
  return key.size() == 3 && key[0] == '\0' && key[1] == kGlyphMark;
}

// The key as the plain editor takes it: a glyph typed is the byte of its code, as a PC's
// Alt+keypad code gives it (so a typed ○ is Tab there); code 0 alone is no key.
inline std::string PlainKey(std::string_view key) {
  if (IsGlyphKey(key)) return key[2] == '\0' ? std::string() : std::string(key.substr(2));
  return std::string(key);
}

// A paste from the terminal, delivered whole as one key text: code 0, the paste mark, then the
// pasted text as code page 437 bytes. Each line end is one "\r" and a tab one "\t"; a
// character whose code is a control code (0-31, 127) comes as kPastedGlyph and its code, so no
// glyph reads as a line end or a tab. A character code page 437 lacks is left out. Never empty.
inline constexpr char kPasteMark = '\xFE';
inline constexpr char kPastedGlyph = '\0';

inline std::string PasteKeyText(std::string_view text) {
  return std::string{'\0', kPasteMark} + std::string(text);
}

inline bool IsPasteKey(std::string_view key) {
  return key.size() >= 3 && key[0] == '\0' && key[1] == kPasteMark;
}

// The pasted text, as a view into the key.
inline std::optional<std::string_view> PastedText(std::string_view key) {
  if (!IsPasteKey(key)) return std::nullopt;
  return key.substr(2);
}

// Where the line of pasted text that text[at] stands on ends: its line end, or the text's end.
inline std::size_t PastedLineEnd(std::string_view text, std::size_t at) {
  for (; at < text.size() && text[at] != '\r'; ++at) {
    if (text[at] == kPastedGlyph) ++at;
  }
  return at < text.size() ? at : text.size();
}

// How many characters pasted text holds, its line ends and tabs aside.
inline std::size_t PastedCharacters(std::string_view text) {
  std::size_t count = 0;
  if (text.find(kPastedGlyph) == std::string_view::npos) {
    // Without marked glyphs every byte but the line ends and tabs is one: those are found by
    // the library's search, many times faster than a look at each byte.
    std::size_t others = 0;
    for (const char c : {'\r', '\t'}) {
      for (auto at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1))
        ++others;
    }
    return text.size() - others;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == kPastedGlyph) {
      ++at;
      ++count;
    } else {
      count += text[at] != '\r' && text[at] != '\t';
    }
  }
  return count;
}

// Appends one pasted character (code page 437) to a paste's text.
inline void AppendPastedCode(std::string& text, std::uint8_t code) {
  if (IsControlCode(code)) text += kPastedGlyph;
  text += static_cast<char>(code);
}

class Port {
 public:
  virtual ~Port() = default;

  // Shows the visible page. Called just before the program waits, not after every write, and
  // only when a cell may have changed: changed marks every cell that may differ from the page
  // presented before (all of them the first time); the others are as they were.
  virtual void Present(const Page& visible, const PageChanges& changed) = 0;

  // Waits at most timeout_seconds (0: do not wait) for the next key and returns it as a
  // PC key text: one character, or code 0 followed by a scan code (or a mouse report, a typed
  // glyph or a paste, above).
  // Empty when none came.
  // A negative timeout waits without limit.
  virtual std::string NextKey(double timeout_seconds) = 0;

  // Seconds since local midnight, to the hundredth.
  virtual double TimeOfDay() = 0;

  // A short real pause (the page has been presented first).
  virtual void Pause(double seconds) = 0;
  // The same pause, ended as soon as a key comes; the key is left for NextKey.
  virtual void PauseUntilKey(double seconds) { Pause(seconds); }

  virtual void Bell() = 0;
};

}  // namespace kvl
