// The ncursesw terminal port: full-screen life, drawing the page, keys, clock and pauses.
#include "console/terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "console/cp437.hpp"
#include "console/errors.hpp"
#include "console/terminal_keys.hpp"
#include "console/terminal_signals.hpp"

namespace kvl {
namespace {

// Shows the editor's page on a curses screen and turns terminal input into PC key texts. Present
// stores the page and draws it; NextKey waits for input and, after a resize, redraws that stored
// page without the caller's help. Draw compares the page with shown_, the picture last given to
// curses, so emptying shown_ makes it write every cell again. Stop signals and a hangup leave
// NextKey as an Interrupted exception. Curses mode ends once, through Finish or the destructor.
constexpr int kEscapeDelayMs = 25;

// ncursesw writes blanks for every non-ASCII glyph unless the character type is UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  // Only the character type is replaced; the user's other locale categories stay as set above.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// True when the terminal behind standard input hung up (closed window, lost connection).
bool InputGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // The zero timeout makes this a check, not a wait. Input ready to read (POLLIN alone) does not
  // count as gone.
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Rounds up, so 0.4 ms left waits 1 ms; rounding down would give 0 and make NextKey spin until its
// deadline. A time already past gives 0, since curses takes a negative wait as no limit.
int WaitMilliseconds(std::chrono::steady_clock::duration remaining) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
  if (ms < 0) return 0;
  return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

Terminal::Terminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("kvledit needs a terminal for its input and output");
  }
  // Read before curses changes the terminal modes, so terminal_signals gets the settings from
  // before.
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  UseUtf8Locale();
  // Unlike initscr, which ends the process on an unknown terminal, newterm returns null and lets
  // the caller handle it.
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw std::runtime_error("this terminal type is not known (check TERM)");
  }
  active_ = true;
  // Ctrl-C, Ctrl-Z and the like arrive as keys instead of raising signals.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  curs_set(0);
  leaveok(stdscr, TRUE);
  if (has_colors()) {
    // start_color sets COLORS and COLOR_PAIRS, so the tier can be chosen only after it.
    start_color();
    tier_ = TierFor(COLORS, COLOR_PAIRS);
    InitColourPairs(tier_);
  }
  // After newterm, so these replace the handlers ncurses installs for SIGINT and SIGTERM.
  terminal_signals::Install(RestoreBytes(), saved);
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  if (!active_) return;
  active_ = false;
  endwin();
  terminal_signals::Disarm();
}

void Terminal::Finish(const Page& last) {
  if (!active_) return;
  Restore();
  // Printed after endwin, so the picture lands on the normal screen and stays there.
  std::string image = NormalScreenImage(last, tier_);
  std::fwrite(image.data(), 1, image.size(), stdout);
  std::fflush(stdout);
}

bool Terminal::TooSmall() const {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void Terminal::Present(const Page& visible) {
  last_ = visible;
  Draw();
}

void Terminal::ShowTooSmall() {
  werase(stdscr);
  char size[64];
  std::snprintf(size, sizeof size, "This window is %d x %d.", COLS, LINES);
  // Short lines, so the message reads whole even in a very small window.
  const char* message[] = {size, "kvledit needs at least", "80 columns and 25 rows.",
                           "Please make the window larger."};
  int row = 0;
  for (const char* line : message) mvwaddstr(stdscr, row++, 0, line);
  wnoutrefresh(stdscr);
  doupdate();
  too_small_shown_ = true;
  shown_.reset();
}

void Terminal::Draw() {
  if (!active_ || !last_) return;
  if (TooSmall()) {
    ShowTooSmall();
    return;
  }
  if (too_small_shown_) {
    werase(stdscr);
    too_small_shown_ = false;
  }
  const Page& page = *last_;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = page.At(row, column);
      if (shown_ && shown_->At(row, column) == cell) continue;
      CellLook look = LookFor(tier_, cell.foreground, cell.background);
      attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (cell.blink ? A_BLINK : A_NORMAL);
      // Without colours, reverse video is what sets a cell with a non-black background apart.
      if (tier_ == ColourTier::kNone && (cell.background & 7) != 0) attributes |= A_REVERSE;
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.code)), L'\0'};
      cchar_t shown;
      setcchar(&shown, glyph, attributes, PairFor(tier_, cell.foreground, cell.background),
               nullptr);
      // At the bottom-right cell this reports ERR (the cursor cannot advance) but draws.
      mvwadd_wch(stdscr, row - 1, column - 1, &shown);
    }
  }
  shown_ = page;
  wnoutrefresh(stdscr);
  doupdate();
}

void Terminal::CheckInterrupted() const {
  if (int signal = terminal_signals::Pending()) throw Interrupted{signal};
}

std::string Terminal::NextKey(double timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  CheckInterrupted();
  const bool forever = timeout_seconds < 0;
  // The cap of a million seconds keeps the conversion to clock ticks from overflowing.
  const Clock::time_point deadline =
      forever ? Clock::time_point::max()
              : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(std::min(timeout_seconds, 1e6)));
  for (;;) {
    // Worked out anew each round, so a resize or an ignored key does not lengthen the total wait.
    wtimeout(stdscr, forever ? -1 : WaitMilliseconds(deadline - Clock::now()));
    wint_t ch = 0;
    int status = wget_wch(stdscr, &ch);
    CheckInterrupted();
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      shown_.reset();
      werase(stdscr);
      Draw();
    } else if (status != ERR) {
      // Keys typed while the page cannot be seen are dropped, not acted on blindly.
      std::string key = too_small_shown_ ? std::string() : PcKeyFor(status, ch);
      if (!key.empty()) return key;
    } else if (InputGone()) {
      // Reads on a lost terminal fail at once, so a wait without limit would loop here forever.
      throw Interrupted{SIGHUP};
    }
    // Checked after the read, so a timeout of 0 still takes a key already waiting.
    if (!forever && Clock::now() >= deadline) return {};
  }
}

double Terminal::TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // Whole hundredths, cut off rather than rounded: 01:02:03 and 450,000,000 ns give 372345,
  // returned as 3723.45.
  long hundredths = (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L +
                    now.tv_nsec / 10'000'000L;
  return static_cast<double>(hundredths) / 100.0;
}

void Terminal::Pause(double seconds) {
  if (seconds <= 0) return;
  timespec rest{};
  rest.tv_sec = static_cast<time_t>(seconds);
  rest.tv_nsec = static_cast<long>((seconds - static_cast<double>(rest.tv_sec)) * 1e9);
  // A stop signal cuts the pause short; the next key read reports it.
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR && terminal_signals::Pending() == 0) {
  }
}

void Terminal::Bell() {
  beep();
}

}  // namespace kvl
