// A whole editor on a scripted port in a temporary folder: keys in, then pages, state and files.
#pragma once

#include <string>
#include <utility>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "page_text.hpp"
#include "scripted_port.hpp"
#include "session/session.hpp"
#include "temp_dir.hpp"

namespace kvl::test {

// What Run gives when the keys ran out before the program ended.
inline constexpr int kScriptEnded = -1;

// Runs the editor to its end: its exit status, or kScriptEnded when the script ran out first.
int RunToEnd(Editor& editor);

// The port type may add recording or hooks to the scripted port. The session is put together
// as the program's is, in the scenario's folder; options may ask for extended mode or a journal.
template <typename PortType>
struct BasicScenario {
  TempDir dir;
  PortType port;
  Session session;
  Console& console;
  Editor& editor;

  explicit BasicScenario(SessionOptions options = {})
      : session(port, std::move(options.In(dir.path()))),
        console(session.console()),
        editor(session.editor()) {}

  int Run() { return RunToEnd(editor); }
  // The bytes of a file in the folder (empty when it does not exist).
  std::string File(const std::string& name) const { return dir.Read(name); }
  const Page& Screen() const { return console.VisiblePage(); }

  static constexpr int kScriptEnded = test::kScriptEnded;
};

using Scenario = BasicScenario<ScriptedPort>;

}  // namespace kvl::test
