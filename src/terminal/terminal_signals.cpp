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
#include <vector>

#include "base/fixed_text.hpp"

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

// Every signal whose default action ends the program, apart from the faults below: each is a
// request from outside to end, which ends the run the ordinary way, from the key reader.
std::vector<int> RequestSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                              SIGXFSZ, SIGPIPE, SIGIO,     SIGPWR,  SIGSTKFLT};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

// What the program's own faults raise: the program cannot go on, so the handler does it all.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

constexpr std::size_t kNoteSize = 1024;
CrashKeeper g_keeper = nullptr;
// The signals' names, taken while that is still allowed.
char g_names[NSIG][64];
// The faults' handler runs on a stack of its own, so that it runs after a stack overflow too.
alignas(16) char g_crash_stack[64 * 1024];

// A write past the file-size limit or into a closed pipe raises its signal in the writer, and
// the write fails with an error its caller reports: only the same signals sent from outside
// are requests to end.
bool RaisedByOwnWrite(int signal, const siginfo_t* info) {
  if (signal != SIGXFSZ && signal != SIGPIPE) return false;
  return info->si_code > 0 || (info->si_code == SI_USER && info->si_pid == getpid());
}

void OnStop(int signal, siginfo_t* info, void*) {
  if (RaisedByOwnWrite(signal, info)) return;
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

void WriteAll(int fd, const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void OnCrash(int signal) {
  // A second fault while the first is handled (in it, or in another thread) only ends the
  // process: the first one keeps the edits.
  static volatile sig_atomic_t crashing = 0;
  if (crashing) {
    raise(signal);
    return;
  }
  crashing = 1;
  if (g_armed) {
    WriteAll(STDOUT_FILENO, g_restore, g_restore_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
  }
  char note[kNoteSize] = "";
  if (g_keeper != nullptr) g_keeper(note, sizeof note);
  char line[kNoteSize + 128] = "";
  Append(line, sizeof line, "kvledit: ended by a signal (");
  Append(line, sizeof line, g_names[signal]);
  Append(line, sizeof line, ")");
  if (note[0] != '\0') {
    Append(line, sizeof line, "; ");
    Append(line, sizeof line, note);
  }
  Append(line, sizeof line, "\n");
  WriteAll(STDERR_FILENO, line, std::strlen(line));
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

void SetWithInfo(int signal, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  sigaction(signal, &action, nullptr);
}

void NameSignal(int signal) {
  const char* name = strsignal(signal);
  std::strncpy(g_names[signal], name != nullptr ? name : "unknown", sizeof g_names[signal] - 1);
}

}  // namespace

void Install(const std::string& restore, const termios& saved) {
  g_restore_length = std::min(restore.size(), sizeof g_restore);
  std::memcpy(g_restore, restore.data(), g_restore_length);
  g_saved = saved;
  g_armed = 1;
  if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  for (int signal : RequestSignals()) SetWithInfo(signal, OnStop);
  stack_t crash_stack{};
  crash_stack.ss_sp = g_crash_stack;
  crash_stack.ss_size = sizeof g_crash_stack;
  sigaltstack(&crash_stack, nullptr);
  for (int signal : kCrashSignals) {
    NameSignal(signal);
    Set(signal, OnCrash, SA_RESETHAND | SA_ONSTACK);
  }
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

void KeepOnCrash(CrashKeeper keeper) {
  g_keeper = keeper;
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
