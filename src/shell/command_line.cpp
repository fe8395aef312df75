// Parsing the kvledit command line with getopt_long, from one table of options.
#include "shell/command_line.hpp"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/cp437.hpp"
#include "files/byte_file.hpp"
#include "files/file_errors.hpp"
#include "files/file_name.hpp"

#ifndef KVL_VERSION
#error "KVL_VERSION comes from the build (the project's VERSION in CMakeLists.txt)"
#endif

namespace kvl {
namespace {

using Action = StartOptions::Action;

// One option: its long and short names, its line in --help, and what it sets.
struct OptionRow {
  const char* long_name;
  char short_name;
  const char* help;
  void (*apply)(StartOptions&);
};

constexpr OptionRow kOptions[] = {
    {"extended", 'e', "extended mode: undo, boards, blocks, fills, mouse, key help",
     [](StartOptions& options) { options.extended = true; }},
    {"help", 'h', "show this help and exit",
     [](StartOptions& options) { options.action = Action::kHelp; }},
    {"version", 'V', "show the version and exit",
     [](StartOptions& options) { options.action = Action::kVersion; }},
};

// The message the editor shows for a name it cannot take (error 64).
constexpr char kBadNameMessage[] = "Please do NOT add .KVL to the file name.";

StartOptions UsageError(std::string message) {
  StartOptions options;
  options.action = Action::kUsageError;
  options.error = std::move(message);
  return options;
}

// The code points of UTF-8 text; nothing when the bytes are not UTF-8.
std::optional<std::u32string> DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    if (i + extra >= text.size()) return std::nullopt;
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (ch < kLeast[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    out += ch;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The name as the keyboard would have typed it: one code page 437 byte per character.
std::optional<std::string> TypedName(const std::string& utf8) {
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

bool EndsWithWorldExtension(const std::string& name) {
  constexpr std::string_view kExtension = ".kvl";
  if (name.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                    [](char want, char c) { return want == (c >= 'A' && c <= 'Z' ? c + 32 : c); });
}

// WORLD is a name, a file name or a path: the folder part and the name part go their own ways.
StartOptions WorldOptions(const std::string& world, const std::string& home) {
  std::string path = world;
  if (path.starts_with("~/") && !home.empty()) path = home + path.substr(1);
  StartOptions options;
  std::string base = path;
  if (const auto slash = path.rfind('/'); slash != std::string::npos) {
    options.folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
  if (EndsWithWorldExtension(base)) base.resize(base.size() - 4);
  const auto typed = TypedName(base);
  // The same test as the name typed at the prompt gets when the world file is opened.
  if (!typed || !FoldFileName(*typed + ".KVL")) {
    options.action = Action::kBadName;
    options.error = EscapeControls(world) + ": " + kBadNameMessage;
    return options;
  }
  options.world_name = *typed;
  options.given = path;
  return options;
}

}  // namespace

StartOptions ParseCommandLine(const std::vector<std::string>& args, const std::string& home) {
  std::vector<std::string> words{"kvledit"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::string short_options = ":";
  std::vector<option> long_options;
  for (const OptionRow& row : kOptions) {
    short_options += row.short_name;
    long_options.push_back({row.long_name, no_argument, nullptr, row.short_name});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  StartOptions options;
  opterr = 0;
  optind = 0;  // a fresh scan, also after an earlier parse
  const int argc = static_cast<int>(words.size());
  for (;;) {
    const int c =
        getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), nullptr);
    if (c == -1) break;
    const auto row = std::find_if(std::begin(kOptions), std::end(kOptions),
                                  [c](const OptionRow& r) { return r.short_name == c; });
    if (c != '?' && c != ':' && row != std::end(kOptions)) {
      row->apply(options);
      if (options.action != Action::kEdit) return options;
      continue;
    }
    const std::string given = argv[optind - 1];
    if (given.starts_with("--")) {
      const auto equals = given.find('=');
      if (equals != std::string::npos && optopt != 0)
        return UsageError(given.substr(0, equals) + " takes no value");
      return UsageError("unknown option " + given);
    }
    return UsageError(std::string("unknown option -") + static_cast<char>(optopt));
  }
  if (optind == argc) return options;
  if (argc - optind > 1) return UsageError("name one world at a time");
  const bool extended = options.extended;
  options = WorldOptions(argv[static_cast<std::size_t>(optind)], home);
  options.extended = extended;
  return options;
}

std::optional<Refusal> EnterWorldFolder(const StartOptions& options) {
  constexpr int kNotAWorldStatus = 2;
  constexpr int kCannotStatus = 1;
  const auto folded = FoldFileName(options.world_name.value_or("") + ".KVL");
  if (!options.world_name || !folded) return std::nullopt;
  struct stat info {};
  if (stat(options.given.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return Refusal{kNotAWorldStatus,
                   ShownPath(options.given) + " is " + KindOfFile(info.st_mode) + ", not a world"};
  const std::string folder = options.folder.empty() ? "." : options.folder;
  if (const auto obstacle = ByteFile::FindObstacle(folder, *folded))
    return Refusal{obstacle->not_a_file ? kNotAWorldStatus : kCannotStatus, obstacle->reason};
  if (chdir(folder.c_str()) != 0)
    return Refusal{kCannotStatus, "cannot open the folder " + EscapeControls(folder) + ": " +
                                      std::strerror(errno)};
  return std::nullopt;
}

std::string UsageText() {
  return "Usage: kvledit [-e] [WORLD]\n"
         "       kvledit --help | --version\n";
}

std::string HelpText() {
  std::string text = UsageText();
  text +=
      "Edit a world in a terminal of at least 80 x 24. WORLD is a name (garden), a file\n"
      "name (GARDEN.KVL) or a path (~/worlds/garden.kvl); without WORLD the editor asks\n"
      "for a name. Names are 1 to 8 characters; case does not matter.\n"
      "\n";
  for (const OptionRow& row : kOptions) {
    std::string line = std::string("  -") + row.short_name + ", --" + row.long_name;
    line.resize(std::max<std::size_t>(line.size() + 2, 18), ' ');
    text += line + row.help + "\n";
  }
  text +=
      "\n"
      "Keys:\n"
      "  arrows     move the cursor over the 59 x 23 board\n"
      "  Space      place the current item in the current colours\n"
      "  Tab        draw mode on or off (every cursor move places the item)\n"
      "  P / C / V  next item / next foreground colour / next background colour\n"
      "  F          blinking foreground on or off\n"
      "  Z / X      move the player to the cursor / type its code (0 to 255) and Enter\n"
      "  S / ~      save / repaint the screen\n"
      "  Q          quit: y or Y and Enter saves first; any other answer does not\n"
      "Letters work in either case; pastes run no key. With -e also B the other board,\n"
      "U or Ctrl+Z undo, R or Ctrl+Y redo, I pick, H ? F1 all keys, Home End PgUp PgDn,\n"
      "M select, K copy, G paste, L fill, Delete erase, O flood fill, W replace, A any\n"
      "character, T type text, D box lines, the mouse, and pastes typed onto the board.\n";
  return text;
}

std::string VersionText() {
  return "kvledit " KVL_VERSION "\n";
}

}  // namespace kvl
