// Parsing the kvledit command line with getopt_long, from one table of options.
#include "shell/command_line.hpp"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/ascii.hpp"
#include "base/cp437.hpp"
#include "files/byte_file.hpp"
#include "files/file_errors.hpp"
#include "files/file_name.hpp"
#include "files/system_calls.hpp"
#include "shell/option_scan.hpp"

#ifndef KVL_VERSION
#error "KVL_VERSION comes from the build (the project's VERSION in CMakeLists.txt)"
#endif

namespace kvl {
namespace {

using Action = StartOptions::Action;

// One option: its long and short names (0: long only), the name of its value in --help (none:
// it takes no value), its line in --help, and what it sets.
struct OptionRow {
  const char* long_name;
  char short_name;
  const char* value;
  const char* help;
  // Gets an empty string when the option takes no value. A row may replace the whole StartOptions
  // with a usage error, so the parser looks at action after each call.
  void (*apply)(StartOptions&, const std::string& value);
};

// Starts from fresh options, so whatever was parsed before the mistake is dropped and only the
// action and its message reach the caller.
StartOptions UsageError(std::string message) {
  StartOptions options;
  options.action = Action::kUsageError;
  options.error = std::move(message);
  return options;
}

// A whole number from 1 to 9999, in digits alone.
std::optional<int> PositiveNumber(const std::string& digits) {
  // The cap of four digits also keeps std::stoi from overflowing, and the digit test keeps out
  // signs and spaces that std::stoi would accept. Leading zeros pass: "0012" gives 12.
  if (digits.empty() || digits.size() > 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int value = std::stoi(digits);
  // "0" and "0000" pass the digit test, so zero is turned away here.
  return value >= 1 ? std::optional<int>(value) : std::nullopt;
}

// Repeating the same choice is harmless; only a second, different one turns the options into a
// usage error. The optional tells "not chosen yet" from a chosen false.
void SetIce(StartOptions& options, bool ice) {
  if (options.import_ice && *options.import_ice != ice)
    options = UsageError("--ice and --blink exclude each other");
  else
    options.import_ice = ice;
}

using Characters = StartOptions::Characters;

// --utf8 and --cp437 each name the terminal's character set: only one can be right.
void SetCharacters(StartOptions& options, Characters characters) {
  // kLocale doubles as "not chosen yet", so the first choice passes and so does the same one given
  // again.
  if (options.characters != Characters::kLocale && options.characters != characters) {
    options = UsageError("--utf8 and --cp437 exclude each other");
    return;
  }
  options.characters = characters;
}

// Parsing and --help both walk this table, so a new row is accepted and listed at once. The rows'
// order is the order of the help, and a row's index goes into OptionCode, which gives long-only
// rows a code too.
constexpr OptionRow kOptions[] = {
    {"extended", 'e', nullptr, "extended mode: undo, boards, blocks, fills, mouse, key help",
     [](StartOptions& options, const std::string&) { options.extended = true; }},
    {"import", 'i', "FILE", "with -e: art (text, ANSI, .bin, .xp) or a world to paste",
     [](StartOptions& options, const std::string& file) { options.import_file = file; }},
    {"board", 0, "N", "with --import of a world: its board 1 (the default) or 2",
     [](StartOptions& options, const std::string& n) {
       // The whole string is compared, so "01" is refused and the single digit can be converted
       // directly.
       if (n == "1" || n == "2")
         options.import_board = n[0] - '0';
       else
         options = UsageError("--board takes 1 or 2, not " + n);
     }},
    {"from", 0, "R,C", "with --import: the art's cell to take as the top-left one",
     [](StartOptions& options, const std::string& corner) {
       // Split at the first comma: "3,10" gives row 3 and column 10. In "3,4,5" the second part is
       // "4,5", which is not all digits, so the value is refused.
       const auto comma = corner.find(',');
       const auto row =
           comma == std::string::npos ? std::nullopt : PositiveNumber(corner.substr(0, comma));
       const auto column =
           comma == std::string::npos ? std::nullopt : PositiveNumber(corner.substr(comma + 1));
       if (row && column) {
         options.import_from_row = *row;
         options.import_from_column = *column;
       } else {
         options = UsageError("--from takes ROW,COL (two numbers from 1 on), not " + corner);
       }
     }},
    {"ice", 0, nullptr, "with --import, art without SAUCE: SGR 5 bright backgrounds",
     [](StartOptions& options, const std::string&) { SetIce(options, true); }},
    {"blink", 0, nullptr, "with --import, art without SAUCE: SGR 5 blinks (default)",
     [](StartOptions& options, const std::string&) { SetIce(options, false); }},
    {"utf8", 0, nullptr, "send UTF-8 whatever the locale's character set",
     [](StartOptions& options, const std::string&) { SetCharacters(options, Characters::kUtf8); }},
    {"cp437", 0, nullptr, "send code page 437 bytes (Linux console, SyncTERM)",
     [](StartOptions& options, const std::string&) { SetCharacters(options, Characters::kCp437); }},
    {"help", 'h', nullptr, "show this help and exit",
     [](StartOptions& options, const std::string&) { options.action = Action::kHelp; }},
    {"version", 'V', nullptr, "show the version and exit",
     [](StartOptions& options, const std::string&) { options.action = Action::kVersion; }},
};

// Why a world's name (without its .KVL) cannot be a world's: the first of a dot, a character
// the name cannot hold, its length, in that order; each character is put to the same test the
// whole name failed.
std::string NameRefusal(const std::string& base) {
  constexpr std::size_t kMaxNameLength = 8;
  if (base.find('.') != std::string::npos) return "a world's name has no dot or extension";
  std::size_t length = 0;
  // i steps by bytes while length counts characters, so a letter of two UTF-8 bytes uses up one of
  // the eight places.
  for (std::size_t i = 0; i < base.size(); ++length) {
    const auto decoded = Utf8At(base, i);
    // A byte that does not decode is taken alone, so it can be quoted in the message.
    const std::size_t bytes = decoded ? decoded->second : 1;
    const auto code = decoded ? UnicodeToCp437(decoded->first) : std::nullopt;
    // Each character is tried as a one-letter world name, so a fault of the whole name, such as
    // its length, is not blamed on a character.
    if (!code || !FoldFileName(std::string(1, static_cast<char>(*code)) + ".KVL"))
      return "a world's name cannot hold \"" + EscapeControls(base.substr(i, bytes)) + "\"";
    i += bytes;
  }
  // An empty base skips the loop and ends here, as when the path given ends in a slash.
  if (length == 0) return "a world's name has at least one character";
  if (length > kMaxNameLength) return "a world's name has at most 8 characters";
  // Reached when each character passes alone and the length fits, yet the whole name was refused.
  return "a world's name cannot be that";
}

// The code points of UTF-8 text; nothing when the bytes are not UTF-8.
std::optional<std::u32string> DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = Utf8At(text, i);
    if (!decoded) return std::nullopt;
    out += decoded->first;
    i += decoded->second;
  }
  return out;
}

// The name as the keyboard would have typed it: one code page 437 byte per character.
std::optional<std::string> TypedName(const std::string& utf8) {
  // Nothing comes back for broken UTF-8 or for a character code page 437 lacks; NameRefusal then
  // finds which character it was.
  const auto text = DecodeUtf8(utf8);
  if (!text) return std::nullopt;
  std::string typed;
  for (char32_t ch : *text) {
    const auto code = UnicodeToCp437(ch);
    if (!code) return std::nullopt;
    typed += static_cast<char>(*code);
  }
  return typed;
}

// WORLD is a name, a file name or a path: the folder part and the name part go their own ways.
StartOptions WorldOptions(StartOptions options, const std::string& world, const std::string& home) {
  std::string path = world;
  // Dropping only the tilde keeps the slash: with home "/home/u", "~/w/garden" becomes
  // "/home/u/w/garden". With no home the tilde stays an ordinary folder name.
  if (path.starts_with("~/") && !home.empty()) path = home + path.substr(1);
  std::string base = path;
  if (const auto slash = path.rfind('/'); slash != std::string::npos) {
    // For "/garden" the part before the slash is empty, which would mean the current folder, so
    // the root is named outright.
    options.folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
  if (EndsWithIgnoringCase(base, ".kvl")) base.resize(base.size() - 4);
  const auto typed = TypedName(base);
  // The same test as the name typed at the prompt gets when the world file is opened.
  if (!typed || !FoldFileName(*typed + ".KVL")) {
    // The message quotes the argument as typed, before the tilde and the extension were dealt
    // with.
    options.action = Action::kBadName;
    options.error = EscapeControls(world) + ": " + NameRefusal(base);
    return options;
  }
  options.world_name = *typed;
  // Keeps the extension as given, so EnterWorldFolder can look at the very path the user named.
  options.given = path;
  return options;
}

}  // namespace

StartOptions ParseCommandLine(const std::vector<std::string>& args, const std::string& home) {
  OptionScan scan("kvledit", args, kOptions);
  StartOptions options;
  for (int c; (c = scan.Next()) != -1;) {
    std::size_t row = 0;
    while (row < std::size(kOptions) && OptionCode(kOptions[row], row) != c) ++row;
    // '?' and ':' are getopt's error codes and are kept apart from the rows' own codes.
    if (c != '?' && c != ':' && row < std::size(kOptions)) {
      kOptions[row].apply(options, optarg != nullptr ? optarg : "");
      // The first option that settles the outcome ends the parse: "--help --board 9" shows the
      // help, while "--board 9 --help" is a usage error.
      if (options.action != Action::kEdit) return options;
      continue;
    }
    const std::string given = scan.Given();
    if (c == ':') {
      const std::string name = given.substr(0, given.find('='));
      // A short option can sit in a cluster, so it is named from optopt: "-ei" without a file
      // reports "-i needs a value".
      return UsageError((given.starts_with("--") ? name : "-" + std::string(1, optopt)) +
                        " needs a value");
    }
    if (given.starts_with("--")) {
      const auto equals = given.find('=');
      // getopt_long leaves optopt at 0 for an unknown long option and sets it for a known one
      // given an unwanted value. So "--help=x" takes no value, while "--foo=x" is unknown.
      if (equals != std::string::npos && optopt != 0)
        return UsageError(given.substr(0, equals) + " takes no value");
      return UsageError("unknown option " + given);
    }
    return UsageError(std::string("unknown option -") + static_cast<char>(optopt));
  }
  // Options that depend on each other are checked after the loop, so their order does not matter:
  // "-i art.ans -e" is as good as "-e -i art.ans".
  if (options.import_file && !options.extended) return UsageError("--import needs -e");
  if (options.import_board && !options.import_file) return UsageError("--board goes with --import");
  if ((options.import_ice || options.import_from_row != 1 || options.import_from_column != 1) &&
      !options.import_file)
    return UsageError("--from, --ice and --blink go with --import");
  // optind now stands at the first word that is no option. With none left, world_name stays empty
  // and the editor asks for a name.
  if (optind == scan.argc()) return options;
  if (scan.argc() - optind > 1) return UsageError("name one world at a time");
  return WorldOptions(std::move(options), scan.Word(optind), home);
}

// The order matters: the path given may be relative to the folder the program started in, so it is
// examined before chdir. Entering the folder comes last, so a refusal leaves the current folder as
// it was.
std::optional<Refusal> EnterWorldFolder(const StartOptions& options) {
  constexpr int kNotAWorldStatus = 2;
  constexpr int kCannotStatus = 1;
  const auto folded = FoldFileName(options.world_name.value_or("") + ".KVL");
  if (!options.world_name || !folded) return std::nullopt;
  struct stat info {};
  // A failed stat is no refusal, since the path may lack its extension or name a world that does
  // not exist yet.
  if (sys::Stat(options.given.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return Refusal{kNotAWorldStatus,
                   ShownPath(options.given) + " is " + KindOfFile(info.st_mode) + ", not a world"};
  const std::string folder = options.folder.empty() ? "." : options.folder;
  // Looks at the world file itself: for "garden" the check above saw only that path, while this
  // one looks for the folded name with its extension.
  if (const auto obstacle = ByteFile::FindObstacle(folder, *folded))
    return Refusal{obstacle->not_a_file ? kNotAWorldStatus : kCannotStatus, obstacle->reason};
  if (chdir(folder.c_str()) != 0)
    return Refusal{kCannotStatus, "cannot open the folder " + EscapeControls(folder) + ": " +
                                      std::strerror(errno)};
  return std::nullopt;
}

std::string UsageText() {
  return "Usage: kvledit [-e [--import FILE [--board N]]] [--utf8 | --cp437] [WORLD]\n"
         "       kvledit --help | --version\n";
}

std::string HelpText(const std::string& keys) {
  std::string text = UsageText();
  text +=
      "Edit a world in a terminal of at least 80 x 24. WORLD is a name (garden, 1 to 8\n"
      "characters, any case), a file name or a path (~/w/garden.kvl), or asked for.\n"
      "\n";
  for (const OptionRow& row : kOptions) {
    std::string line = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : "      ";
    line += std::string("--") + row.long_name +
            (row.value != nullptr ? std::string(" ") + row.value : "");
    // Help texts start at column 21, or two spaces after a longer option. "  -i, --import FILE" is
    // 19 characters long and just fits.
    line.resize(std::max<std::size_t>(line.size() + 2, 21), ' ');
    text += line + row.help + "\n";
  }
  return text + "\n" + keys;
}

std::string VersionText() {
  // KVL_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
  return "kvledit " KVL_VERSION "\n";
}

}  // namespace kvl
