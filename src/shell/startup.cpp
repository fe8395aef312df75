// Program start up to the first editing screen: display mode, start values, the world-name
// prompt with its banner, and the screen build (back to the prompt after a locked world).
#include <string_view>

#include "console/numbers.hpp"
#include "editor/editor.hpp"
#include "format/world_format.hpp"
#include "shell/credits.hpp"

namespace kvl {
namespace {

// Video BIOS requests: select 350 scan lines for text modes, then set mode 3 (80 x 25 colour).
constexpr int kSelectScanLines = 0x1201;
constexpr int kSetTextMode3 = 0x0003;
constexpr int kScanLines350 = 0x0030;

const std::string_view kBanner[] = {
    kTitleLine,
    "",
    kAuthorCreditLine,
    kHelpCreditLine,
    "",
    kThanksLine,
    "",
    "Press any key to start the KVL World Editor",
};

}  // namespace

void Editor::SetDisplayMode() {
  console_.VideoBiosCall(kSelectScanLines, kScanLines350);
  console_.VideoBiosCall(kSetTextMode3, kScanLines350);
}

void Editor::SetStartValues() {
  SetCommonStartValues();
  PrevCursorRow = CursorRow;
  PrevCursorColumn = CursorColumn;
  PlayerChar = 2;
  PlayerForeground = 15;
  PlayerBackground = 1;
  FirstPlayerPlacement = 1;
  LastChar = std::string(1, ' ');
}

void Editor::AskWorldName() {
  WorldLocked = 0;
  LoadStatus = 0;

  console_.ClearScreen();
  console_.SetTextMode();
  console_.SetColor(15, 0);
  if (given_world_name_) {
    WorldName = *given_world_name_;
    given_world_name_.reset();
  } else {
    console_.WriteLine("Name of World to create/edit");
    console_.WriteLine("DO NOT add .KVL");
    WorldName = console_.ReadLine("-->");
    console_.WriteLine("");
  }

  OpenWorldFile();

  for (std::string_view line : kBanner) console_.WriteLine(std::string(line));
  // Sleep until a key is queued instead of polling in a busy loop; the key is not a command.
  do {
    console_.WaitForKey(-1);
  } while (console_.PollKey().empty());

  console_.SetTextMode();
  if (ClassifyWorld(FirstByteProbe).kind == WorldKind::kNew) CreateWorld();
  DrawCellIndex = static_cast<float>(CellIndex(ToWhole(CurrentBoard), 1, 1));
}

void Editor::BuildScreen() {
  for (;;) {
    console_.ClearScreen();
    console_.SetColor(15, 0);
    DrawSidebar();
    ShowStatus();
    // Also set here, not only at the prompt: the main loop comes back to this build too.
    DrawCellIndex = static_cast<float>(CellIndex(ToWhole(CurrentBoard), 1, 1));
    RedrawBoard();
    if (WorldLocked != 1) break;
    // A locked world was refused: ask again; nothing else is reset.
    AskWorldName();
  }

  ShowSelectorMarkers();
  CursorMoved();
  PrevPlayerRow = PlayerRow;
  PrevPlayerColumn = PlayerColumn;
  DrawPlayer();
}

}  // namespace kvl
