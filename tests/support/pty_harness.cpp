// The pseudo-terminal harness: forkpty, libvterm as the screen, keys, waits and exit status.
#include "support/pty_harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/cp437.hpp"
#include "console/temp_folder.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Rgb {
  int r, g, b;
};

constexpr Rgb kVga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// ANSI colour n is PC colour kAnsiToPc[n] (the PC numbers blue and red the other way round).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Compares squared distances, which order the colours as true distances would. The strict
// comparison lets the lower PC number win a tie: (255,135,0) is 9725 away from both 6 and 12, and
// gives 6.
int NearestVga(Rgb c) {
  int best = 0;
  long best_distance = LONG_MAX;
  for (int pc = 0; pc < 16; ++pc) {
    long dr = c.r - kVga[pc].r, dg = c.g - kVga[pc].g, db = c.b - kVga[pc].b;
    long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = pc;
    }
  }
  return best;
}

// The standard xterm palette above the 16 ANSI colours: a 6 x 6 x 6 cube, then 24 greys.
Rgb XtermRgb(int index) {
  constexpr int kSteps[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  if (index >= 232) {
    // The greys run from 8 at index 232 to 238 at index 255, in steps of 10.
    int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  // Reads the cube index as three base-6 digits, red first: 208 leaves 192, digits 5, 2, 0, so
  // (0xFF, 0x87, 0x00).
  int n = index - 16;
  return {kSteps[n / 36], kSteps[(n / 6) % 6], kSteps[n % 6]};
}

// A default colour has no palette number, so the caller says what it stands for. It is tested
// before the RGB match, which would otherwise classify whatever RGB values libvterm holds for it.
int Classify(const VTermColor& colour, int default_colour) {
  if (VTERM_COLOR_IS_INDEXED(&colour)) return PcColourOfIndex(colour.indexed.idx);
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return default_colour;
  }
  return NearestVga({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

}  // namespace

int PcColourOfIndex(int index) {
  if (index < 8) return kAnsiToPc[index];
  // The bright half keeps the same swap and adds 8: ANSI 9 becomes 4 + 8 = 12.
  if (index < 16) return kAnsiToPc[index - 8] + 8;
  return NearestVga(XtermRgb(index));
}

// The state folder of programs started where nobody chose one (a benchmark run by hand): one
// of this process's own, so that no run keeps its clipboard or journals among the user's.
static const char* PrivateStateFolder() {
  // Made on the first call and kept until the process ends, so later sessions share the folder and
  // the returned pointer stays valid.
  static const kvl::TempFolder folder("kvl-state", std::filesystem::temp_directory_path());
  static const std::string path = folder.path().string();
  return path.c_str();
}

PtySession::PtySession(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& folder, int rows, int columns)
    : rows_(rows), columns_(columns) {
  // Settled before the fork, so the folder belongs to this process and outlives the child. A state
  // folder already in the environment is left for the child to inherit.
  const char* state = std::getenv("XDG_STATE_HOME") ? nullptr : PrivateStateFolder();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into argv_text, which must be complete by now: growing it later could move
  // the strings. execv needs the null pointer at the end.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string where = folder.string();

  // The child gets the terminal as its standard input, output and error, with the size already set
  // when the program first asks for it.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(where.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    // The emulator reads UTF-8, and the program sends what its locale says the terminal shows
    // (a test of another locale sets its own through env).
    setenv("LC_ALL", "C.UTF-8", 1);
    if (state != nullptr) setenv("XDG_STATE_HOME", state, 1);
    // Many terminal programs believe these variables over the terminal's real size, which would
    // defeat rows and columns here and in Resize.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit keeps the child from running the test program's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  // Without this, a read with nothing waiting or a write to a full terminal would block the test
  // past its deadlines.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtySession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the address of this table and of the session, so the table is a member and the
  // session must stay where it was built.
  callbacks_.settermprop = &PtySession::OnSetTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // A reaped pid may already belong to another process, so only an uncollected child is killed.
  // The waitpid then leaves no zombie.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

int PtySession::OnSetTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* session = static_cast<PtySession*>(self);
  if (prop == VTERM_PROP_ALTSCREEN) session->alt_screen_ = value->boolean;
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = value->boolean;
  if (prop == VTERM_PROP_MOUSE) session->mouse_mode_ = value->number;
  return 1;
}

// Rows and columns count from 1 in this class and from 0 in libvterm. The emulator sends bytes
// only if the program has turned on mouse reporting.
void PtySession::MouseMove(int row, int column) {
  vterm_mouse_move(vt_, row - 1, column - 1, VTERM_MOD_NONE);
}

void PtySession::MouseButton(int button, bool pressed) {
  vterm_mouse_button(vt_, button, pressed, VTERM_MOD_NONE);
}

void PtySession::Click(int row, int column, int button) {
  // Button events carry no position of their own; they are reported where the last move left the
  // mouse.
  MouseMove(row, column);
  MouseButton(button, true);
  MouseButton(button, false);
}

void PtySession::OnOutput(const char* bytes, std::size_t length, void* self) {
  auto* session = static_cast<PtySession*>(self);
  while (length > 0) {
    ssize_t n = write(session->master_, bytes, length);
    // The terminal's input buffer is full: wait for room, then send the rest. A short write
    // likewise goes round again with what is left.
    if (n < 0 && errno == EAGAIN) {
      pollfd out{session->master_, POLLOUT, 0};
      poll(&out, 1, 100);
      continue;
    }
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// libvterm encodes the key by the modes the program has set and hands the bytes to OnOutput, which
// writes them to the program.
void PtySession::Key(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vt_, key, modifiers);
}

void PtySession::Type(const std::u32string& text, VTermModifier modifiers) {
  for (char32_t ch : text) vterm_keyboard_unichar(vt_, ch, modifiers);
}

// Takes at most one buffer of output and feeds it to the emulator. True means bytes arrived; false
// means a timeout, an interruption or the end, and only the end sets eof_.
bool PtySession::ReadOnce(int timeout_ms) {
  if (eof_) return false;
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    bytes_received_ += static_cast<std::size_t>(n);
    received_.append(buffer, static_cast<std::size_t>(n));
    // This can call back into OnSetTermProp, and into OnOutput when the program asked the terminal
    // a question.
    vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
    return true;
  }
  // The program and all its children closed the terminal: EIO after the last output.
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) eof_ = true;
  return false;
}

void PtySession::Pump(milliseconds duration) {
  const auto end = Clock::now() + duration;
  for (auto now = Clock::now(); now < end && !eof_; now = Clock::now()) {
    auto left = std::chrono::duration_cast<milliseconds>(end - now).count();
    ReadOnce(static_cast<int>(std::min<long long>(left, 20)));
  }
}

bool PtySession::WaitFor(const std::function<bool()>& condition, milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  // The condition is tested before the clock, so even a zero deadline gets one look. After the end
  // of output the screen can't change, so one last test decides.
  while (!condition()) {
    if (Clock::now() >= end) return false;
    if (eof_) return condition();
    ReadOnce(20);
  }
  return true;
}

bool PtySession::WaitForText(const std::string& utf8, milliseconds deadline) {
  // Rows are joined by newlines and lose their trailing blanks, so the text must fit within one
  // row and not count on blanks at its end.
  return WaitFor([&] { return ScreenText().find(utf8) != std::string::npos; }, deadline);
}

ScreenCell PtySession::CellAt(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell cell;
  // A cell never written holds 0 and shows as a blank.
  cell.glyph = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  cell.foreground = Classify(raw.fg, 7);
  cell.background = Classify(raw.bg, 0);
  cell.blink = raw.attrs.blink;
  cell.bold = raw.attrs.bold;
  // libvterm reports reverse video as an attribute beside unswapped colours. Default colours in
  // reverse thus come out as 0 on 7.
  if (raw.attrs.reverse) std::swap(cell.foreground, cell.background);
  return cell;
}

std::string PtySession::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column)
    kvl::AppendUtf8(text, CellAt(row, column).glyph);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

void PtySession::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  vterm_set_size(vt_, rows, columns);
  // The kernel tells the program of the new size with SIGWINCH; the emulator has the same size by
  // then, so the redraw fits it.
  ioctl(master_, TIOCSWINSZ, &size);
}

termios PtySession::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

void PtySession::Signal(int signal) {
  kill(pid_, signal);
}

std::optional<ExitStatus> PtySession::WaitForExit(milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!reaped_) {
    // Output is drained while waiting, since a program blocked on a full terminal would never
    // reach its exit.
    while (ReadOnce(20)) {
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      status_.exited = WIFEXITED(status);
      // The code is an exit status or a signal number, as exited tells. Both are kept, so a later
      // call returns the same answer.
      status_.code = status_.exited ? WEXITSTATUS(status) : WTERMSIG(status);
      break;
    }
    // The child is left running, and a later call may go on waiting for it.
    if (Clock::now() >= end) return std::nullopt;
  }
  // Output written just before the end may still wait in the master.
  while (ReadOnce(50)) {
  }
  return status_;
}

std::chrono::microseconds PtySession::CpuTime() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long user = 0, system = 0;
  // The text after the parenthesis starts at field 3; fields 14 and 15 are user and system time in
  // clock ticks. At 100 ticks a second, 150 + 50 ticks give 2,000,000 microseconds.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) user = std::stoll(field);
    if (n == 15) system = std::stoll(field);
  }
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  return std::chrono::microseconds((user + system) * 1'000'000LL / ticks_per_second);
}

// Each key waits for its prompt to be on the screen. The patience applies to each wait separately,
// so the whole may take twice as long.
bool EnterWorld(PtySession& editor, const std::u32string& name, milliseconds patience) {
  if (!editor.WaitForText("-->", patience)) return false;
  editor.Type(name);
  editor.Key(VTERM_KEY_ENTER);
  if (!editor.WaitForText("Press any key", patience)) return false;
  editor.Type(U" ");
  return true;
}

bool QuitWithoutSaving(PtySession& editor, milliseconds patience) {
  editor.Type(U"q");
  if (!editor.WaitForText(kQuitQuestion, patience)) return false;
  editor.Type(U"n");
  editor.Key(VTERM_KEY_ENTER);
  return editor.WaitForExit(patience).has_value();
}

// Sends a single arrow key, so the cursor must stand at from and to must be the column next to it.
std::size_t CursorMoveBytes(PtySession& editor, int row, int from, int to, milliseconds patience) {
  const std::size_t before = editor.BytesReceived();
  editor.Key(to > from ? VTERM_KEY_RIGHT : VTERM_KEY_LEFT);
  const bool moved = editor.WaitFor(
      [&] {
        // Both cells are checked, so an update half arrived, with the cursor drawn twice, doesn't
        // count as finished.
        return editor.CellAt(row, to).glyph == kCursorGlyph &&
               editor.CellAt(row, from).glyph != kCursorGlyph;
      },
      patience);
  if (!moved) throw std::runtime_error("the cursor did not move");
  editor.Pump(milliseconds(5));  // whatever of the same update is still on its way
  return editor.BytesReceived() - before;
}

}  // namespace kvl::test
