// Line input: a prompt, an edited entry echoed at the cursor, and refusal of unfit entries.
#include <optional>
#include <string_view>

#include "console/console.hpp"
#include "console/number_entry.hpp"
#include "console/port.hpp"

namespace kvl {
namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kEscape = 27;
// The classic console line buffer; also keeps an entry well within the 24 text rows.
constexpr std::size_t kMaxEntry = 255;
constexpr std::string_view kRedo = "Redo from start";

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string Console::ReadLine(const std::string& prompt) {
  for (;;) {
    std::string entry = ReadEntry(prompt);
    if (entry.find(',') == std::string::npos) return entry;
    WriteLine(std::string(kRedo));
  }
}

// An empty entry is 0, as a numeric entry left blank has always been on these consoles.
double Console::ReadNumber(const std::string& prompt) {
  for (;;) {
    std::string entry = ReadEntry(prompt);
    if (entry.empty()) return 0;
    if (entry.find(',') == std::string::npos) {
      if (const auto value = ParseNumberEntry(entry)) return *value;
    }
    WriteLine(std::string(kRedo));
  }
}

// Writes the prompt and collects keys up to Enter, which ends the line; the refusal text of
// the callers therefore stands on the row below the entry. Backspace takes back the last
// character, Escape the whole entry; extended and other control keys do nothing. A paste is
// typed without its line ends and tabs: it never answers the prompt by itself.
std::string Console::ReadEntry(const std::string& prompt) {
  WriteText(prompt);
  std::string entry;
  auto erase_last = [&] {
    entry.pop_back();
    if (cursor_column_ > 1) {
      --cursor_column_;
    } else if (cursor_row_ > 1) {
      --cursor_row_;
      cursor_column_ = kScreenColumns;
    } else {
      return;  // the character has scrolled off the top
    }
    WriteCharacter(' ');
    --cursor_column_;
  };
  // False, with a bell, once the entry is full.
  auto type = [&](unsigned char code) {
    if (entry.size() >= kMaxEntry) {
      port_.Bell();
      return false;
    }
    WriteCharacter(code);
    entry += static_cast<char>(code);
    return true;
  };
  for (;;) {
    WaitForKey(-1);
    // A glyph typed is the byte of its code here, as at the plain editor's prompts.
    const std::string key = PlainKey(PollKey());
    if (const std::optional<std::string_view> pasted = PastedText(key)) {
      // Pasted glyphs of control codes are left out, as line ends and tabs are.
      for (std::size_t at = 0; at < pasted->size(); ++at) {
        const auto code = static_cast<unsigned char>((*pasted)[at]);
        if (code == static_cast<unsigned char>(kPastedGlyph)) {
          ++at;
        } else if (code >= 32 && !type(code)) {
          break;
        }
      }
      continue;
    }
    if (key.size() != 1) continue;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == kEnter) break;
    if (code == kBackspace && !entry.empty()) {
      erase_last();
    } else if (code == kEscape) {
      while (!entry.empty()) erase_last();
    } else if (code >= 32) {
      type(code);
    }
  }
  LineEnd();
  return Trimmed(entry);
}

}  // namespace kvl
