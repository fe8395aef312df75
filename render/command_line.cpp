// Parsing the command line and running the chosen action.
#include "render/command_line.hpp"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace kvlrender {
namespace {

[[noreturn]] void Usage(const std::string& message) {
  throw RenderError(kExitUsage, message + " (kvlrender --help shows the usage)");
}

void SetAction(Options& options, Action action) {
  if (options.action != Action::kNone && options.action != action)
    Usage("choose one of -o, --ansi and --info");
  options.action = action;
}

// The picture the options ask for; the editor must open the world, as it alone can show it.
Grid Picture(const Options& options, const WorldBytes& world, std::ostream& err) {
  const Verdict verdict = CheckWorld(world).verdict;
  if (!EditorOpens(verdict)) throw RenderError(kExitRefused, VerdictText(verdict));
  if (verdict == Verdict::kNewWorld || verdict == Verdict::kEmpty)
    err << "kvlrender: " << options.world << ": note: " << VerdictText(verdict) << "\n";
  return options.screen ? ScreenPicture(world, options.extended)
                        : BoardPicture(world, options.board);
}

[[noreturn]] void CannotWrite(const std::string& output, int error) {
  throw RenderError(kExitOutput, output + ": cannot write the picture: " + std::strerror(error));
}

// Writes all of bytes to fd; false with errno set when the system refuses.
bool WriteAll(int fd, const std::string& bytes) {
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
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return;
  }
  std::error_code ec;
  if (std::filesystem::equivalent(options.output, options.world, ec))
    throw RenderError(kExitOutput, options.output + ": is the world file itself; not overwritten");
  const int fd = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) CannotWrite(options.output, errno);
  if (isatty(fd)) {
    close(fd);
    throw RenderError(kExitOutput, options.output + ": " + kNotToATerminal);
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool written = WriteAll(fd, png);
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return;
  // A half picture is worse than none; but only a regular file is ours to remove (never a
  // device such as /dev/full).
  if (regular) std::filesystem::remove(options.output, ec);
  CannotWrite(options.output, error);
}

int Run(const Options& options, std::ostream& out, std::ostream& err, bool out_is_terminal) {
  if (options.action == Action::kHelp) {
    out << UsageText();
    return kExitOk;
  }
  if (options.action == Action::kVersion) {
    out << "kvlrender " KVL_VERSION "\n";
    return kExitOk;
  }
  const WorldBytes world = ReadWorldBytes(options.world);
  if (options.action == Action::kInfo) {
    const WorldReport report = CheckWorld(world);
    out << InfoTable(options.world, report);
    if (EditorOpens(report.verdict)) return kExitOk;
    err << "kvlrender: " << options.world << ": " << VerdictText(report.verdict) << "\n";
    return kExitRefused;
  }
  const Grid grid = Picture(options, world, err);
  if (options.action == Action::kAnsi)
    out << AnsiText(grid);
  else
    WritePng(options, PngPicture(grid), out, out_is_terminal);
  return kExitOk;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  // Long-only options get codes past every character.
  enum : int { kAnsi = 256, kInfo, kScreen, kExtended, kBoard };
  static const option kLongOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"ansi", no_argument, nullptr, kAnsi},
      {"info", no_argument, nullptr, kInfo},
      {"screen", no_argument, nullptr, kScreen},
      {"extended", no_argument, nullptr, kExtended},
      {"board", required_argument, nullptr, kBoard},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  std::vector<std::string> words{"kvlrender"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  bool board_given = false;
  opterr = 0;
  optind = 0;  // a fresh scan, also after an earlier parse
  for (int c; (c = getopt_long(argc, argv.data(), ":o:hV", kLongOptions, nullptr)) != -1;) {
    // The word getopt stopped at, for messages: "--board=9" is named "--board".
    const std::string given = argv[optind - 1];
    const std::string name = given.starts_with("--") ? given.substr(0, given.find('=')) : given;
    switch (c) {
      case 'h':
        options.action = Action::kHelp;
        return options;
      case 'V':
        options.action = Action::kVersion;
        return options;
      case 'o':
        SetAction(options, Action::kPng);
        options.output = optarg;
        break;
      case kAnsi:
        SetAction(options, Action::kAnsi);
        break;
      case kInfo:
        SetAction(options, Action::kInfo);
        break;
      case kScreen:
        options.screen = true;
        break;
      case kExtended:
        options.extended = true;
        break;
      case kBoard: {
        const std::string n = optarg;
        if (n != "1" && n != "2") Usage("--board takes 1 or 2, not " + n);
        options.board = n[0] - '0';
        board_given = true;
        break;
      }
      case ':':
        Usage((given.starts_with("--") ? name : std::string("-") + char(optopt)) +
              " needs a value");
      default:
        if (given.starts_with("--") && given.find('=') != std::string::npos && optopt != 0)
          Usage(name + " takes no value");
        Usage("unknown option " +
              (given.starts_with("--") ? name : std::string("-") + char(optopt)));
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (!options.world.empty()) Usage("one world file at a time");
    options.world = argv[static_cast<std::size_t>(i)];
  }
  if (options.action == Action::kNone) Usage("say what to make: -o FILE.png, --ansi or --info");
  if (options.world.empty()) Usage("name a world file");
  if (options.output.empty() && options.action == Action::kPng) Usage("-o needs a file name");
  if (options.screen && board_given) Usage("--screen shows board 1; leave out --board");
  if (options.extended && !options.screen) Usage("--extended goes with --screen");
  if (options.action == Action::kInfo && (options.screen || board_given))
    Usage("--info covers the whole file; leave out --board and --screen");
  return options;
}

std::string UsageText() {
  return "Usage: kvlrender WORLD -o PICTURE.png [--board=1|2 | --screen [--extended]]\n"
         "       kvlrender WORLD --ansi [--board=1|2 | --screen [--extended]]\n"
         "       kvlrender WORLD --info\n"
         "Pictures and checks of a world file, as the editor shows and loads it.\n"
         "The world file is only read, never written.\n"
         "\n"
         "  -o, --output=FILE  write a PNG picture (VGA font and colours); - for standard output\n"
         "                     (not when that is a terminal)\n"
         "  --ansi             write the picture as UTF-8 text with colour sequences\n"
         "  --info             list size, lock flag, header values, players and limited colours\n"
         "  --board=N          board 1 (the default) or 2\n"
         "  --screen           the whole 80 x 25 editing screen instead of one board\n"
         "  --extended         with --screen: as kvledit -e shows it, with the info line\n"
         "  -h, --help         show this help\n"
         "  -V, --version      show the version\n"
         "\n"
         "Exit status: 0 done, 1 bad command line, 2 world file unreadable,\n"
         "3 the editor would refuse the world, 4 the picture cannot be made or written.\n";
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool out_is_terminal) {
  Options options;
  try {
    options = ParseOptions(args);
    errno = 0;
    const int status = Run(options, out, err, out_is_terminal);
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush()) {
      const int error = errno;
      throw RenderError(kExitOutput,
                        std::string("cannot write to standard output") +
                            (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
    return status;
  } catch (const RenderError& e) {
    // A refusal is about the world: name it, as the read errors do.
    const bool about_world = e.status == kExitRefused;
    err << "kvlrender: " << (about_world ? options.world + ": " : "") << e.what() << "\n";
    return e.status;
  }
}

}  // namespace kvlrender
