// Signals while the terminal is in full-screen mode: stop requests become a flag the key
// reader turns into kvl::Interrupted, a window resize a flag it redraws for; crashes restore
// the terminal before the process dies.
#pragma once

#include <string>

struct termios;

namespace kvl::terminal_signals {

// restore: the bytes that bring the terminal back to its normal screen; saved: the terminal
// modes from before full-screen mode.
void Install(const std::string& restore, const termios& saved);

// The terminal has been restored the ordinary way: a crash needs to do nothing any more.
void Disarm();

// The stop signal that arrived (SIGINT, SIGTERM, SIGHUP, SIGQUIT), or 0.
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
