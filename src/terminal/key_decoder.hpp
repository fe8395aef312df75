// Terminal input bytes as PC key texts: escape sequences taken whole, Alt and the modifier
// keys as the PC's extended codes, UTF-8 characters as their code page 437 codes.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvl {

// A PC extended key: code 0, then the scan code.
std::string ExtendedKey(unsigned char scan_code);

class KeyDecoder {
 public:
  // How long an Escape waits for the rest of a sequence, and how long any unfinished
  // sequence waits for its next byte, before it is taken as it stands.
  static constexpr double kEscapeDelaySeconds = 0.025;

  // terminal_keys: sequences the terminal's own description names (each starting with
  // Escape), with the PC key text each gives; they are known on top of the common forms.
  // mouse: mouse reports (SGR "Escape [ < b ; x ; y M/m", and the older "Escape [ M" and
  // three bytes) become mouse key texts (console/port.hpp); otherwise they are dropped.
  explicit KeyDecoder(const std::vector<std::pair<std::string, std::string>>& terminal_keys = {},
                      bool mouse = false);

  // One byte read at time now (seconds on any clock that does not go back).
  void Feed(unsigned char byte, double now);
  // Ends, as it stands, a sequence whose next byte is overdue at time now.
  void Advance(double now);
  // When Advance must next be called, while a sequence waits for more bytes.
  std::optional<double> Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key; empty when there is none.
  std::string TakeKey();

 private:
  void Start(unsigned char byte);
  void Continue(unsigned char byte);
  void Emit(std::string key);
  void Reset();

  std::map<std::string, std::string> known_;
  bool mouse_ = false;
  bool x10_ = false;           // the three bytes of an older mouse report are under way
  std::string sequence_;       // an escape sequence under way, from its Escape on
  bool alt_ = false;           // an extra Escape came first: Alt is held
  std::string utf8_;           // a UTF-8 character under way
  std::size_t utf8_left_ = 0;  // its continuation bytes still to come
  bool drop_utf8_ = false;     // the character under way came after Escape (Alt + it): dropped
  double last_byte_ = 0;
  std::deque<std::string> keys_;
};

}  // namespace kvl
