// One labelled line per fact; the limited colours follow as indented lines, one per cell.
#include "render/info_table.hpp"

#include <cstdio>

#include "format/world_format.hpp"

namespace kvlrender {
namespace {

// Turns a finished WorldReport into aligned text, one fact to a line. InfoTable appends each line
// to a single string through Line, and the helpers before it word the values. Nothing here opens a
// file or judges a world: the numbers, player cells and verdict are printed as the report gives
// them. QuotedBytes also serves callers elsewhere that need raw bytes made printable.
constexpr std::size_t kLabelWidth = 17;

void Line(std::string& out, const std::string& label, const std::string& value) {
  out += label;
  // The subtraction is unsigned, so it runs only for a label shorter than the column; a longer one
  // gets a single blank. "Size" is followed by 13 blanks, an empty label by 17, which puts limited
  // colours under the values.
  out.append(kLabelWidth > label.size() ? kLabelWidth - label.size() : 1, ' ');
  out += value;
  out += '\n';
}

std::string Plural(std::size_t n, const std::string& one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

std::string At(const Position& p) {
  return "row " + std::to_string(p.row) + " column " + std::to_string(p.column);
}

std::string SizeText(std::uintmax_t size) {
  std::string text = Plural(size, "byte");
  if (size < kvl::kWorldFileLength)
    text += " (short of " + std::to_string(kvl::kWorldFileLength) + ": the rest reads as 0)";
  else if (size > kvl::kWorldFileLength)
    text += " (bytes past " + std::to_string(kvl::kWorldFileLength) + " are ignored)";
  return text;
}

std::string LockText(std::uint8_t flag) {
  const std::string quoted = QuotedBytes(std::string(1, static_cast<char>(flag)));
  switch (kvl::LockStateOf(flag)) {
    case kvl::LockState::kLocked:
      return quoted + " (locked)";
    case kvl::LockState::kUnlocked:
      return quoted + " (unlocked)";
    case kvl::LockState::kAltered:
      break;
  }
  return quoted + " (altered)";
}

// Two cells at 3,4 and 5,6 give "2 cells: row 3 column 4, row 5 column 6"; with current_board set,
// the last is named again as the one taken.
std::string PlayersText(const std::vector<Position>& players, bool current_board) {
  if (players.empty()) return "none";
  std::string text = Plural(players.size(), "cell") + ":";
  for (std::size_t i = 0; i < players.size(); ++i) text += (i ? ", " : " ") + At(players[i]);
  // The redraw takes the player from the last kind-1 cell it draws.
  if (current_board && players.size() > 1) text += "; the editor takes " + At(players.back());
  return text;
}

std::string LimitedText(const LimitedColour& c) {
  return "board " + std::to_string(c.board) + " " + At(c.at) + ": " +
         (c.foreground ? "foreground " : "background ") + std::to_string(c.stored) + " loads as " +
         std::to_string(c.loaded);
}

}  // namespace

std::string QuotedBytes(const std::string& bytes) {
  std::string text = "\"";
  // Unsigned, so that bytes from 128 up compare and print as 128-255 instead of as negative
  // numbers.
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      // Backslash, x, two digits and the closing zero: byte 10 becomes \x0A.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text + "\"";
}

std::string InfoTable(const std::string& file_name, const WorldReport& report) {
  std::string out;
  Line(out, "File", file_name);
  Line(out, "Size", SizeText(report.size));
  Line(out, "Header", QuotedBytes(report.header));
  Line(out, "Lock flag", LockText(report.lock_flag));
  std::string values;
  for (std::uint8_t v : report.header_values)
    values += (values.empty() ? "" : " ") + std::to_string(v);
  Line(out, "Header values", values);
  Line(out, "Board 1 player", PlayersText(report.players[0], true));
  Line(out, "Board 2 player", PlayersText(report.players[1], false));
  Line(out, "Limited colours",
       report.limited.empty() ? "none" : Plural(report.limited.size(), "cell"));
  for (const LimitedColour& c : report.limited) Line(out, "", LimitedText(c));
  Line(out, "Verdict", VerdictText(report.verdict));
  return out;
}

}  // namespace kvlrender
