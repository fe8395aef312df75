// The key decoder: a small state machine over the bytes a terminal sends.
//
// A sequence is CSI (Escape, "[", parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a
// final byte 0x40-0x7E), SS3 (Escape, "O", optional parameter bytes, one final byte), the
// linux console's function keys (Escape, "[", "[", one letter), or Escape and one key (Alt +
// that key). Each is taken whole; one that gives no PC key is dropped whole. Escape alone, or
// a sequence whose next byte does not come within the escape delay, is taken as it stands.
// A bracketed paste is read apart: its bytes are text up to its exact end marker.
#include "terminal/key_decoder.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/cp437.hpp"
#include "console/port.hpp"

namespace kvl {
namespace {

constexpr unsigned char kEscape = 27;
// Longer sequences are still consumed whole, but none of them is a key.
constexpr std::size_t kLongestSequence = 32;
constexpr std::string_view kPasteEnd = "\x1b[201~";

enum Modifier : int { kShift = 1, kAlt = 2, kControl = 4 };

// A cursor or function key's scan codes: alone, with Shift, with Ctrl, with Alt. Zero where
// a PC has no code of its own for the combination; the plain code is given then.
struct ScanCodes {
  unsigned char plain, shift, control, alt;
};

constexpr ScanCodes kUp{72, 0, 141, 152};
constexpr ScanCodes kDown{80, 0, 145, 160};
constexpr ScanCodes kLeft{75, 0, 115, 155};
constexpr ScanCodes kRight{77, 0, 116, 157};
constexpr ScanCodes kHome{71, 0, 119, 151};
constexpr ScanCodes kEnd{79, 0, 117, 159};
constexpr ScanCodes kPageUp{73, 0, 132, 153};
constexpr ScanCodes kPageDown{81, 0, 118, 161};
constexpr ScanCodes kInsert{82, 0, 146, 162};
constexpr ScanCodes kDelete{83, 0, 147, 163};
constexpr ScanCodes kCentre{76, 0, 143, 0};
constexpr ScanCodes kBackTab{15, 0, 0, 0};
constexpr ScanCodes kF11{133, 135, 137, 139};
constexpr ScanCodes kF12{134, 136, 138, 140};

constexpr ScanCodes FunctionKey(int n) {  // F1-F10
  return {static_cast<unsigned char>(58 + n), static_cast<unsigned char>(83 + n),
          static_cast<unsigned char>(93 + n), static_cast<unsigned char>(103 + n)};
}

std::string WithModifiers(const ScanCodes& key, int modifiers) {
  unsigned char code = 0;
  if (modifiers & kAlt) {
    code = key.alt;
  } else if (modifiers & kControl) {
    code = key.control;
  } else if (modifiers & kShift) {
    code = key.shift;
  }
  return ExtendedKey(code != 0 ? code : key.plain);
}

// The key a CSI or SS3 sequence ending in a letter names; nullptr for none.
const ScanCodes* LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return &kUp;
    case 'B':
      return &kDown;
    case 'C':
      return &kRight;
    case 'D':
      return &kLeft;
    case 'H':
      return &kHome;
    case 'F':
      return &kEnd;
    case 'E':
      return &kCentre;
    case 'Z':
      return &kBackTab;
    default:
      break;
  }
  static constexpr ScanCodes kFirstFour[] = {FunctionKey(1), FunctionKey(2), FunctionKey(3),
                                             FunctionKey(4)};
  if (final_byte >= 'P' && final_byte <= 'S') return &kFirstFour[final_byte - 'P'];
  return nullptr;
}

// The key of "Escape [ number ~" (xterm, the linux console, rxvt, screen).
const ScanCodes* NumberedKey(int number) {
  static constexpr ScanCodes kFunctionKeys[] = {
      FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4), FunctionKey(5),
      FunctionKey(6), FunctionKey(7), FunctionKey(8), FunctionKey(9), FunctionKey(10)};
  switch (number) {
    case 1:
    case 7:
      return &kHome;
    case 2:
      return &kInsert;
    case 3:
      return &kDelete;
    case 4:
    case 8:
      return &kEnd;
    case 5:
      return &kPageUp;
    case 6:
      return &kPageDown;
    case 23:
      return &kF11;
    case 24:
      return &kF12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return &kFunctionKeys[number - 11];
  if (number >= 17 && number <= 21) return &kFunctionKeys[number - 12];
  return nullptr;
}

// The keypad in application mode gives what a PC keypad gives with Num Lock on.
std::string KeypadKey(char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return std::string(1, '0' + (final_byte - 'p'));
  switch (final_byte) {
    case 'n':
      return ".";
    case 'k':
      return "+";
    case 'm':
      return "-";
    case 'j':
      return "*";
    case 'o':
      return "/";
    case 'X':
      return "=";
    case 'l':
      return ",";
    case 'M':
      return "\r";
    default:
      return {};
  }
}

// The numbers of a sequence's parameter bytes; sub-parameters after ':' are ignored, and an
// empty or unreadable parameter counts as 0.
std::vector<int> Parameters(const std::string& bytes) {
  std::vector<int> numbers{0};
  bool sub = false;
  for (char c : bytes) {
    if (c == ';') {
      numbers.push_back(0);
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub && numbers.back() < 10000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// The xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4; Meta 8 counts as Alt).
int ModifiersOf(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  return (bits & (kShift | kAlt | kControl)) | ((bits & 8) != 0 ? kAlt : 0);
}

// Alt and a typed character: the scan code of its key, the same with or without Shift.
std::string AltKey(unsigned char c) {
  static constexpr const char* kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr unsigned char kRowStart[] = {16, 30, 43};
  static constexpr char kShifted[] = "!1@2#3$4%5^6&7*8(9)0_-+={[}]:;\"'~`|\\<,>.?/";
  switch (c) {
    case 127:
    case 8:
      return ExtendedKey(14);
    case 13:
    case 10:
      return ExtendedKey(28);
    case 9:
      return ExtendedKey(165);
    case ' ':
      return " ";
    default:
      break;
  }
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (const char* pair = kShifted; *pair != '\0'; pair += 2) {
    if (static_cast<unsigned char>(pair[0]) == c) c = static_cast<unsigned char>(pair[1]);
  }
  if (c >= '1' && c <= '9') return ExtendedKey(static_cast<unsigned char>(120 + (c - '1')));
  if (c == '0') return ExtendedKey(129);
  if (c == '-') return ExtendedKey(130);
  if (c == '=') return ExtendedKey(131);
  for (int row = 0; row < 3; ++row) {
    for (int at = 0; kRows[row][at] != '\0'; ++at) {
      if (static_cast<unsigned char>(kRows[row][at]) == c)
        return ExtendedKey(static_cast<unsigned char>(kRowStart[row] + at));
    }
  }
  return {};
}

// A typed character other than Escape as the PC key text for it.
std::string PlainCharacter(unsigned char c) {
  // Terminals send 127 (or 8) for Backspace; Enter is 13 because the terminal runs without
  // newline translation, and a bare line feed (Ctrl-J) means Enter too.
  if (c == 127 || c == 8) return "\b";
  if (c == 10) return "\r";
  // Code 0 alone would read as the start of an extended key (Ctrl-Space sends it).
  if (c == 0) return {};
  return std::string(1, static_cast<char>(c));
}

// What Ctrl and a typed character give a terminal that sends control codes for them.
unsigned char ControlCode(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')) return c & 0x1F;
  switch (c) {
    case ' ':
    case '2':
      return 0;
    case '3':
      return 27;
    case '4':
      return 28;
    case '5':
      return 29;
    case '6':
      return 30;
    case '7':
    case '/':
      return 31;
    case '?':
    case '8':
      return 127;
    default:
      return c;
  }
}

// A character key reported with its modifiers (xterm's modifyOtherKeys, "Escape [ 27 ; m ; c ~",
// and the "Escape [ c ; m u" form of tmux and others): the key the terminal sends for it when
// that reporting is off, so turning it on changes nothing.
std::string ReportedCharacter(int code, int modifiers) {
  if (code >= 0x80) {
    const std::optional<std::uint8_t> glyph = UnicodeToCp437(static_cast<char32_t>(code));
    if (!glyph || (modifiers & (kAlt | kControl)) != 0) return {};
    return TypedKeyText(*glyph);
  }
  auto c = static_cast<unsigned char>(code);
  if ((modifiers & kShift) != 0) {
    if (c == '\t') return ExtendedKey(kBackTab.plain);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  }
  if ((modifiers & kControl) != 0) c = ControlCode(c);
  if ((modifiers & kAlt) != 0) return c == kEscape ? ExtendedKey(1) : AltKey(c);
  return c == kEscape ? std::string(1, static_cast<char>(kEscape)) : PlainCharacter(c);
}

bool IsFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

bool IsParameterOrIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x3F;
}

// The key of a complete CSI sequence: the bytes between "Escape [" and the final byte.
std::string CsiKey(const std::string& middle, char final_byte, int modifiers) {
  const std::vector<int> numbers = Parameters(middle);
  const bool plain_parameters = middle.find_first_not_of("0123456789;:") == std::string::npos;
  if (!plain_parameters) return {};
  if (const ScanCodes* key = LetterKey(final_byte)) {
    return WithModifiers(*key, modifiers | (numbers.size() > 1 ? ModifiersOf(numbers[1]) : 0));
  }
  // rxvt's Shift + arrow keys.
  if (middle.empty() && final_byte >= 'a' && final_byte <= 'd') {
    static constexpr const ScanCodes* kArrows[] = {&kUp, &kDown, &kRight, &kLeft};
    return WithModifiers(*kArrows[final_byte - 'a'], modifiers | kShift);
  }
  if (final_byte == 'u') {
    return ReportedCharacter(numbers[0],
                             modifiers | (numbers.size() > 1 ? ModifiersOf(numbers[1]) : 0));
  }
  if (final_byte == '~' && numbers.size() == 3 && numbers[0] == 27)
    return ReportedCharacter(numbers[2], modifiers | ModifiersOf(numbers[1]));
  const ScanCodes* key = NumberedKey(numbers[0]);
  if (key == nullptr) return {};
  switch (final_byte) {
    case '~':
      break;
    case '$':
      modifiers |= kShift;
      break;  // rxvt
    case '^':
      modifiers |= kControl;
      break;
    case '@':
      modifiers |= kControl | kShift;
      break;
    default:
      return {};
  }
  if (numbers.size() > 1) modifiers |= ModifiersOf(numbers[1]);
  return WithModifiers(*key, modifiers);
}

// The key of a complete SS3 sequence.
std::string Ss3Key(const std::string& middle, char final_byte, int modifiers) {
  if (middle.find_first_not_of("0123456789;") != std::string::npos) return {};
  const std::vector<int> numbers = Parameters(middle);
  modifiers |= ModifiersOf(numbers.back());
  if (const ScanCodes* key = LetterKey(final_byte)) return WithModifiers(*key, modifiers);
  // rxvt's Ctrl + arrow keys.
  if (final_byte >= 'a' && final_byte <= 'd') {
    static constexpr const ScanCodes* kArrows[] = {&kUp, &kDown, &kRight, &kLeft};
    return WithModifiers(*kArrows[final_byte - 'a'], modifiers | kControl);
  }
  return KeypadKey(final_byte);
}

// A mouse report's button byte (without its 32 offset in the older form), the action and the
// cell. The wheel, buttons past the third and cells off any screen give no report.
std::string MouseKey(int code, bool released, int column, int row) {
  constexpr int kMotion = 32, kWheel = 64, kButtons = 3;
  if ((code & kWheel) != 0 || column < 1 || row < 1 || column > 255 || row > 255) return {};
  const int button = code & kButtons;  // the modifier bits (4, 8, 16) do not matter here
  const bool motion = (code & kMotion) != 0;
  const bool none = button == kButtons;         // the older form's release names no button
  if (motion && (released || none)) return {};  // a move with no button held
  MouseReport report;
  report.action = released || none ? MouseReport::kRelease
                  : motion         ? MouseReport::kDrag
                                   : MouseReport::kPress;
  report.button = none ? MouseReport::kNone : static_cast<MouseReport::Button>(button + 1);
  report.row = static_cast<std::uint8_t>(row);
  report.column = static_cast<std::uint8_t>(column);
  return MouseKeyText(report);
}

// "Escape [ < b ; x ; y" ended by M (pressed or moved) or m (released).
std::string SgrMouseKey(const std::string& middle, char final_byte) {
  if (middle.size() < 2 || middle[0] != '<' ||
      middle.find_first_not_of("0123456789;", 1) != std::string::npos)
    return {};
  const std::vector<int> numbers = Parameters(middle.substr(1));
  if (numbers.size() != 3) return {};
  return MouseKey(numbers[0], final_byte == 'm', numbers[1], numbers[2]);
}

}  // namespace

std::string ExtendedKey(unsigned char scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

KeyDecoder::KeyDecoder(const std::vector<std::pair<std::string, std::string>>& terminal_keys,
                       bool mouse)
    : mouse_(mouse) {
  for (const auto& [bytes, key] : terminal_keys) {
    if (bytes.size() >= 3 && bytes[0] == static_cast<char>(kEscape) && !key.empty())
      known_.emplace(bytes, key);
  }
}

std::string KeyDecoder::TakeKey() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<double> KeyDecoder::Deadline() const {
  if (pasting_) return last_byte_ + kPasteDelaySeconds;
  if (sequence_.empty()) return std::nullopt;
  return last_byte_ + kEscapeDelaySeconds;
}

void KeyDecoder::Emit(std::string key) {
  if (!key.empty()) keys_.push_back(std::move(key));
}

void KeyDecoder::Reset() {
  sequence_.clear();
  alt_ = false;
  x10_ = false;
}

void KeyDecoder::Advance(double now) {
  if (pasting_) {
    if (now >= last_byte_ + kPasteDelaySeconds) EndPaste();
    return;
  }
  if (sequence_.empty() || now < last_byte_ + kEscapeDelaySeconds) return;
  const auto known = known_.find(sequence_);
  if (sequence_.size() == 1) {
    Emit(alt_ ? ExtendedKey(1) : std::string(1, static_cast<char>(kEscape)));
  } else if (sequence_.size() == 2) {
    Emit(AltKey(static_cast<unsigned char>(sequence_[1])));  // Alt+[ or Alt+O
  } else if (known != known_.end()) {
    Emit(known->second);
  }
  Reset();
}

void KeyDecoder::Feed(unsigned char byte, double now) {
  Advance(now);
  last_byte_ = now;
  if (pasting_) {
    Paste(byte);
  } else if (!sequence_.empty()) {
    Continue(byte);
  } else {
    Start(byte);
  }
}

// A byte that comes outside any escape sequence.
void KeyDecoder::Start(unsigned char byte) {
  std::optional<char32_t> character;
  if (typed_.Take(byte, character)) {
    if (character) {
      // A character is its glyph, also where its code is a control key's.
      if (std::optional<std::uint8_t> code = UnicodeToCp437(*character)) Emit(TypedKeyText(*code));
    }
    return;
  }
  if (byte == kEscape) {
    sequence_.assign(1, static_cast<char>(kEscape));
  } else if (byte < 0x80) {
    Emit(PlainCharacter(byte));
  }
  // Anything else is no character: dropped.
}

// A byte that comes while an escape sequence is under way.
void KeyDecoder::Continue(unsigned char byte) {
  if (x10_) {
    sequence_ += static_cast<char>(byte);
    if (sequence_.size() < 6) return;
    auto at = [this](std::size_t i) { return static_cast<unsigned char>(sequence_[i]) - 32; };
    if (mouse_) Emit(MouseKey(at(3), false, at(4), at(5)));
    Reset();
    return;
  }
  if (sequence_.size() == 1) {
    if (byte == kEscape) {
      if (alt_) {
        Emit(ExtendedKey(1));  // Alt+Escape, then a new Escape
        alt_ = false;
      } else {
        alt_ = true;
      }
      return;
    }
    if (byte != '[' && byte != 'O') {
      Reset();
      if (byte >= 0x80) {
        Start(byte);
        typed_.DropCurrent();  // Alt + a character beyond ASCII has no PC key
        return;
      }
      Emit(AltKey(byte));
      return;
    }
  }
  if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(byte);

  // The terminal's own keys first: one that is complete ends here, and one that may still
  // come waits for its next byte.
  auto known = known_.lower_bound(sequence_);
  const bool exact = known != known_.end() && known->first == sequence_;
  if (exact) ++known;
  const bool longer_known =
      known != known_.end() && known->first.compare(0, sequence_.size(), sequence_) == 0;
  if (longer_known) return;
  if (exact) {
    Emit(std::prev(known)->second);
    Reset();
    return;
  }
  if (sequence_.size() == 2) return;

  const bool csi = sequence_[1] == '[';
  const int modifiers = alt_ ? kAlt : 0;
  if (csi && sequence_.size() == 3 && byte == '[') return;  // the linux console's F1-F5
  if (csi && sequence_.size() == 4 && sequence_[2] == '[') {
    if (byte >= 'A' && byte <= 'E') Emit(WithModifiers(FunctionKey(byte - 'A' + 1), modifiers));
    Reset();
    return;
  }
  const bool whole = sequence_.size() < kLongestSequence;
  const std::string middle = sequence_.substr(2, sequence_.size() - 3);
  // rxvt ends its Shift + editing keys in '$', which is otherwise an intermediate byte.
  const bool rxvt_shift = csi && byte == '$' && !middle.empty() &&
                          middle.find_first_not_of("0123456789") == std::string::npos;
  if (mouse_ && csi && (byte == 'M' || byte == 'm') && !middle.empty() && middle[0] == '<') {
    if (whole) Emit(SgrMouseKey(middle, static_cast<char>(byte)));
    Reset();
    return;
  }
  if (csi && byte == 'M' && middle.empty()) {
    x10_ = true;  // three bytes follow, whatever they are; a report even when not asked for
    return;
  }
  if (csi && byte == '~' && middle == "200") {
    Reset();
    pasting_ = true;
    return;
  }
  if (IsFinal(byte) || rxvt_shift) {
    if (whole)
      Emit(csi ? CsiKey(middle, static_cast<char>(byte), modifiers)
               : Ss3Key(middle, static_cast<char>(byte), modifiers));
    Reset();
    return;
  }
  if (IsParameterOrIntermediate(byte)) return;
  // Not part of any sequence: what came so far is dropped and the byte read afresh.
  Reset();
  Start(byte);
}

// A byte of a paste. Only the exact end marker ends it; any other Escape is a control byte
// like the rest, dropped, and what follows it is text.
void KeyDecoder::Paste(unsigned char byte) {
  if (byte == static_cast<unsigned char>(kPasteEnd[end_seen_])) {
    if (++end_seen_ == kPasteEnd.size()) EndPaste();
    return;
  }
  if (end_seen_ > 0) {
    const std::size_t seen = end_seen_;
    end_seen_ = 0;
    for (std::size_t i = 1; i < seen; ++i) PasteText(kPasteEnd[i]);
    Paste(byte);  // it may begin the end marker afresh
    return;
  }
  PasteText(byte);
}

void KeyDecoder::PasteText(unsigned char byte) {
  const bool after_cr = paste_cr_;
  paste_cr_ = byte == '\r';
  std::optional<char32_t> character;
  if (pasted_.Take(byte, character)) {
    // Every glyph is text, also one whose code is a control code (the note, 13, is no Enter).
    if (const std::optional<std::uint8_t> code =
            character ? UnicodeToCp437(*character) : std::nullopt)
      AddToPaste(*code);
  } else if (byte == '\r' || (byte == '\n' && !after_cr)) {
    AddLineEndOrTab('\r');  // CR, LF and CR LF alike end one line
  } else if (byte == '\t') {
    AddLineEndOrTab('\t');
  } else if (byte >= 32 && byte < 127) {
    AddToPaste(byte);
  }
  // Other control bytes (no glyph: U+0001 is not ☺), and bytes that are no character, are
  // dropped.
}

void KeyDecoder::AddToPaste(unsigned char code) {
  if (paste_.size() < kLongestPaste) AppendPastedCode(paste_, code);
}

void KeyDecoder::AddLineEndOrTab(char c) {
  if (paste_.size() < kLongestPaste) paste_ += c;
}

void KeyDecoder::EndPaste() {
  if (!paste_.empty()) Emit(PasteKeyText(paste_));
  paste_.clear();
  pasting_ = false;
  end_seen_ = 0;
  paste_cr_ = false;
  pasted_.Reset();
}

}  // namespace kvl
