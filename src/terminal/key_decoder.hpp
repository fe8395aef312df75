// Terminal input bytes as PC key texts: escape sequences taken whole, Alt and the modifier
// keys as the PC's extended codes, characters (UTF-8, or one byte each) as their code page 437
// codes (a glyph whose code is a control key's as a typed-glyph key text), and a bracketed
// paste as one paste key text.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/character_reader.hpp"

namespace kvl {

// A PC extended key: code 0, then the scan code.
std::string ExtendedKey(unsigned char scan_code);

class KeyDecoder {
 public:
  // How long an Escape waits for the rest of a sequence, and how long any unfinished
  // sequence waits for its next byte, before it is taken as it stands.
  static constexpr double kEscapeDelaySeconds = 0.025;
  // A paste whose end marker does not come within this time after its last byte is taken as
  // it stands, so a lost marker cannot hold the keyboard: long enough for a slow link to
  // stall inside one paste without its rest arriving as typed keys.
  static constexpr double kPasteDelaySeconds = 2.0;
  // The most text one paste key carries; the rest of a longer paste is dropped.
  static constexpr std::size_t kLongestPaste = std::size_t{1} << 20;

  // terminal_keys: sequences the terminal's own description names (each starting with
  // Escape), with the PC key text each gives; they are known on top of the common forms.
  // mouse: mouse reports (SGR "Escape [ < b ; x ; y M/m", and the older "Escape [ M" and
  // three bytes) become mouse key texts (console/port.hpp); otherwise they are dropped whole,
  // as a terminal left in mouse mode by another program sends them all the same.
  // "Escape [ 200 ~" text "Escape [ 201 ~" is a paste: one paste key text (console/port.hpp).
  explicit KeyDecoder(const std::vector<std::pair<std::string, std::string>>& terminal_keys = {},
                      bool mouse = false);

  // Bytes above 127 are characters of one byte each, high's (UTF-8 until this is called).
  void UseSingleBytes(const HighCharacters& high) {
    typed_.UseSingleBytes(high);
    pasted_.UseSingleBytes(high);
  }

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
  void Paste(unsigned char byte);
  void PasteText(unsigned char byte);
  void AddToPaste(unsigned char code);
  void AddLineEndOrTab(char c);
  void EndPaste();

  std::map<std::string, std::string> known_;
  bool mouse_ = false;
  bool x10_ = false;          // the three bytes of an older mouse report are under way
  std::string sequence_;      // an escape sequence under way, from its Escape on
  bool alt_ = false;          // an extra Escape came first: Alt is held
  CharacterReader typed_;     // a typed character under way
  bool pasting_ = false;      // between a paste's start and end markers
  std::string paste_;         // the paste's text so far
  std::size_t end_seen_ = 0;  // the bytes of the end marker come so far
  bool paste_cr_ = false;     // the paste's last byte was a carriage return
  CharacterReader pasted_;    // a pasted character under way
  double last_byte_ = 0;
  std::deque<std::string> keys_;
};

}  // namespace kvl
