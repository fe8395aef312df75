// The key help read from the rows of the key map: the keys of a row named as the keyboard names
// them, rows that do one thing on one line, a heading for each state the keys work in.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "keys/key_map.hpp"
#include "keys/key_rows.hpp"

namespace kvl {
namespace {

using keys::Also;
using keys::KeyBinding;
using keys::Mode;

constexpr std::size_t kLabelWidth = 15;

struct ScanName {
  char scan_code;
  const char* name;
};

constexpr ScanName kScanNames[] = {
    {'\x3B', "F1"},    {'\x47', "Home"}, {'\x48', "Up"},   {'\x49', "PgUp"}, {'\x4B', "Left"},
    {'\x4D', "Right"}, {'\x4F', "End"},  {'\x50', "Down"}, {'\x51', "PgDn"}, {'\x53', "Delete"},
};

// The keys a row lists, as the editor gets them.
std::vector<std::string> KeysOf(const KeyBinding& row) {
  std::vector<std::string> keys;
  for (const char c : row.keys) keys.emplace_back(1, c);
  for (const char s : row.scan_codes) keys.push_back(std::string{'\0', s});
  return keys;
}

// How the help names what a row takes beyond its keys; nothing for a key no one presses as such.
const char* AlsoLabel(Also also) {
  switch (also) {
    case Also::kPaste:
      return "a paste";
    case Also::kPrintable:
      return "a character";
    case Also::kAnyKey:
      return "any other key";
    case Also::kNothing:
    case Also::kAnyScanCode:
      break;
  }
  return nullptr;
}

std::vector<std::string> LabelsOf(const KeyBinding& row) {
  std::vector<std::string> labels;
  for (const std::string& key : KeysOf(row)) {
    const std::string label = KeyLabel(key);
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
  }
  if (const char* also = AlsoLabel(row.also)) labels.emplace_back(also);
  return labels;
}

// The parts of the help, in the order shown: the board's keys, then the states over it.
struct Part {
  keys::States state;
  const char* heading;  // nullptr: the board's keys, under the help's own title
};

constexpr Part kParts[] = {
    {keys::kEditing, nullptr},
    {keys::kText, "In text mode (T):"},
    {keys::kLines, "Drawing lines (D):"},
    {keys::kChart, "In the chart (A):"},
    {keys::kHelp, "In this help:"},
};

// The part a row is shown in: the first of its states.
bool InPart(const KeyBinding& row, const Part& part) {
  return (row.states & -row.states) == part.state;
}

// In extended mode, a row of both modes whose every key an earlier row of extended mode takes
// for itself in all its states.
bool Shadowed(const KeyBinding& row) {
  if (row.mode != Mode::kBoth) return false;
  auto taken = [&](auto&& matches) {
    return std::any_of(keys::KeyRows().begin(), keys::KeyRows().end(), [&](const KeyBinding& x) {
      return x.mode == Mode::kExtended && x.ends_pass && (x.states & row.states) == row.states &&
             matches(x);
    });
  };
  for (const std::string& key : KeysOf(row)) {
    if (!taken([&](const KeyBinding& x) {
          const auto keys = KeysOf(x);
          return std::find(keys.begin(), keys.end(), key) != keys.end();
        }))
      return false;
  }
  return row.also == Also::kNothing ||
         taken([&](const KeyBinding& x) { return x.also == row.also; });
}

struct Entry {
  std::vector<std::string> labels;
  std::string_view help;
};

void Add(std::vector<Entry>& entries, std::vector<std::string> labels, std::string_view help) {
  if (help.empty() || (!entries.empty() && entries.back().help == help)) {
    if (entries.empty()) return;  // a row of no help, with no line to join
    for (std::string& label : labels) {
      auto& known = entries.back().labels;
      if (std::find(known.begin(), known.end(), label) == known.end()) known.push_back(label);
    }
    return;
  }
  entries.push_back({std::move(labels), help});
}

std::string Line(const Entry& entry, int indent) {
  std::string label;
  std::vector<std::string> sorted = entry.labels;
  std::sort(sorted.begin(), sorted.end());
  if (sorted == std::vector<std::string>{"Down", "Left", "Right", "Up"}) {
    label = "arrows";
  } else {
    for (const std::string& each : entry.labels) label += (label.empty() ? "" : ", ") + each;
  }
  label.resize(std::max(label.size() + 1, kLabelWidth), ' ');
  return std::string(static_cast<std::size_t>(indent), ' ') + label + std::string(entry.help);
}

bool Shows(const KeyBinding& row, HelpOf which) {
  switch (which) {
    case HelpOf::kPlainEditor:
      return row.mode == Mode::kBoth;
    case HelpOf::kExtendedAdds:
      return row.mode == Mode::kExtended;
    case HelpOf::kExtendedMode:
      return !Shadowed(row);
  }
  return false;
}

}  // namespace

std::string KeyLabel(const std::string& key) {
  if (key.size() == 2 && key[0] == '\0') {
    for (const ScanName& scan : kScanNames)
      if (scan.scan_code == key[1]) return scan.name;
    return "extended key " + std::to_string(static_cast<unsigned char>(key[1]));
  }
  const char c = key.empty() ? '\0' : key[0];
  switch (c) {
    case ' ':
      return "Space";
    case '\t':
      return "Tab";
    case '\r':
      return "Enter";
    case '\x1b':
      return "Esc";
    case '\b':
    case '\x7F':
      return "Backspace";
    default:
      break;
  }
  if (c >= 1 && c <= 26) return std::string("Ctrl+") + static_cast<char>('A' + c - 1);
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  return std::string(1, c);
}

std::vector<std::string> KeyHelpLines(HelpOf which, int indent) {
  std::vector<std::string> lines;
  for (const Part& part : kParts) {
    std::vector<Entry> entries;
    // The plain editor's keys first, then those extended mode adds.
    for (const Mode mode : {Mode::kBoth, Mode::kExtended}) {
      for (const KeyBinding& row : keys::KeyRows()) {
        if (row.mode == mode && InPart(row, part) && Shows(row, which))
          Add(entries, LabelsOf(row), row.help);
      }
    }
    if (entries.empty()) continue;
    if (part.heading != nullptr)
      lines.push_back(std::string(static_cast<std::size_t>(indent), ' ') + part.heading);
    for (const Entry& entry : entries) lines.push_back(Line(entry, indent));
  }
  if (which == HelpOf::kPlainEditor) return lines;
  lines.push_back(std::string(static_cast<std::size_t>(indent), ' ') + "The mouse:");
  for (const keys::MouseBinding& row : keys::MouseRows())
    if (!row.help.empty()) lines.push_back(Line({{std::string(row.label)}, row.help}, indent));
  return lines;
}

std::string KeyHelpText() {
  std::string text = "Keys:\n";
  for (const std::string& line : KeyHelpLines(HelpOf::kPlainEditor, kHelpTextIndent))
    text += line + "\n";
  text += "Letters work in either case. With -e (extended mode) also:\n";
  for (const std::string& line : KeyHelpLines(HelpOf::kExtendedAdds, kHelpTextIndent))
    text += line + "\n";
  return text;
}

std::vector<std::string> KeysNamed(std::string_view name) {
  std::vector<std::string> keys;
  for (const KeyBinding& row : keys::KeyRows()) {
    if (row.mode != Mode::kExtended || row.name != name) continue;
    for (std::string& key : KeysOf(row)) keys.push_back(std::move(key));
  }
  return keys;
}

std::vector<std::string_view> ExtendedRowNames() {
  std::vector<std::string_view> names;
  for (const KeyBinding& row : keys::KeyRows())
    if (row.mode == Mode::kExtended && !row.name.empty()) names.push_back(row.name);
  return names;
}

}  // namespace kvl
