// The child process that parses art, and the cells it sends back.
#include "import/apart.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "files/unique_fd.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KVL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVL_ADDRESS_SANITIZER 1
#endif
#endif

namespace kvl::import {
namespace {

// What the child sends: a kind byte, then for art its size and four bytes a cell (code,
// foreground, background, approximations); for a refusal its message.
constexpr char kArt = 'A';
constexpr char kRefused = 'E';
constexpr char kOutOfMemory = 'M';
constexpr char kFailed = 'F';

// Writes the lowest byte first, so 300 goes out as 2C 01 00 00; GetInt reads the same order back.
// The cast to unsigned keeps the shifts well defined for a negative value too.
void PutInt(std::string& out, int value) {
  for (int k = 0; k < 4; ++k)
    out += static_cast<char>((static_cast<unsigned>(value) >> 8 * k) & 0xFF);
}

// Starts from the highest byte and shifts it up as the lower ones join. The caller must know that
// four bytes stand at that place; the cast to unsigned char keeps a byte of 0x80 or more from
// spreading its sign over the others.
int GetInt(std::string_view in, std::size_t at) {
  unsigned value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(in[at + k]);
  return static_cast<int>(value);
}

// Needs an approximations entry for each cell, as both are read by the same index. The counts are
// not sent, since Decode works them out again from the cells.
std::string Encode(const Art& art) {
  std::string out(1, kArt);
  PutInt(out, art.block.rows);
  PutInt(out, art.block.columns);
  // Two flags share the last byte of the head: 1 for current_colours, 2 for trim, so 3 means both.
  out += static_cast<char>((art.block.current_colours ? 1 : 0) | (art.trim ? 2 : 0));
  for (std::size_t i = 0; i < art.block.cells.size(); ++i) {
    const Clipboard::Cell& cell = art.block.cells[i];
    out += {static_cast<char>(cell.code), static_cast<char>(cell.foreground),
            static_cast<char>(cell.background), static_cast<char>(art.approximations[i])};
  }
  return out;
}

Art Decode(std::string_view in) {
  // One kind byte, two four-byte sizes and the flag byte: 1 + 4 + 4 + 1.
  constexpr std::size_t kHead = 10;
  const auto broken = [] { return ImportError("its parse sent back no whole art"); };
  if (in.size() < kHead) throw broken();
  Art art;
  art.block.rows = GetInt(in, 1);
  art.block.columns = GetInt(in, 5);
  art.block.current_colours = (in[9] & 1) != 0;
  art.trim = (in[9] & 2) != 0;
  // Each size is checked against its bounds before the two are multiplied. The length must then
  // match exactly: 25 rows of 80 columns need 8000 bytes after the head.
  if (art.block.rows < 0 || art.block.columns < 0 || art.block.rows > kLargestArt ||
      art.block.columns > kLargestArt ||
      in.size() - kHead != static_cast<std::size_t>(art.block.rows * art.block.columns) * 4)
    throw broken();
  for (std::size_t at = kHead; at < in.size(); at += 4) {
    art.block.cells.push_back({static_cast<std::uint8_t>(in[at]),
                               static_cast<std::uint8_t>(in[at + 1]),
                               static_cast<std::uint8_t>(in[at + 2])});
    art.approximations.push_back(static_cast<std::uint8_t>(in[at + 3]));
  }
  art.counts = CountApproximations(art, 0, 0, art.block.rows, art.block.columns);
  return art;
}

[[noreturn]] void RunChild(int out, const std::function<Art()>& parse, const ApartLimits& limits) {
  // A crash ends the child by its signal, whatever handlers the parent (or a sanitizer) set.
  for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(fault, SIG_DFL);
  // The soft limit raises SIGXCPU, which ParseApart reports as a parse that took too long; the
  // hard limit, a second later, kills a child that outlives it.
  const rlimit cpu{static_cast<rlim_t>(limits.cpu_seconds),
                   static_cast<rlim_t>(limits.cpu_seconds + 1)};
  setrlimit(RLIMIT_CPU, &cpu);
#ifndef KVL_ADDRESS_SANITIZER
  const rlimit memory{limits.memory_bytes, limits.memory_bytes};
  setrlimit(RLIMIT_AS, &memory);
#endif
  std::string message;
  try {
    message = Encode(parse());
  } catch (const ImportError& refused) {
    message = std::string(1, kRefused) + refused.what();
  } catch (const std::bad_alloc&) {
    message.assign(1, kOutOfMemory);
  } catch (...) {
    message.assign(1, kFailed);
  }
  // A pipe may take only part of a long message, so writing goes on from where the last call
  // stopped.
  for (std::size_t at = 0; at < message.size();) {
    const ssize_t n = write(out, message.data() + at, message.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);
    at += static_cast<std::size_t>(n);
  }
  // Leaves by _exit, so exit handlers and stdio buffers copied from the parent by fork are not run
  // or flushed a second time.
  _exit(0);
}

// Seconds on the monotonic clock, so setting the system's time does not move a deadline.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Everything the child sends, until it closes the pipe or the time is up (then false).
bool ReadAll(int in, double deadline, std::string& message) {
  char buffer[1 << 16];
  for (;;) {
    const double left = deadline - Now();
    if (left <= 0) return false;
    pollfd wait{in, POLLIN, 0};
    // The extra millisecond keeps a remainder such as 0.4 ms from becoming a zero timeout, which
    // would spin. A timeout goes round to the deadline check above.
    const int ready = poll(&wait, 1, static_cast<int>(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    message.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

Art ParseApart(const std::function<Art()>& parse, const ApartLimits& limits) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    throw ImportError(std::string("cannot start its parse: ") + std::strerror(errno));
  UniqueFd from_child(ends[0]);
  UniqueFd to_parent(ends[1]);
  const pid_t child = fork();
  if (child < 0) throw ImportError(std::string("cannot start its parse: ") + std::strerror(errno));
  if (child == 0) {
    from_child.Release();
    RunChild(to_parent.get(), parse, limits);
  }
  // The pipe reports its end only when no write end is open, so with this one still open ReadAll
  // would wait until the deadline even after the child was done.
  to_parent.Close();
  std::string message;
  // Reading comes before waitpid: a child whose message overfills the pipe blocks in write until
  // it is read, and would never exit.
  const bool in_time = ReadAll(from_child.get(), Now() + limits.wall_seconds, message);
  // Killed before the wait below, which would otherwise last as long as a hung child does. The
  // wait also reaps the child.
  if (!in_time) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string limit_words = "over " + std::to_string(limits.cpu_seconds) + " s";
  // Tested before the general signal case, as a child killed at the deadline has also ended by a
  // signal and would be reported as a crash.
  if (!in_time || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
    throw ImportError("its parse took too long (" + limit_words + "), so it was stopped");
  if (WIFSIGNALED(status))
    throw ImportError(std::string("its parse crashed (") + strsignal(WTERMSIG(status)) +
                      "); the art may be damaged or hostile");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty())
    throw ImportError("its parse ended without an answer");
  switch (message[0]) {
    case kArt:
      return Decode(message);
    case kRefused:
      throw ImportError(message.substr(1));
    case kOutOfMemory:
      throw ImportError("its parse needed too much memory, so it was stopped");
    default:
      throw ImportError("its parse failed");
  }
}

}  // namespace kvl::import
