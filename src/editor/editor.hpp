// The editor: its state and its operations. Each operation works on the state alone, without
// arguments or results; this list is the table of contents of the program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "editor/editor_state.hpp"
#include "editor/world_changes.hpp"

namespace kvl {

class Editor : public EditorState {
 public:
  explicit Editor(Console& console) : console_(console) {}

  // The whole program from the display mode to its end; returns the exit status.
  int Run();

  // The subsystems, bottom to top; a verb calls verbs of its own subsystem and of those below.
  //
  // display/: one board cell, the sidebar and the status field.
  // One board cell of the current board as the cell arrays hold it.
  void DrawBoardCell(double row, double column);  // board_cell.cpp
  void DrawSidebar();                             // sidebar.cpp
  void ShowStatus();                              // sidebar.cpp

  // tools/: items, patterns, colours, flashing, the player and the cursor.
  void PlaceItem();        // items.cpp
  void PatternSelector();  // items.cpp
  // The current item's character: the pattern's, or the last one placed.
  std::string CurrentItemText();    // items.cpp
  unsigned char CurrentItemCode();  // items.cpp: the current item's character code
  void ForegroundSelector();        // colours.cpp
  void BackgroundSelector();        // colours.cpp
  void ApplyFlashing();             // colours.cpp
  // The three selector markers at the current values, without stepping any of them.
  void ShowSelectorMarkers();  // colours.cpp
  void DrawPlayer();           // player.cpp
  void ChangePlayerChar();     // player.cpp
  void ClampCursor();          // cursor.cpp
  void CursorMoved();          // cursor.cpp
  void MoveCursorGlyph();      // cursor.cpp
  void RestorePrevCell();      // cursor.cpp
  void BlinkCursor();          // cursor.cpp

  // world/: the world file, and the board drawn from it.
  void OpenWorldFile();      // world_file.cpp
  void LoadWorld();          // world_file.cpp
  void RefuseLockedWorld();  // world_file.cpp
  void SaveWorld();          // world_file.cpp
  void CreateWorld();        // create_world.cpp
  // The world in memory as the bytes of a world file (what SaveWorld writes).
  std::string WorldFileImage() const;  // world_file.cpp
  void RedrawBoard();                  // board_redraw.cpp
  // The screen cleared, then sidebar, status and the board on view from the cell arrays.
  void RedrawScreen();  // board_redraw.cpp
  // The player takes its place and look from the start cell of board, when it has one (the
  // last in board order); that cell's index, or nothing. board_redraw.cpp
  std::optional<int> TakePlayerFromStartCell(int board);

  // shell/: start-up, main loop, errors, quit.
  void SetDisplayMode();  // startup.cpp
  void SetStartValues();  // startup.cpp
  void AskWorldName();    // startup.cpp
  void BuildScreen();     // startup.cpp
  void MainLoop();        // main_loop.cpp
  void RepaintScreen();   // main_loop.cpp
  void ErrorHandler();    // error_handler.cpp
  void QuitEditor();      // quit.cpp
  // The world is on screen and no key of editing has come yet: after start-up, which for a
  // new world comes after its first save. Tells whoever asked (WhenEditingBegins).
  void EditingBegins();  // run.cpp

  Console& console() { return console_; }
  // Whether and where the world in memory differs from its file: matched as editing begins and
  // after each save that worked, before whoever asked is told.
  WorldChanges& Changes() { return changes_; }

  // The seams where the program and extended mode join the editor: what to call when editing
  // begins, after a save has worked, for each key the main loop takes (the key map), and once
  // that key has been handled.
  void WhenEditingBegins(std::function<void()> listener) {
    editing_begins_.push_back(std::move(listener));
  }
  void WhenSaved(std::function<void()> listener) { saved_.push_back(std::move(listener)); }
  // A save that finds the world file changed on disk since it was opened or saved fails as
  // any failing save does; after this call the next save writes over it all the same.
  void OverwriteChangedOnNextSave() { overwrite_changed_ = true; }
  void TakeKeysWith(std::function<void()> take_key) { take_key_ = std::move(take_key); }
  void WhenKeyTaken(std::function<void()> listener) { key_taken_.push_back(std::move(listener)); }

  // A world named on the command line: the first AskWorldName takes it as if typed at the
  // prompt, without showing the prompt; a later one (after a locked world) asks again.
  void GiveWorldName(std::string name) { given_world_name_ = std::move(name); }

 private:
  Console& console_;
  WorldChanges changes_;
  std::optional<std::string> given_world_name_;
  std::vector<std::function<void()>> editing_begins_;
  std::vector<std::function<void()>> saved_;
  bool overwrite_changed_ = false;
  std::function<void()> take_key_;
  std::vector<std::function<void()>> key_taken_;
};

}  // namespace kvl
