// The ncursesw terminal port: full-screen life, drawing the page, keys, clock and pauses.
#include "terminal/terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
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
#include "terminal/terminal_keys.hpp"
#include "terminal/terminal_signals.hpp"

namespace kvl {
namespace {

// Rows 1-24 are the editing screen; row 25 is never used, so it is shown only where it fits.
constexpr int kNeededRows = kScreenRows - 1;

// ncursesw writes blanks for every non-ASCII glyph unless the character type is UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

int WaitMilliseconds(std::chrono::steady_clock::duration remaining) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
  if (ms < 0) return 0;
  return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

double Seconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

bool Has(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// Refuses, before full-screen mode, a terminal type that is unknown or cannot place the
// cursor (a dumb terminal, a printing one): on it the screen could not be shown.
void CheckTerminalType() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    throw std::runtime_error("this terminal type is not known (check TERM)");
  }
  const bool usable = Has("cup") && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  del_curterm(cur_term);
  if (!usable) {
    throw std::runtime_error("this terminal type cannot show a full screen (check TERM)");
  }
}

void SendTerminfo(const char* capability) {
  if (Has(capability)) putp(tigetstr(capability));
}

}  // namespace

Terminal::Terminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("needs a terminal");
  }
  CheckTerminalType();
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  UseUtf8Locale();
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw std::runtime_error("this terminal type is not known (check TERM)");
  }
  active_ = true;
  raw();
  noecho();
  nonl();
  // Keys are read and decoded here, not by ncurses, so every sequence is taken whole; the
  // keypad still sends the sequences the terminal description names for its keys.
  keypad(stdscr, FALSE);
  SendTerminfo("smkx");
  decoder_.emplace(TerminfoKeys());
  curs_set(0);
  leaveok(stdscr, TRUE);
  if (has_colors()) {
    start_color();
    tier_ = TierFor(COLORS, COLOR_PAIRS);
    InitColourPairs(tier_);
  }
  // After newterm, so these replace the handlers ncurses installs for SIGINT, SIGTERM and
  // SIGWINCH.
  terminal_signals::Install(RestoreBytes(), saved);
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  if (!active_) return;
  active_ = false;
  SendTerminfo("rmkx");
  endwin();
  terminal_signals::Disarm();
}

void Terminal::Finish(const Page& last) {
  if (!active_) return;
  Restore();
  std::string image = NormalScreenImage(last, tier_);
  std::fwrite(image.data(), 1, image.size(), stdout);
  std::fflush(stdout);
}

bool Terminal::TooSmall() const {
  return LINES < kNeededRows || COLS < kScreenColumns;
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
  const char* message[] = {size, "kvledit needs at least", "80 columns and 24 rows.",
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
  for (int row = 1; row <= std::min(kScreenRows, LINES); ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = page.At(row, column);
      if (shown_ && shown_->At(row, column) == cell) continue;
      CellLook look = LookFor(tier_, cell.foreground, cell.background);
      attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (cell.blink ? A_BLINK : A_NORMAL);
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

void Terminal::Resized() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  shown_.reset();
  werase(stdscr);
  clearok(curscr, TRUE);
  Draw();
}

// Reads what the terminal has sent into the decoder; false when nothing came before wait_ms.
bool Terminal::ReadInput(int wait_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, wait_ms);
  if (ready <= 0) return false;
  if ((input.revents & POLLIN) == 0) {
    // The terminal behind standard input hung up (closed window, lost connection).
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) throw Interrupted{SIGHUP};
    return false;
  }
  unsigned char bytes[256];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) throw Interrupted{SIGHUP};
  const double now = Seconds(std::chrono::steady_clock::now());
  for (ssize_t i = 0; i < count; ++i) decoder_->Feed(bytes[i], now);
  return count > 0;
}

std::string Terminal::NextKey(double timeout_seconds) {
  using Clock = std::chrono::steady_clock;
  CheckInterrupted();
  const bool forever = timeout_seconds < 0;
  const Clock::time_point deadline =
      forever ? Clock::time_point::max()
              : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(std::min(timeout_seconds, 1e6)));
  for (;;) {
    if (terminal_signals::TakeResize()) Resized();
    const Clock::time_point now = Clock::now();
    decoder_->Advance(Seconds(now));
    while (decoder_->HasKey()) {
      // Keys typed while the page cannot be seen are dropped, not acted on blindly.
      std::string key = decoder_->TakeKey();
      if (!too_small_shown_) return key;
    }
    if (!forever && now >= deadline) return {};
    int wait_ms = forever ? -1 : WaitMilliseconds(deadline - now);
    if (std::optional<double> pending = decoder_->Deadline()) {
      // An unfinished sequence is taken as it stands once its next byte is overdue.
      const int sequence_ms =
          std::max(0, static_cast<int>(std::ceil((*pending - Seconds(now)) * 1000)));
      wait_ms = wait_ms < 0 ? sequence_ms : std::min(wait_ms, sequence_ms);
    }
    ReadInput(wait_ms);
    CheckInterrupted();
  }
}

double Terminal::TimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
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
