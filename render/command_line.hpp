// The kvlrender command: its options, and one run of it from arguments to exit status.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "import/import.hpp"
#include "render/forms.hpp"

namespace kvlrender {

enum class Action { kNone, kConvert, kAnsi, kInfo, kText, kHelp, kVersion };

struct Options {
  Action action = Action::kNone;
  std::string world;       // the file converted, a world or art; "-" is standard input
  std::string output;      // for kConvert; "-" is standard output
  Form form = Form::kPng;  // for kConvert: from --to or the output's ending
  bool force = false;      // a .kvl output may replace an existing file
  // What the blink bit of art without a SAUCE record means.
  kvl::ImportOptions::Blink blink = kvl::ImportOptions::Blink::kFromSauce;
  int board = 1;
  bool board_given = false;
  bool screen = false;
  bool extended = false;  // the screen as the extended mode shows it, info line included
};

// Throws RenderError (kExitUsage) for a command line that does not make sense.
Options ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

// Runs one command; errors go to err as "kvlrender: ..." lines. out_is_terminal: out shows on a
// terminal, where a PNG picture is refused; in is where the world "-" is read from.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              bool out_is_terminal = false, std::istream& in = std::cin);

}  // namespace kvlrender
