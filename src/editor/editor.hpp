// The editor: its state and its operations. Each operation works on the state alone, without
// arguments or results; this list is the table of contents of the program.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "editor/editor_state.hpp"
#include "editor/history.hpp"

namespace kvl {

class Editor : public EditorState {
 public:
  explicit Editor(Console& console) : console_(console) {}

  // The whole program from the display mode to its end; returns the exit status.
  int Run();

  // shell/: start-up, main loop, cursor, errors, quit.
  void SetDisplayMode();   // startup.cpp
  void SetStartValues();   // startup.cpp
  void AskWorldName();     // startup.cpp
  void BuildScreen();      // startup.cpp
  void MainLoop();         // main_loop.cpp
  void RepaintScreen();    // main_loop.cpp
  void ClampCursor();      // cursor.cpp
  void CursorMoved();      // cursor.cpp
  void MoveCursorGlyph();  // cursor.cpp
  void RestorePrevCell();  // cursor.cpp
  void BlinkCursor();      // cursor.cpp
  void ErrorHandler();     // error_handler.cpp
  void QuitEditor();       // quit.cpp
  // The world is on screen and no key of editing has come yet: after start-up, which for a
  // new world comes after its first save. Tells whoever asked (WhenEditingBegins).
  void EditingBegins();  // run.cpp

  // world/: the world file.
  void OpenWorldFile();      // world_file.cpp
  void LoadWorld();          // world_file.cpp
  void RefuseLockedWorld();  // world_file.cpp
  void SaveWorld();          // world_file.cpp
  void CreateWorld();        // create_world.cpp
  // The world in memory as the bytes of a world file (what SaveWorld writes).
  std::string WorldFileImage() const;  // world_file.cpp

  // display/: the full redraw, the sidebar and the status field.
  void RedrawBoard();  // board.cpp
  // The screen cleared, then sidebar, status and the board on view from the cell arrays.
  void RedrawScreen();  // board.cpp
  // One board cell of the current board as the cell arrays hold it.
  void DrawBoardCell(double row, double column);  // board.cpp
  void DrawSidebar();                             // sidebar.cpp
  void ShowStatus();                              // sidebar.cpp

  // tools/: items, patterns, colours, flashing, the player.
  void PlaceItem();           // items.cpp
  void PatternSelector();     // items.cpp
  void ForegroundSelector();  // colours.cpp
  void BackgroundSelector();  // colours.cpp
  void ApplyFlashing();       // colours.cpp
  void DrawPlayer();          // player.cpp
  void ChangePlayerChar();    // player.cpp
  // The three selector markers at the current values, without stepping any of them.
  void ShowSelectorMarkers();  // colours.cpp

  // Extended mode. editor/: the history of the world in memory.
  void StartHistory();  // history.cpp: the world on view is the start and the saved one
  void BeginStep();     // history.cpp: opens a step of the history (one operation)
  void CommitStep();    // history.cpp: closes it, kept when it changed the world
  void UndoStep();      // history.cpp
  void RedoStep();      // history.cpp
  void NoteSaved();     // history.cpp: the world in memory is now the file's
  // display/: the board on view, the other board, the info line, the key help.
  void ShowBoardOnView();  // board.cpp: the whole screen from the cell arrays, nothing stored
  void ChangeBoard();      // board.cpp
  void ShowInfoLine();     // info_line.cpp
  void ShowKeyHelp();      // key_help.cpp
  // tools/: the cell under the cursor as the current item and colours.
  void PickCell();  // colours.cpp
  // shell/: the extended commands around the main loop's own.
  bool TakeExtendedKey();  // main_loop.cpp: whether an extended command took LastKey
  // tools/: blocks and fills (block_commands.cpp), each one step of the history.
  void SelectionKey();       // M: starts a selection at the cursor, or fixes the one stretching
  void ClearSelection();     // Escape
  void CopySelection();      // K
  void PasteClipboard();     // G: its top-left corner at the cursor
  void FillSelection();      // L: the current item in the current colours
  void EraseSelection();     // Delete: blank cells
  void FloodFillAtCursor();  // O
  // The selection on view, or nothing.
  std::optional<Block> Selection() const;  // block_commands.cpp
  // The current item's character: the pattern's, or the last one placed.
  std::string CurrentItemText();  // items.cpp
  // The selectors stepped, as their keys step them, to a pattern or colour.
  void ChoosePattern(float pattern);        // colours.cpp
  void ChooseForeground(float foreground);  // colours.cpp
  void ChooseBackground(float background);  // colours.cpp
  // display/: the selection reversed on the terminal; a block of cells redrawn from the cell
  // arrays, with the player and the cursor glyph on top.
  void ShowSelection();                // board.cpp
  void DrawBlock(const Block& block);  // board.cpp
  // shell/: a mouse report (mouse.cpp).
  void TakeMouse(const MouseReport& report);

  const History& history() const { return history_; }

  Console& console() { return console_; }

  // What to call when editing begins (the program notes the opened world for recovery).
  void WhenEditingBegins(std::function<void()> listener) { editing_begins_ = std::move(listener); }

  // A world named on the command line: the first AskWorldName takes it as if typed at the
  // prompt, without showing the prompt; a later one (after a locked world) asks again.
  void GiveWorldName(std::string name) { given_world_name_ = std::move(name); }

 private:
  Console& console_;
  std::optional<std::string> given_world_name_;
  std::function<void()> editing_begins_;
  History history_;

  void ShowRestoredStep(const History::Step* step, float board_before);  // history.cpp
};

}  // namespace kvl
