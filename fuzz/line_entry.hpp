// A line typed at a prompt, as the user sees it taken: Backspace takes back the last character,
// Escape the whole entry, Enter ends it; other control keys and extended keys do nothing, and
// an entry holds at most 255 characters. A paste types its characters from space up, never
// its line ends or tabs, up to the limit. The finished line has no spaces around it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kvl::fuzz {

class LineEntry {
 public:
  // The finished line when key is Enter; nothing otherwise.
  std::optional<std::string> Key(const std::string& key) {
    // A paste types its characters; line ends, tabs and the pictures of control codes (each
    // after a 0 byte) are left out.
    if (key.size() >= 2 && key[0] == '\0' && key[1] == '\xFE') {
      for (std::size_t at = 2; at < key.size() && typed_.size() < 255; ++at) {
        if (key[at] == '\0') {
          ++at;
        } else if (static_cast<unsigned char>(key[at]) >= 32) {
          typed_ += key[at];
        }
      }
      return std::nullopt;
    }
    // A typed glyph (code 0, 0xFD, its code) is the key of its code, ♪ Enter among them.
    if (key.size() == 3 && key[0] == '\0' && key[1] == '\xFD')
      return key[2] == '\0' ? std::nullopt : Key(key.substr(2));
    if (key.size() != 1) return std::nullopt;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == 13) {
      std::string line;
      const std::size_t first = typed_.find_first_not_of(' ');
      if (first != std::string::npos)
        line = typed_.substr(first, typed_.find_last_not_of(' ') - first + 1);
      typed_.clear();
      return line;
    }
    if (code == 8 && !typed_.empty()) typed_.pop_back();
    if (code == 27) typed_.clear();
    if (code >= 32 && typed_.size() < 255) typed_ += key;
    return std::nullopt;
  }

 private:
  std::string typed_;
};

}  // namespace kvl::fuzz
