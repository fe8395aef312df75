// A whole editor on a scripted port in a temporary folder: keys in, then pages, state and files.
#pragma once

#include <string>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "page_text.hpp"
#include "scripted_port.hpp"
#include "temp_dir.hpp"

namespace kvl::test {

struct Scenario {
  TempDir dir;
  ScriptedPort port;
  Console console{port, dir.path()};
  Editor editor{console};

  // Runs the editor to its end: its exit status, or kScriptEnded when the keys ran out first.
  int Run();
  // The bytes of a file in the folder (empty when it does not exist).
  std::string File(const std::string& name) const { return dir.Read(name); }
  const Page& Screen() const { return console.VisiblePage(); }

  static constexpr int kScriptEnded = -1;
};

}  // namespace kvl::test
