// Parsing the command line from one table of options, and running the chosen action.
#include "render/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/whole_file.hpp"
#include "format/world_format.hpp"
#include "render/ansi_text.hpp"
#include "render/art_source.hpp"
#include "render/art_writers.hpp"
#include "render/editor_picture.hpp"
#include "render/info_table.hpp"
#include "render/new_world.hpp"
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

void SetAction(Options& options, Action action) {
  if (options.action != Action::kNone && options.action != action)
    Usage("choose one of -o or --to, --ansi, --info and --text");
  options.action = action;
}

// The options as they are read: the choices so far, and the form --to named.
struct Reading {
  Options options;
  std::optional<Form> to;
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

constexpr OptionRow kOptions[] = {
    {"output", 'o', "OUT",
     "write the board in the form OUT's ending names (.png,\n"
     ".ans, .ansi, .bin, .xp, .txt, .kvl); - for standard output",
     [](Reading& r, const std::string& file) {
       SetAction(r.options, Action::kConvert);
       r.options.output = file;
     }},
    {"to", 0, "FORM",
     "the form to write: png, ans, ansi, bin, xp, txt or kvl\n"
     "(to standard output without -o)",
     [](Reading& r, const std::string& name) {
       SetAction(r.options, Action::kConvert);
       r.to = FormNamed(name);
       if (!r.to) Usage("--to takes one of " + FormNames() + ", not " + name);
     }},
    {"ice", 0, nullptr, "art without SAUCE: the blink bit means a bright background",
     [](Reading& r, const std::string&) { r.options.blink = kvl::ImportOptions::Blink::kIce; }},
    {"blink", 0, nullptr, "art without SAUCE: the blink bit blinks (the default)",
     [](Reading& r, const std::string&) { r.options.blink = kvl::ImportOptions::Blink::kBlink; }},
    {"force", 0, nullptr, "let a .kvl output replace an existing file",
     [](Reading& r, const std::string&) { r.options.force = true; }},
    {"ansi", 0, nullptr, "write the picture as UTF-8 text with colour sequences",
     [](Reading& r, const std::string&) { SetAction(r.options, Action::kAnsi); }},
    {"info", 0, nullptr, "list size, lock flag, header values, players and limited\ncolours",
     [](Reading& r, const std::string&) { SetAction(r.options, Action::kInfo); }},
    {"text", 0, nullptr,
     "write both boards as lines of glyphs, colours and kinds,\n"
     "for diff and git (see kvlrender(1))",
     [](Reading& r, const std::string&) { SetAction(r.options, Action::kText); }},
    {"board", 0, "N", "board 1 (the default) or 2; of a .kvl output, the one that\nholds the art",
     [](Reading& r, const std::string& n) {
       if (n != "1" && n != "2") Usage("--board takes 1 or 2, not " + n);
       r.options.board = n[0] - '0';
       r.options.board_given = true;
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

// Writes all of bytes to fd at its current place; false with errno set when the system refuses.
// The output may be a pipe or a device, which take no offset: hence write, not the files kit's
// WriteAll at an offset.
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

std::string NotToATerminal(Form form) {
  const std::string name = FormName(form);
  return (form == Form::kPng ? std::string("a PNG picture") : "a ." + name + " file") +
         " is not written to a terminal; give -o FILE." + name + " or send it through a pipe" +
         (form == Form::kAns ? " (--to ansi shows the art in a terminal)" : "");
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return b != "-" && std::filesystem::equivalent(a, b, ec);
}

// Any form but a world: to standard output, or over the named file (a device too).
void WriteOutput(const Options& options, const std::string& bytes, std::ostream& out,
                 bool out_is_terminal) {
  // A .ans holds code page 437 bytes, among them control codes (shift out, enquiry, 8-bit
  // CSI) that a terminal would act on: --to ansi is the form for one.
  const bool binary = options.form == Form::kPng || options.form == Form::kXp ||
                      options.form == Form::kBin || options.form == Form::kAns;
  if (options.output == "-") {
    if (out_is_terminal && binary) throw RenderError(kExitOutput, NotToATerminal(options.form));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return;
  }
  if (SameFile(options.output, options.world))
    throw RenderError(kExitOutput,
                      options.output + ": is the file converted itself; not overwritten");
  const int fd = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) CannotWrite(options.output, errno);
  if (isatty(fd) && binary) {
    close(fd);
    throw RenderError(kExitOutput, options.output + ": " + NotToATerminal(options.form));
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool written = WriteAll(fd, bytes);
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return;
  // A half picture is worse than none; but only a regular file is ours to remove (never a
  // device such as /dev/full).
  std::error_code ec;
  if (regular) std::filesystem::remove(options.output, ec);
  CannotWrite(options.output, error);
}

// A new world: whole or not at all, and never over an existing file unless forced.
void WriteWorld(const Options& options, const std::string& bytes) {
  if (SameFile(options.output, options.world))
    throw RenderError(kExitOutput,
                      options.output + ": is the file converted itself; not overwritten");
  try {
    kvl::ReplaceFile(options.output, bytes, 0666, options.force);
  } catch (const kvl::RuntimeError& e) {
    if (!options.force && std::filesystem::exists(std::filesystem::symlink_status(options.output)))
      throw RenderError(kExitOutput, options.output + ": exists already; --force replaces it");
    throw RenderError(kExitOutput, e.reason);
  }
}

// The cells of a block as a picture shows them (the importer has counted bright backgrounds).
Grid GridOfBlock(const kvl::Clipboard& block) {
  Grid grid{block.rows, block.columns, {}};
  for (const kvl::Clipboard::Cell& from : block.cells) {
    kvl::Cell cell;
    cell.code = from.code;
    cell.foreground = from.foreground & 15;
    cell.blink = from.foreground > 15;
    cell.background = from.background & 7;
    grid.cells.push_back(cell);
  }
  return grid;
}

// Board N of a world as a block: its characters and colours as stored (colours limited).
kvl::Clipboard BlockOfBoard(const WorldBytes& world, int board) {
  const kvl::WorldContent content = kvl::DecodeWorld(world.bytes);
  kvl::Clipboard block;
  block.rows = kvl::kBoardRows;
  block.columns = kvl::kBoardColumns;
  for (int row = 1; row <= kvl::kBoardRows; ++row)
    for (int column = 1; column <= kvl::kBoardColumns; ++column) {
      const kvl::WorldCell& cell = content.At(kvl::CellIndex(board, row, column));
      block.cells.push_back({cell.code, cell.foreground, cell.background});
    }
  return block;
}

WrittenArt Encode(Form form, const Grid& grid, bool screen) {
  switch (form) {
    case Form::kAns:
      return AnsArt(grid);
    case Form::kBin:
      return BinArt(grid);
    case Form::kXp:
      return XpArt(grid);
    case Form::kTxt:
      return GlyphText(grid);
    case Form::kAnsi: {
      WrittenArt ansi{screen ? AnsiScreenText(grid) : AnsiText(grid), {}};
      for (const kvl::Cell& cell : grid.cells)
        if (cell.code == 0) ansi.counts.Add(kZeroAsSpace);
      return ansi;
    }
    case Form::kPng:
    case Form::kKvl:
      break;
  }
  WrittenArt png{PngPicture(grid), {}};
  for (const kvl::Cell& cell : grid.cells)
    if (cell.blink) png.counts.Add("blink drawn steady");
  return png;
}

// The cells of art past a board's 59 x 23 that show something. ANSI art is read on a canvas
// 80 columns wide (or its SAUCE width), so the blank cells beyond art drawn narrower (a space,
// 0 or 255 on black, or in the current colours) are no loss.
int CellsPastTheBoard(const kvl::Clipboard& whole) {
  int shown = 0;
  for (int row = 0; row < whole.rows; ++row)
    for (int column = 0; column < whole.columns; ++column) {
      if (row < kvl::kBoardRows && column < kvl::kBoardColumns) continue;
      const kvl::Clipboard::Cell& cell =
          whole.cells[static_cast<std::size_t>(row * whole.columns + column)];
      const bool blank = (cell.code == 32 || cell.code == 0 || cell.code == 255) &&
                         (whole.current_colours || cell.background == 0);
      shown += !blank;
    }
  return shown;
}

// The one line a conversion leaves on standard error: what it wrote and what it approximated.
void Report(const Options& options, const Grid& grid, const ConversionCounts& read,
            const ConversionCounts& written, std::ostream& err) {
  const std::string to = options.output == "-" ? "standard output" : options.output;
  err << "kvlrender: " << to << ": " << FormName(options.form) << ", " << grid.columns << " x "
      << grid.rows << " cells; read: " << read.Text() << "; written: " << written.Text() << "\n";
}

void Convert(const Options& options, std::ostream& out, std::ostream& err, bool out_is_terminal,
             std::istream& in) {
  kvl::ImportOptions import;
  import.blink = options.blink;
  const Source source = ReadSource(options.world, in, import);
  if (source.is_art && options.screen)
    Usage("--screen shows a world; " + WorldName(options) + " is art");
  if (source.is_art && options.board_given && options.form != Form::kKvl)
    Usage("--board picks a world's board, or the board of a .kvl output; " + WorldName(options) +
          " is art");
  ConversionCounts read = source.is_art ? CountsOfArt(source.art.counts) : ConversionCounts{};
  ConversionCounts written;
  if (options.form == Form::kKvl) {
    kvl::Clipboard block;
    if (source.is_art) {
      const kvl::Clipboard& whole = source.art.block;
      try {
        block = CutForClipboard(source.art, import);
      } catch (const kvl::ImportError&) {
        // All blank: the new world's board stays as created.
      }
      // What the board holds was read as counted for it alone; the rest is left out, and said.
      read = CountsOfArt(kvl::CountApproximations(source.art, 0, 0, block.rows, block.columns));
      const int left_out = CellsPastTheBoard(whole);
      if (left_out > 0) written.Add("past the board's 59 x 23, left out", left_out);
    } else {
      // A world the editor refuses stays refused; one it would create anew gives its new board.
      const Verdict verdict = CheckWorld(source.world).verdict;
      Picture(options, source.world, err);
      const bool created = verdict == Verdict::kNewWorld || verdict == Verdict::kEmpty;
      const std::string bytes = created ? CreatedWorld("WORLD") : source.world.bytes;
      block = BlockOfBoard({bytes, bytes.size()}, options.board);
    }
    WriteWorld(options, WorldHolding(block, options.board,
                                     std::filesystem::path(options.output).stem().string()));
    Report(options, GridOfBlock(block), read, written, err);
    return;
  }
  const Grid grid =
      source.is_art ? GridOfBlock(source.art.block) : Picture(options, source.world, err);
  WrittenArt art = Encode(options.form, grid, options.screen);
  WriteOutput(options, art.bytes, out, out_is_terminal);
  written.Merge(art.counts);
  if (options.action == Action::kConvert) Report(options, grid, read, written, err);
}

int Run(const Options& options, std::ostream& out, std::ostream& err, bool out_is_terminal,
        std::istream& in) {
  if (options.action == Action::kHelp) {
    out << UsageText();
    return kExitOk;
  }
  if (options.action == Action::kVersion) {
    out << "kvlrender " KVL_VERSION "\n";
    return kExitOk;
  }
  if (options.action == Action::kConvert || options.action == Action::kAnsi) {
    Convert(options, out, err, out_is_terminal, in);
    return kExitOk;
  }
  if (options.world != "-" && IsArtName(options.world))
    Usage(std::string(options.action == Action::kInfo ? "--info" : "--text") + " reads a world; " +
          options.world + " is art");
  const WorldBytes world =
      options.world == "-" ? ReadWorldBytes(in, WorldName(options)) : ReadWorldBytes(options.world);
  if (options.action == Action::kInfo) {
    const WorldReport report = CheckWorld(world);
    out << InfoTable(WorldName(options), report);
    if (EditorOpens(report.verdict)) return kExitOk;
    err << "kvlrender: " << WorldName(options) << ": " << VerdictText(report.verdict) << "\n";
    return kExitRefused;
  }
  // Every file is shown as it stands, also one the editor would refuse: a diff of a world just
  // locked, or damaged, is worth reading too.
  out << WorldText(world);
  return kExitOk;
}

// The form the output's ending names, or --to; the two must agree.
Form OutputForm(Options& options, std::optional<Form> to) {
  if (options.output.empty()) options.output = "-";
  if (options.output == "-") {
    if (to == Form::kKvl) Usage("a world is written to a file: give -o FILE.kvl");
    return to.value_or(Form::kPng);
  }
  const std::string ending = EndingOf(options.output);
  const std::optional<Form> named = FormNamed(ending);
  if (!ending.empty() && !named)
    Usage(options.output + ": kvlrender writes no ." + ending +
          " files; endings it knows: " + FormNames());
  if (named && to && *named != *to)
    Usage(options.output + ": a ." + ending + " file does not hold " + FormName(*to) +
          "; change the ending or --to");
  if (!named && !to) Usage(options.output + ": name the form with --to (" + FormNames() + ")");
  return named ? *named : *to;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  kvl::OptionScan scan("kvlrender", args, kOptions);
  Reading reading;
  Options& options = reading.options;
  for (int c; (c = scan.Next()) != -1;) {
    // The word getopt stopped at, for messages: "--board=9" is named "--board".
    const std::string given = scan.Given();
    const std::string name = given.starts_with("--") ? given.substr(0, given.find('=')) : given;
    const std::string shown = given.starts_with("--") ? name : std::string("-") + char(optopt);
    if (c == ':') Usage(shown + " needs a value");
    const OptionRow* row = RowOf(c);
    if (row == nullptr) {
      if (given.starts_with("--") && given.find('=') != std::string::npos && optopt != 0)
        Usage(name + " takes no value");
      Usage("unknown option " + shown);
    }
    row->apply(reading, optarg != nullptr ? optarg : "");
    if (options.action == Action::kHelp || options.action == Action::kVersion) return options;
  }
  for (int i = optind; i < scan.argc(); ++i) {
    if (!options.world.empty()) Usage("one world file at a time");
    options.world = scan.Word(i);
  }
  if (options.action == Action::kNone)
    Usage("say what to make: -o OUT, --to FORM, --ansi, --info or --text");
  if (options.world.empty()) Usage("name a world or art file");
  if (options.action == Action::kAnsi) {
    options.form = Form::kAnsi;
    options.output = "-";
  }
  if (options.action == Action::kConvert) options.form = OutputForm(options, reading.to);
  if (options.screen && options.board_given) Usage("--screen shows board 1; leave out --board");
  if (options.screen && options.form == Form::kKvl)
    Usage("a .kvl output holds a board; leave out --screen");
  if (options.force && options.form != Form::kKvl) Usage("--force goes with a .kvl output");
  if (options.extended && !options.screen) Usage("--extended goes with --screen");
  if ((options.action == Action::kInfo || options.action == Action::kText) &&
      (options.screen || options.board_given))
    Usage(std::string(options.action == Action::kInfo ? "--info" : "--text") +
          " covers the whole file; leave out --board and --screen");
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: kvlrender FILE [-o OUT] [--to FORM] [--force]\n"
      "                      [--board=1|2 | --screen [--extended]] [--ice | --blink]\n"
      "       kvlrender WORLD --ansi [--board=1|2 | --screen [--extended]]\n"
      "       kvlrender WORLD --info | --text\n"
      "Pictures, conversions and checks of a world file, as the editor shows and loads\n"
      "it, and of art (.ans, .ansi, .bin, .xp, .txt, .asc, .diz, .nfo) as its import\n"
      "reads it. FILE is only read, never written; - reads it from standard input.\n"
      "The form written follows OUT's ending or --to: png, ans (code page 437, SAUCE),\n"
      "ansi (UTF-8), bin, xp, txt, kvl (a new world holding the picture on board N).\n"
      "\n";
  constexpr std::size_t kHelpColumn = 21;
  for (const OptionRow& row : kOptions) {
    std::string line = "  ";
    if (row.short_name != 0) line += std::string("-") + row.short_name + ", ";
    line += std::string("--") + row.long_name;
    if (row.value != nullptr) line += std::string("=") + row.value;
    line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
    for (const char* c = row.help; *c != '\0'; ++c)
      line += *c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, *c);
    text += line + "\n";
  }
  text +=
      "\n"
      "Exit status: 0 done, 1 the file cannot be read, 2 bad command line,\n"
      "3 the editor would refuse the world, 4 the output cannot be made or written.\n";
  return text;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool out_is_terminal, std::istream& in) {
  Options options;
  try {
    options = ParseOptions(args);
    errno = 0;
    const int status = Run(options, out, err, out_is_terminal, in);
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
    err << "kvlrender: " << (about_world ? WorldName(options) + ": " : "") << e.what() << "\n";
    return e.status;
  } catch (const kvl::ImportError& e) {
    err << "kvlrender: " << WorldName(options) << ": " << e.what() << "\n";
    return kExitUnreadable;
  } catch (const std::exception& e) {
    // Out of memory, or a system call refused where none was expected: a message, not an abort.
    err << "kvlrender: " << e.what() << "\n";
    return kExitOutput;
  }
}

}  // namespace kvlrender
