// The key help read from the key map's rows: every key of every row is named in the help over
// the board (paged through as a user would), in --help and in docs/keys.md, and no help line
// is cut.
#include "keys/key_rows.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "keys/key_map.hpp"
#include "shell/command_line.hpp"
#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

// The keys named in the key column of help lines (after indent, up to the help's text).
std::set<std::string> NamedKeys(const std::vector<std::string>& lines, std::size_t indent) {
  std::set<std::string> named;
  for (const std::string& line : lines) {
    if (line.size() <= indent) continue;
    std::string column = line.substr(indent, 15);
    if (column.rfind("arrows", 0) == 0) column = "Up, Left, Right, Down";
    std::istringstream keys(column);
    for (std::string key; std::getline(keys, key, ',');) {
      while (!key.empty() && key.front() == ' ') key.erase(key.begin());
      while (!key.empty() && key.back() == ' ') key.pop_back();
      named.insert(key);
    }
  }
  return named;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every key a row lists, as the editor gets it.
std::vector<std::string> EveryKey() {
  std::vector<std::string> every;
  for (const keys::KeyBinding& row : keys::KeyRows()) {
    for (const char c : row.keys) every.emplace_back(1, c);
    for (const char s : row.scan_codes) every.push_back(std::string{'\0', s});
  }
  return every;
}

// The help over the board, page after page until Space brings the board back; the rows of
// every page, and how many there were.
struct Paged {
  std::vector<std::string> rows;
  int pages = 0;
  std::string after;  // the board's first row once the help closed
};

// A row of the board, without its trailing blanks.
std::string BoardRow(const Page& page, int row) {
  std::string text = RowText(page, row, 1, kBoardColumns);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

Paged PageThroughHelp() {
  ExtendedSession shown;
  shown.Keys({"h"});
  shown.Run();
  const std::string title = BoardRow(shown.Screen(), 1);
  const int pages = std::stoi(title.substr(title.rfind(' ') + 1));
  Paged paged{{}, pages, {}};
  for (int page = 0; page <= pages; ++page) {
    ExtendedSession s;
    s.Keys({"h"});
    for (int n = 0; n < page; ++n) s.Keys({" "});
    s.Run();
    if (page == pages) {
      paged.after = RowText(s.Screen(), 1, 1, 59);
      break;
    }
    EXPECT_EQ(BoardRow(s.Screen(), 1),
              " Keys, page " + std::to_string(page + 1) + " of " + std::to_string(pages));
    // The last row says how to see the rest, or how to go back.
    const std::string last = BoardRow(s.Screen(), kBoardRows);
    EXPECT_NE(last.find(page + 1 < pages ? "more keys" : "PgUp"), std::string::npos) << last;
    for (int row = 2; row < kBoardRows; ++row) {
      EXPECT_EQ(RowText(s.Screen(), row, 60, 60), RowText(shown.Screen(), row, 60, 60))
          << "a help line runs past the board on page " << page + 1;
      paged.rows.push_back(BoardRow(s.Screen(), row));
    }
  }
  return paged;
}

TEST(KeyRows, EveryKeyIsInTheHelpOverTheBoardInHelpTextAndInTheDocs) {
  const Paged help = PageThroughHelp();
  EXPECT_GT(help.pages, 1);  // more keys than rows: the help must page, not cut
  const std::set<std::string> on_board = NamedKeys(help.rows, 1);
  const std::set<std::string> in_help_text = NamedKeys(Lines(HelpText(KeyHelpText())), 2);
  std::ifstream docs_file(std::string(KVL_SOURCE_DIR) + "/docs/keys.md");
  std::stringstream docs;
  docs << docs_file.rdbuf();
  // How docs/keys.md names the keys whose help name is short.
  const std::map<std::string, std::string> kDocsNames = {
      {"Up", "↑"},          {"Down", "↓"},         {"Left", "←"},  {"Right", "→"},
      {"PgUp", "Page Up"},  {"PgDn", "Page Down"}, {"Esc", "Esc"}, {"Enter", "Enter"},
      {"Ctrl+Z", "Ctrl+Z"}, {"Ctrl+Y", "Ctrl+Y"},
  };
  // The first cell of each table row, where a letter's key is named.
  std::string first_cells;
  for (const std::string& line : Lines(docs.str())) {
    if (line.rfind("| ", 0) == 0) first_cells += line.substr(0, line.find(" |", 1)) + "\n";
  }
  for (const std::string& key : EveryKey()) {
    const std::string label = KeyLabel(key);
    EXPECT_TRUE(on_board.contains(label)) << label << " is not in the help over the board";
    EXPECT_TRUE(in_help_text.contains(label)) << label << " is not in --help";
    const auto docs_name = kDocsNames.find(label);
    const std::string named = docs_name == kDocsNames.end() ? label : docs_name->second;
    // A letter stands alone in a key column; other names anywhere, as words.
    const bool one_letter = named.size() == 1;
    const std::string quoted = std::regex_replace(named, std::regex(R"([?+~])"), R"(\$&)");
    const std::regex word(one_letter ? "(^|[\n |,/])" + quoted + "($|[\n |,/])"
                                     : "(^|[^A-Za-z])" + quoted + "($|[^A-Za-z])");
    EXPECT_TRUE(std::regex_search(one_letter ? first_cells : docs.str(), word))
        << label << " is named nowhere in docs/keys.md";
  }
  // Space past the last page goes back to the board.
  EXPECT_EQ(help.after.find("Keys"), std::string::npos);
}

// The help holds every line the rows give, in order, none cut.
TEST(KeyRows, TheHelpOverTheBoardShowsEveryLineWhole) {
  const std::vector<std::string> lines = KeyHelpLines(HelpOf::kExtendedMode, kOverlayIndent);
  const Paged help = PageThroughHelp();
  std::vector<std::string> shown;
  for (const std::string& row : help.rows)
    if (!row.empty()) shown.push_back(row);
  EXPECT_EQ(shown, lines);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 59u) << line;
}

}  // namespace
}  // namespace kvl::test
