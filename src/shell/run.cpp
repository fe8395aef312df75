// The one top level: every run-time error after start-up unwinds to here and goes to the handler.
#include "editor/editor.hpp"

namespace kvl {

int Editor::Run() {
  try {
    SetDisplayMode();
    SetStartValues();
    try {
      AskWorldName();
      BuildScreen();
      EditingBegins();
      MainLoop();
    } catch (const RuntimeError&) {
      ErrorHandler();
    }
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

void Editor::EditingBegins() {
  changes_.Match(*this);
  for (const auto& listener : editing_begins_) listener();
}

}  // namespace kvl
