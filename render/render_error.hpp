// How a kvlrender run fails: a message for standard error and the exit status that goes with it.
#pragma once

#include <stdexcept>
#include <string>

namespace kvlrender {

enum ExitStatus : int {
  kExitOk = 0,
  kExitUnreadable = 1,  // the world file cannot be read
  kExitUsage = 2,       // bad command line, as for kvledit
  kExitRefused = 3,     // the editor would refuse the world
  kExitOutput = 4,      // the picture cannot be made or written
};

struct RenderError : std::runtime_error {
  RenderError(ExitStatus s, const std::string& message) : std::runtime_error(message), status(s) {}
  ExitStatus status;
};

}  // namespace kvlrender
