// Parsing the command line from one table of options, and running the chosen action.
#include "render/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "render/ansi_text.hpp"
#include "render/editor_picture.hpp"
#include "render/info_table.hpp"
#include "render/png_picture.hpp"
#include "render/render_error.hpp"
#include "render/world_check.hpp"
#include "render/world_text.hpp"
#include "shell/option_scan.hpp"

namespace kvlrender {
namespace {

// Never returns: the throw unwinds to RunRender, which prints the message and hands back
// kExitUsage as the exit status.
[[noreturn]] void Usage(const std::string& message) {
  throw RenderError(kExitUsage, message + " (kvlrender --help shows the usage)");
}

// Repeating the same action passes, so "--ansi --ansi" is fine while "--ansi --info" is refused.
// --help and --version set the action directly and so can follow another action.
void SetAction(Options& options, Action action) {
  if (options.action != Action::kNone && options.action != action)
    Usage("choose one of -o, --ansi, --info and --text");
  options.action = action;
}

// The options as they are read: the choices so far, and whether --board was given at all.
struct Reading {
  Options options;
  // Options::board is already 1 by default, so it cannot tell "--board=1" from no option;
  // ParseOptions needs the difference to refuse --board beside --screen, --info or --text.
  bool board_given = false;
};

// One option: its long and short names (0: long only), the name of its value in --help (none:
// it takes no value), its help, and what it sets.
struct OptionRow {
  const char* long_name;
  char short_name;
  const char* value;
  const char* help;
  // Gets an empty string when the option takes no value. The lambdas in the table capture nothing,
  // which lets them convert to this plain pointer.
  void (*apply)(Reading&, const std::string& value);
};

// Both the parser and --help read this table, so a new row is accepted and documented at once;
// rows appear in the help in this order.
constexpr OptionRow kOptions[] = {
    {"output", 'o', "FILE",
     "write a PNG picture (VGA font and colours); - for standard output\n"
     "(not when that is a terminal)",
     [](Reading& r, const std::string& file) {
       SetAction(r.options, Action::kPng);
       r.options.output = file;
     }},
    {"ansi", 0, nullptr, "write the picture as UTF-8 text with colour sequences",
     [](Reading& r, const std::string&) { SetAction(r.options, Action::kAnsi); }},
    {"info", 0, nullptr, "list size, lock flag, header values, players and limited colours",
     [](Reading& r, const std::string&) { SetAction(r.options, Action::kInfo); }},
    {"text", 0, nullptr,
     "write both boards as lines of glyphs, colours and kinds, for diff\n"
     "and git (see kvlrender(1))",
     [](Reading& r, const std::string&) { SetAction(r.options, Action::kText); }},
    {"board", 0, "N", "board 1 (the default) or 2",
     [](Reading& r, const std::string& n) {
       // Compares the whole word, so "", "01" and "12" are refused and the digit arithmetic below
       // can give only 1 or 2.
       if (n != "1" && n != "2") Usage("--board takes 1 or 2, not " + n);
       r.options.board = n[0] - '0';
       r.board_given = true;
     }},
    {"screen", 0, nullptr, "the whole 80 x 25 editing screen instead of one board",
     [](Reading& r, const std::string&) { r.options.screen = true; }},
    {"extended", 0, nullptr, "with --screen: as kvledit -e shows it, with the info line",
     [](Reading& r, const std::string&) { r.options.extended = true; }},
    {"help", 'h', nullptr, "show this help",
     [](Reading& r, const std::string&) { r.options.action = Action::kHelp; }},
    {"version", 'V', nullptr, "show the version",
     [](Reading& r, const std::string&) { r.options.action = Action::kVersion; }},
};

// Finds the row whose OptionCode, computed from the row and its index, equals what the scan
// returned. A code of no row, such as getopt's '?', gives nullptr, which ParseOptions reports as a
// usage error.
const OptionRow* RowOf(int code) {
  for (std::size_t i = 0; i < std::size(kOptions); ++i)
    if (kvl::OptionCode(kOptions[i], i) == code) return &kOptions[i];
  return nullptr;
}

// The world as messages name it.
std::string WorldName(const Options& options) {
  return options.world == "-" ? "standard input" : options.world;
}

// The picture the options ask for; the editor must open the world, as it alone can show it.
Grid Picture(const Options& options, const WorldBytes& world, std::ostream& err) {
  const Verdict verdict = CheckWorld(world).verdict;
  // Thrown before anything is drawn; RunRender puts the world's name in front of messages with
  // this status.
  if (!EditorOpens(verdict)) throw RenderError(kExitRefused, VerdictText(verdict));
  if (verdict == Verdict::kNewWorld || verdict == Verdict::kEmpty)
    err << "kvlrender: " << WorldName(options) << ": note: " << VerdictText(verdict) << "\n";
  return options.screen ? ScreenPicture(world, options.extended)
                        : BoardPicture(world, options.board);
}

// Takes the error number as an argument because calls made between the failure and this one, such
// as close, may change errno.
[[noreturn]] void CannotWrite(const std::string& output, int error) {
  throw RenderError(kExitOutput, output + ": cannot write the picture: " + std::strerror(error));
}

// Writes all of bytes to fd; false with errno set when the system refuses.
bool WriteAll(int fd, const std::string& bytes) {
  // write may take fewer bytes than asked: if 4096 of 10000 go out, the next turn starts at byte
  // 4096. An interrupted call is simply repeated, and empty input succeeds without a call.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

constexpr char kNotToATerminal[] =
    "a PNG picture is not written to a terminal; give -o FILE.png or send it through a pipe";

void WritePng(const Options& options, const std::string& png, std::ostream& out,
              bool out_is_terminal) {
  if (options.output == "-") {
    if (out_is_terminal) throw RenderError(kExitOutput, kNotToATerminal);
    // A failed write is not noticed here; it stays in the stream's state until RunRender flushes.
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return;
  }
  std::error_code ec;
  // Must come before the open, whose O_TRUNC would empty the world. It compares the files
  // themselves, so another spelling of the path or a link is caught too. An output that does not
  // exist yet only sets ec and yields false.
  if (std::filesystem::equivalent(options.output, options.world, ec))
    throw RenderError(kExitOutput, options.output + ": is the world file itself; not overwritten");
  const int fd = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) CannotWrite(options.output, errno);
  // Only an open descriptor can be asked whether it is a terminal. Nothing owns fd, so it has to
  // be closed by hand before the throw.
  if (isatty(fd)) {
    close(fd);
    throw RenderError(kExitOutput, options.output + ": " + kNotToATerminal);
  }
  struct stat st {};
  // Asked while fd is still open. If fstat fails this is false, so in doubt nothing is removed
  // below.
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool written = WriteAll(fd, png);
  // Saved before close can overwrite it; the value means something only when written is false.
  int error = errno;
  // close may be the first to report a failed write, so its error counts too, but it does not
  // replace an earlier one.
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return;
  // A half picture is worse than none; but only a regular file is ours to remove (never a
  // device such as /dev/full).
  if (regular) std::filesystem::remove(options.output, ec);
  // Reports the write's error; a failure of the removal stays in ec and is dropped.
  CannotWrite(options.output, error);
}

int Run(const Options& options, std::ostream& out, std::ostream& err, bool out_is_terminal,
        std::istream& in) {
  // Help and version come before the world is read, since ParseOptions returns for them without
  // requiring a world name.
  if (options.action == Action::kHelp) {
    out << UsageText();
    return kExitOk;
  }
  if (options.action == Action::kVersion) {
    out << "kvlrender " KVL_VERSION "\n";
    return kExitOk;
  }
  const WorldBytes world =
      options.world == "-" ? ReadWorldBytes(in, WorldName(options)) : ReadWorldBytes(options.world);
  if (options.action == Action::kInfo) {
    const WorldReport report = CheckWorld(world);
    // The table is printed even for a world the editor would refuse; only the message on err and
    // the exit status tell the two apart.
    out << InfoTable(WorldName(options), report);
    if (EditorOpens(report.verdict)) return kExitOk;
    err << "kvlrender: " << WorldName(options) << ": " << VerdictText(report.verdict) << "\n";
    return kExitRefused;
  }
  // Every file is shown as it stands, also one the editor would refuse: a diff of a world just
  // locked, or damaged, is worth reading too.
  if (options.action == Action::kText) {
    out << WorldText(world);
    return kExitOk;
  }
  const Grid grid = Picture(options, world, err);
  if (options.action == Action::kAnsi)
    out << (options.screen ? AnsiScreenText(grid) : AnsiText(grid));
  else
    WritePng(options, PngPicture(grid), out, out_is_terminal);
  return kExitOk;
}

}  // namespace

// Reads the options first and checks combinations only after the loop, so their order on the
// command line does not matter. Results come through getopt's globals (optarg, optopt, optind), so
// two parses must not run at the same time.
Options ParseOptions(const std::vector<std::string>& args) {
  kvl::OptionScan scan("kvlrender", args, kOptions);
  Reading reading;
  Options& options = reading.options;
  for (int c; (c = scan.Next()) != -1;) {
    // The word getopt stopped at, for messages: "--board=9" is named "--board".
    const std::string given = scan.Given();
    const std::string name = given.starts_with("--") ? given.substr(0, given.find('=')) : given;
    // A short option may sit in a cluster, so its letter is taken from optopt rather than from the
    // whole word.
    const std::string shown = given.starts_with("--") ? name : std::string("-") + char(optopt);
    if (c == ':') Usage(shown + " needs a value");
    const OptionRow* row = RowOf(c);
    if (row == nullptr) {
      // Tells "--ansi=5", a known option given a value it does not take, from "--nosuch=5": getopt
      // leaves optopt at 0 for an unknown long name.
      if (given.starts_with("--") && given.find('=') != std::string::npos && optopt != 0)
        Usage(name + " takes no value");
      Usage("unknown option " + shown);
    }
    // optarg is null for an option without a value, and a std::string must not be built from a
    // null pointer.
    row->apply(reading, optarg != nullptr ? optarg : "");
    // Stops at once, so whatever follows --help or --version goes unchecked; a mistake before it
    // has already thrown.
    if (options.action == Action::kHelp || options.action == Action::kVersion) return options;
  }
  for (int i = optind; i < scan.argc(); ++i) {
    if (!options.world.empty()) Usage("one world file at a time");
    options.world = scan.Word(i);
  }
  if (options.action == Action::kNone)
    Usage("say what to make: -o FILE.png, --ansi, --info or --text");
  if (options.world.empty()) Usage("name a world file");
  // Catches "--output=", where getopt accepts the empty value.
  if (options.output.empty() && options.action == Action::kPng) Usage("-o needs a file name");
  if (options.screen && reading.board_given) Usage("--screen shows board 1; leave out --board");
  if (options.extended && !options.screen) Usage("--extended goes with --screen");
  if ((options.action == Action::kInfo || options.action == Action::kText) &&
      (options.screen || reading.board_given))
    Usage(std::string(options.action == Action::kInfo ? "--info" : "--text") +
          " covers the whole file; leave out --board and --screen");
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: kvlrender WORLD -o PICTURE.png [--board=1|2 | --screen [--extended]]\n"
      "       kvlrender WORLD --ansi [--board=1|2 | --screen [--extended]]\n"
      "       kvlrender WORLD --info | --text\n"
      "Pictures and checks of a world file, as the editor shows and loads it.\n"
      "The world file is only read, never written; - reads it from standard input.\n"
      "\n";
  constexpr std::size_t kHelpColumn = 21;
  for (const OptionRow& row : kOptions) {
    std::string line = "  ";
    if (row.short_name != 0) line += std::string("-") + row.short_name + ", ";
    line += std::string("--") + row.long_name;
    if (row.value != nullptr) line += std::string("=") + row.value;
    // Pads to the help column but keeps at least two spaces: "  -o, --output=FILE" is 19
    // characters and becomes 21, while "  --ansi" grows from 8 to 21. A longer name would push its
    // own help to the right.
    line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
    for (const char* c = row.help; *c != '\0'; ++c)
      line += *c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, *c);
    text += line + "\n";
  }
  text +=
      "\n"
      "Exit status: 0 done, 1 world file unreadable, 2 bad command line,\n"
      "3 the editor would refuse the world, 4 the picture cannot be made or written.\n";
  return text;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool out_is_terminal, std::istream& in) {
  // Declared outside the try so that the handler can still name the world.
  Options options;
  try {
    options = ParseOptions(args);
    // Cleared so that a failed flush does not report an error left over from earlier.
    errno = 0;
    const int status = Run(options, out, err, out_is_terminal, in);
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush()) {
      // Copied before the message is built, as building it may change errno. If it is 0, the
      // message ends without a reason.
      const int error = errno;
      throw RenderError(kExitOutput,
                        std::string("cannot write to standard output") +
                            (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
    return status;
  } catch (const RenderError& e) {
    // A refusal is about the world: name it, as the read errors do.
    const bool about_world = e.status == kExitRefused;
    // Usage and output errors go without the world's name; after a failed parse, options still
    // holds its defaults and has no name to show.
    err << "kvlrender: " << (about_world ? WorldName(options) + ": " : "") << e.what() << "\n";
    return e.status;
  }
}

}  // namespace kvlrender
