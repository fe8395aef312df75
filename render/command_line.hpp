// The kvlrender command: its options, and one run of it from arguments to exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvlrender {

enum class Action { kNone, kPng, kAnsi, kInfo, kHelp, kVersion };

struct Options {
  Action action = Action::kNone;
  std::string world;
  std::string output;  // for kPng; "-" is standard output
  int board = 1;
  bool screen = false;
};

// Throws RenderError (kExitUsage) for a command line that does not make sense.
Options ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

// Runs one command; errors go to err as "kvlrender: ..." lines.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kvlrender
