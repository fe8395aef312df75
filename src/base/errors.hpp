// How a run ends early: numbered run-time errors, the program's own end, and outside interruption.
#pragma once

#include <exception>
#include <string>

namespace kvl {

inline constexpr int kErrorOutOfRange = 5;
inline constexpr int kErrorBadFileName = 64;
inline constexpr int kErrorWorldAltered = 127;
inline constexpr int kErrorFileIo = 75;  // any failure of the file services

// A numbered run-time error; unwinds to the editor's one top-level handler. The reason, when
// there is one, says in words what failed (operation, file, system message) for standard error.
struct RuntimeError : std::exception {
  explicit RuntimeError(int n, std::string why = {}) : code(n), reason(std::move(why)) {}
  const char* what() const noexcept override { return "run-time error"; }
  int code;
  std::string reason;
};

// EndProgram: the run is over; the screen keeps its content.
struct ProgramEnd {
  int status = 0;
};

// The terminal went away or the process was asked to stop (SIGHUP, SIGTERM, ...).
struct Interrupted {
  int signal = 0;
};

}  // namespace kvl
