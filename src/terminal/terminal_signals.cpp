// Signal handlers of the terminal port. Everything a handler touches is set up beforehand,
// so the handlers themselves only use async-signal-safe calls.
#include "terminal/terminal_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kvl::terminal_signals {
namespace {

volatile sig_atomic_t g_pending = 0;
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_continued = 0;
char g_restore[512];
std::size_t g_restore_length = 0;
termios g_saved{};
// A pipe each handler writes a byte into, so a signal that comes just before the key reader
// starts to wait still ends the wait.
int g_wake[2] = {-1, -1};

void Wake() {
  const int saved_errno = errno;
  if (g_wake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(g_wake[1], &byte, 1);
  }
  errno = saved_errno;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void OnStop(int signal) {
  if (g_pending == 0) g_pending = signal;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnSuspend(int) {
  g_suspend = 1;
  Wake();
}

void OnContinue(int) {
  g_continued = 1;
  Wake();
}

void OnCrash(int signal) {
  if (g_armed) {
    std::size_t done = 0;
    while (done < g_restore_length) {
      ssize_t n = write(STDOUT_FILENO, g_restore + done, g_restore_length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  }
  // The handler was reset on entry (SA_RESETHAND): the raised signal, delivered when this
  // handler returns, ends the process the default way (core dump included).
  raise(signal);
}

void Set(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a waiting read must return so the key reader sees the flag.
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void Install(const std::string& restore, const termios& saved) {
  g_restore_length = std::min(restore.size(), sizeof g_restore);
  std::memcpy(g_restore, restore.data(), g_restore_length);
  g_saved = saved;
  g_armed = 1;
  if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  for (int signal : kStopSignals) Set(signal, OnStop, 0);
  for (int signal : kCrashSignals) Set(signal, OnCrash, SA_RESETHAND);
  Set(SIGWINCH, OnResize, 0);
  // The terminal is given back before the program stops, by the key reader (never halfway
  // through an update), and taken again when it continues.
  Set(SIGTSTP, OnSuspend, 0);
  Set(SIGCONT, OnContinue, 0);
}

void Disarm() {
  g_armed = 0;
  Set(SIGTSTP, SIG_DFL, 0);
  Set(SIGCONT, SIG_DFL, 0);
}

int Pending() {
  return g_pending;
}

namespace {

bool Take(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

int WakeDescriptor() {
  return g_wake[0];
}

void DrainWake() {
  char bytes[64];
  while (g_wake[0] >= 0 && read(g_wake[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeResize() {
  return Take(g_resized);
}

bool TakeSuspend() {
  return Take(g_suspend);
}

bool TakeContinued() {
  return Take(g_continued);
}

void StopHere() {
  Set(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  Set(SIGTSTP, OnSuspend, 0);
}

}  // namespace kvl::terminal_signals
