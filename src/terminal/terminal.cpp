// The terminal port: full-screen life, drawing the page, keys, clock and pauses.
#include "terminal/terminal.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
#include <tuple>
#include <utility>

#include "base/errors.hpp"
#include "terminal/terminal_keys.hpp"
#include "terminal/terminal_signals.hpp"
#include "terminal/terminfo.hpp"

namespace kvl {
namespace {

// Rows 1-24 are the editing screen; row 25 is never used, so it is shown only where it fits.
constexpr int kNeededRows = kScreenRows - 1;

// What says that the terminal was not sent UTF-8, and how to have it.
std::string CharacterSetNote(const std::string& codeset, bool line_drawing) {
  return "kvledit: the locale's character set (" + codeset + ") is not UTF-8, so glyphs were " +
         (line_drawing ? "shown in the terminal's line-drawing set and as ASCII look-alikes"
                       : "shown as ASCII look-alikes") +
         "; LANG=C.UTF-8 or kvledit --utf8 shows them all\n";
}

int WaitMilliseconds(std::chrono::steady_clock::duration remaining) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
  if (ms < 0) return 0;
  return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

double Seconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Loads the terminal description, refusing one that is unknown or cannot place the cursor
// (a dumb terminal, a printing one): on it the screen could not be shown.
void LoadTerminalType() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    throw std::runtime_error("this terminal type is not known (check TERM)");
  }
  const bool usable = terminfo::Has("cup") && !terminfo::Flag("hc") && !terminfo::Flag("gn");
  if (!usable) {
    del_curterm(cur_term);
    throw std::runtime_error("this terminal type cannot show a full screen (check TERM)");
  }
}

ColourTier Tier() {
  if (!terminfo::Has("setaf") || !terminfo::Has("setab")) return ColourTier::kNone;
  return TierFor(terminfo::Number("colors"), terminfo::Number("pairs"));
}

// Raw input, as the editor reads keys: no echo, no line editing, no signals from keys (Ctrl-C
// and Ctrl-Z are keys), no translation either way (a line feed only moves down).
termios RawModes(termios modes) {
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Writes all of bytes with as few calls as the terminal allows; a terminal that went away
// is noticed by the next read.
void WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

Terminal::Terminal(bool mouse, CharacterSetChoice characters) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("needs a terminal");
  }
  LoadTerminalType();
  tcgetattr(STDIN_FILENO, &saved_);
  raw_ = RawModes(saved_);
  std::setlocale(LC_ALL, "");
  codeset_ = nl_langinfo(CODESET);
  tier_ = Tier();
  painter_.emplace(ReadTerminalStrings(tier_, ChosenCharacterSet(characters)));
  glyphs_ = painter_->Glyphs();
  // Keys are read and decoded here, so every sequence is taken whole, on top of the ones the
  // terminal description names for its keys. The keypad stays in its normal mode (its digits
  // are digits) and printing in the last column wraps, as the drawing expects.
  mouse = mouse && ReportsMouse();
  decoder_.emplace(TerminfoKeys(), mouse);
  if (glyphs_.set() == CharacterSet::kLineDrawing) decoder_->UseSingleBytes(LocaleHighCharacters());
  if (glyphs_.set() == CharacterSet::kCp437) decoder_->UseSingleBytes(Cp437HighCharacters());
  // Some terminals draw lines only once their line-drawing set is enabled (enacs).
  const std::string line_drawing = glyphs_.On().empty() ? "" : terminfo::String("enacs");
  enter_ = terminfo::String("smcup") + terminfo::String("rmkx") + terminfo::String("smam") +
           terminfo::String("civis") + line_drawing + (mouse ? MouseOnBytes() : std::string()) +
           PasteOnBytes();
  leave_ = glyphs_.Off() + RestoreBytes(mouse);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
  active_ = true;
  terminal_signals::Install(leave_, saved_);
  ReadSize();
  std::string out = enter_;
  painter_->Clear(out);
  WriteAll(out);
}

Terminal::~Terminal() {
  Restore();
  if (cur_term != nullptr) del_curterm(cur_term);
}

void Terminal::Restore() {
  if (Leave()) TellCharacterSet(false);
}

void Terminal::Finish(const Page& last) {
  if (!Leave()) return;
  const std::string image = NormalScreenImage(last, tier_, glyphs_);
  WriteAll(image);
  TellCharacterSet(!image.empty() && image.back() != '\n');
}

bool Terminal::Leave() {
  if (!active_) return false;
  active_ = false;
  std::string out = leave_;
  // Without an alternate screen the prompt comes on the bottom row.
  if (!terminfo::Has("rmcup")) out += terminfo::String("cup", lines_ - 1, 0);
  WriteAll(out);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
  terminal_signals::Disarm();
  return true;
}

// The line on standard error after a run in a locale that is not UTF-8, on a line of its own.
void Terminal::TellCharacterSet(bool new_line) const {
  if (glyphs_.set() != CharacterSet::kLineDrawing) return;
  std::fputs(((new_line ? "\n" : "") + CharacterSetNote(codeset_, !glyphs_.On().empty())).c_str(),
             stderr);
}

bool Terminal::TooSmall() const {
  return lines_ < kNeededRows || columns_ < kScreenColumns;
}

void Terminal::Present(const Page& visible, const PageChanges& changed) {
  for (std::size_t i = 0; i < page_.cells.size(); ++i) {
    if (changed[i]) page_.cells[i] = visible.cells[i];
  }
  undrawn_ |= changed;
  presented_ = true;
  std::string out;
  Draw(out);
  WriteAll(out);
}

void Terminal::ShowTooSmall(std::string& out) {
  painter_->Clear(out);
  // The message in the terminal's plain light grey on black, out of the line-drawing set.
  out += terminfo::String("sgr0") + glyphs_.Off();
  if (tier_ != ColourTier::kNone)
    out += terminfo::String("setaf", 7) + terminfo::String("setab", 0);
  char size[64];
  std::snprintf(size, sizeof size, "This window is %d x %d.", columns_, lines_);
  // Short lines, so the message reads whole even in a very small window.
  const char* message[] = {size, "kvledit needs at least", "80 columns and 24 rows.",
                           "Please make the window larger."};
  int row = 0;
  for (const char* line : message) {
    if (row >= lines_) break;
    out += terminfo::String("cup", row++, 0);
    out.append(line, std::min<std::size_t>(std::strlen(line), columns_));
  }
  painter_->Forget();
  too_small_shown_ = true;
}

void Terminal::Draw(std::string& out) {
  if (!active_ || !presented_) return;
  if (TooSmall()) {
    if (!too_small_shown_) ShowTooSmall(out);
    return;
  }
  if (too_small_shown_) {
    painter_->Clear(out);
    too_small_shown_ = false;
  }
  painter_->Update(page_, undrawn_, out);
  undrawn_.reset();
}

void Terminal::CheckInterrupted() const {
  if (int signal = terminal_signals::Pending()) throw Interrupted{signal};
}

// The window's size as the terminal reports it, or as its description gives it.
std::pair<int, int> Terminal::WindowSize() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return {size.ws_row, size.ws_col};
  }
  return {std::max(terminfo::Number("lines"), 1), std::max(terminfo::Number("cols"), 1)};
}

void Terminal::ReadSize() {
  std::tie(lines_, columns_) = WindowSize();
  painter_->SetSize(lines_, columns_);
}

// The whole screen drawn afresh at the terminal's size, in one write.
void Terminal::Repaint() {
  ReadSize();
  std::string out;
  too_small_shown_ = false;
  painter_->Clear(out);
  Draw(out);
  WriteAll(out);
}

// Ctrl-Z from the shell's side (a stop signal sent to the program): the terminal is given
// back as it was, the program stops, and full-screen mode returns when it is continued.
void Terminal::Suspend() {
  WriteAll(leave_);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
  terminal_signals::StopHere();
  Resume();
}

void Terminal::Resume() {
  terminal_signals::TakeContinued();
  terminal_signals::TakeResize();  // the repaint below is at the size of now
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_);
  WriteAll(enter_);
  Repaint();
}

void Terminal::HandleSignals() {
  if (terminal_signals::TakeSuspend()) {
    Suspend();
  } else if (terminal_signals::TakeContinued()) {
    // Stopped and continued from outside: the shell may have changed the modes meanwhile.
    Resume();
  } else if (terminal_signals::TakeResize() && WindowSize() != std::pair(lines_, columns_)) {
    // A notice without a change of size (sent by hand, or the second of two) leaves the
    // screen as it is.
    Repaint();
  }
}

// Reads what the terminal has sent into the decoder; false when nothing came before wait_ms.
bool Terminal::ReadInput(int wait_ms) {
  pollfd waits[] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals::WakeDescriptor(), POLLIN, 0}};
  const pollfd& input = waits[0];
  input_left_ = false;
  const int ready = poll(waits, waits[1].fd < 0 ? 1 : 2, wait_ms);
  if (ready <= 0) return false;
  if (waits[1].revents != 0) terminal_signals::DrainWake();  // the caller takes the flags
  if ((input.revents & POLLIN) == 0) {
    // The terminal behind standard input hung up (closed window, lost connection).
    if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) throw Interrupted{SIGHUP};
    return false;
  }
  unsigned char bytes[4096];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  input_left_ = count == static_cast<ssize_t>(sizeof bytes);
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
    HandleSignals();
    const Clock::time_point now = Clock::now();
    decoder_->Advance(Seconds(now));
    while (decoder_->HasKey()) {
      // Keys typed while the page cannot be seen are dropped, not acted on blindly.
      std::string key = decoder_->TakeKey();
      if (!too_small_shown_) return key;
    }
    if (!forever && now >= deadline) {
      // A read that filled the buffer may have left keys behind: take them before the page
      // is drawn, so a burst of keys becomes one update.
      if (input_left_ && ReadInput(0)) continue;
      return {};
    }
    ReadInput(InputWait(forever ? -1 : WaitMilliseconds(deadline - now), Seconds(now)));
    CheckInterrupted();
  }
}

// The wait for input, shortened to the moment an unfinished sequence is to be taken as it
// stands (its next byte overdue); -1 waits without limit.
int Terminal::InputWait(int wait_ms, double now) const {
  if (std::optional<double> pending = decoder_->Deadline()) {
    const int sequence_ms = std::max(0, static_cast<int>(std::ceil((*pending - now) * 1000)));
    wait_ms = wait_ms < 0 ? sequence_ms : std::min(wait_ms, sequence_ms);
  }
  return wait_ms;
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

// Input that comes meanwhile is read and decoded; a whole key ends the pause, as does a stop
// signal (the next key read reports it).
void Terminal::PauseUntilKey(double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(std::clamp(seconds, 0.0, 1e6)));
  for (;;) {
    const Clock::time_point now = Clock::now();
    decoder_->Advance(Seconds(now));
    if (decoder_->HasKey() || terminal_signals::Pending() != 0 || now >= deadline) return;
    ReadInput(InputWait(WaitMilliseconds(deadline - now), Seconds(now)));
  }
}

void Terminal::Bell() {
  WriteAll(terminfo::Has("bel") ? terminfo::String("bel") : terminfo::String("flash"));
}

}  // namespace kvl
