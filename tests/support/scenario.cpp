// Running a scenario to its end.
#include "scenario.hpp"

namespace kvl::test {

int RunToEnd(Editor& editor) {
  try {
    return editor.Run();
  } catch (const ScriptEnded&) {
    return kScriptEnded;
  }
}

}  // namespace kvl::test
