// Parsing the command line and running the chosen action.
#include "command_line.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "ansi_text.hpp"
#include "editor_picture.hpp"
#include "info_table.hpp"
#include "png_picture.hpp"
#include "render_error.hpp"
#include "world_check.hpp"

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
  if (verdict == Verdict::kNewWorld)
    err << "kvlrender: " << options.world << ": note: " << VerdictText(verdict) << "\n";
  return options.screen ? ScreenPicture(world) : BoardPicture(world, options.board);
}

void WritePng(const Options& options, const std::string& png, std::ostream& out) {
  if (options.output == "-") {
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return;
  }
  std::error_code ec;
  if (std::filesystem::equivalent(options.output, options.world, ec))
    throw RenderError(kExitOutput, options.output + ": is the world file itself; not overwritten");
  const RenderError failed(kExitOutput, options.output + ": cannot write the picture");
  std::ofstream file(options.output, std::ios::binary | std::ios::trunc);
  if (!file) throw failed;
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  file.close();
  if (!file) {
    // Only the file just truncated is removed: a half picture is worse than none.
    std::filesystem::remove(options.output, ec);
    throw failed;
  }
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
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
    WritePng(options, PngPicture(grid), out);
  return kExitOk;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool board_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Usage(a + " needs a value");
      return args[++i];
    };
    if (a == "-h" || a == "--help") {
      options.action = Action::kHelp;
      return options;
    } else if (a == "-V" || a == "--version") {
      options.action = Action::kVersion;
      return options;
    } else if (a == "-o" || a == "--output") {
      SetAction(options, Action::kPng);
      options.output = value();
    } else if (a == "--ansi") {
      SetAction(options, Action::kAnsi);
    } else if (a == "--info") {
      SetAction(options, Action::kInfo);
    } else if (a == "--screen") {
      options.screen = true;
    } else if (a == "--board") {
      const std::string& n = value();
      if (n != "1" && n != "2") Usage("--board takes 1 or 2, not " + n);
      options.board = n[0] - '0';
      board_given = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "--") {
      Usage("unknown option " + a);
    } else {
      const std::string& name = a == "--" ? value() : a;
      if (!options.world.empty()) Usage("one world file at a time");
      options.world = name;
    }
  }
  if (options.action == Action::kNone) Usage("say what to make: -o FILE.png, --ansi or --info");
  if (options.world.empty()) Usage("name a world file");
  if (options.output.empty() && options.action == Action::kPng) Usage("-o needs a file name");
  if (options.screen && board_given) Usage("--screen shows board 1; leave out --board");
  if (options.action == Action::kInfo && (options.screen || board_given))
    Usage("--info covers the whole file; leave out --board and --screen");
  return options;
}

std::string UsageText() {
  return "Usage: kvlrender WORLD -o PICTURE.png [--board 1|2 | --screen]\n"
         "       kvlrender WORLD --ansi [--board 1|2 | --screen]\n"
         "       kvlrender WORLD --info\n"
         "Pictures and checks of a world file, as the editor shows and loads it.\n"
         "The world file is only read, never written.\n"
         "\n"
         "  -o, --output FILE  write a PNG picture (VGA font and colours); - for standard output\n"
         "  --ansi             write the picture as UTF-8 text with colour sequences\n"
         "  --info             list size, lock flag, header values, players and limited colours\n"
         "  --board N          board 1 (the default) or 2\n"
         "  --screen           the whole 80 x 25 editing screen instead of one board\n"
         "  -h, --help         show this help\n"
         "  -V, --version      show the version\n"
         "\n"
         "Exit status: 0 done, 1 bad command line, 2 world file unreadable,\n"
         "3 the editor would refuse the world, 4 the picture cannot be made or written.\n";
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = ParseOptions(args);
    const int status = Run(options, out, err);
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush()) throw RenderError(kExitOutput, "cannot write to standard output");
    return status;
  } catch (const RenderError& e) {
    // A refusal is about the world: name it, as the read errors do.
    const bool about_world = e.status == kExitRefused;
    err << "kvlrender: " << (about_world ? options.world + ": " : "") << e.what() << "\n";
    return e.status;
  }
}

}  // namespace kvlrender
