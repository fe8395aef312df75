// Signals while the terminal is in full-screen mode: every signal whose default would end the
// program either becomes a flag the key reader turns into kvl::Interrupted (a request from
// outside) or, for a fault of the program itself, restores the terminal and keeps the edits on
// the spot before the process dies; a window resize is a flag it redraws for.
#pragma once

#include <cstddef>
#include <string>

struct termios;

namespace kvl::terminal_signals {

// restore: the bytes that bring the terminal back to its normal screen; saved: the terminal
// modes from before full-screen mode.
void Install(const std::string& restore, const termios& saved);

// The terminal has been restored the ordinary way: a crash needs to do nothing any more.
void Disarm();

// What a fault does once the terminal is back to normal and before the process ends: keeps
// what can be kept and writes into note what became of it (a string of at most size bytes,
// empty for nothing to say). It runs inside a signal handler, so it may only make
// async-signal-safe calls.
using CrashKeeper = void (*)(char* note, std::size_t size);
void KeepOnCrash(CrashKeeper keeper);

// The signal that asked the program to end (SIGINT, SIGTERM, SIGHUP, SIGUSR1, ...), or 0.
int Pending();

// Becomes readable when a signal has come: wait on it beside the terminal's input, so that a
// signal just before the wait still ends it (-1 when there is none). DrainWake empties it.
int WakeDescriptor();
void DrainWake();

// Whether the window changed its size since the last call.
bool TakeResize();

// Whether a stop signal from outside (SIGTSTP) asked the program to stop, since the last call.
bool TakeSuspend();
// Stops the program the way that signal would have, returning once it is continued.
void StopHere();
// Whether the program was continued (SIGCONT) since the last call.
bool TakeContinued();

}  // namespace kvl::terminal_signals
