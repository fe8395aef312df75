// An editor opened on a small world, ready for editing keys: the world's bytes, the PC key
// texts of the keys the editor knows, and a few readers for cells and file records.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "extended/extended_editor.hpp"
#include "format/world_format.hpp"
#include "shell/headless_start.hpp"
#include "support/page_text.hpp"
#include "support/scenario.hpp"
#include "support/test_constants.hpp"
#include "support/world_image.hpp"

namespace kvl::test {

inline constexpr char kEditName[] = "edit";
inline constexpr char kEditFile[] = "EDIT.KVL";

// The cursor starts on the marked cell, the player stands elsewhere in its own colours.
inline constexpr int kMarkRow = 12, kMarkColumn = 30;
inline constexpr int kPlayerRow = 20, kPlayerColumn = 40;

struct CellRecord {
  int index;
  WorldCell cell;
};

// Blank cells on both boards, header "EDIT", the marked cell 'A' in 4 on 2 and the player
// code 2 in 14 on 4, plus any records given.
inline std::string EditingWorld(const std::vector<CellRecord>& records = {}) {
  WorldImage world(kBlankCell);
  world.Header("EDIT")
      .Cell(1, kMarkRow, kMarkColumn, {'A', 4, 2, 0})
      .Cell(1, kPlayerRow, kPlayerColumn, {2, 14, 4, kPlayerStartKind});
  for (const CellRecord& r : records) world.Cell(r.index, r.cell);
  return world;
}

// The record of a board 1 cell in a world file's bytes.
inline WorldCell RecordAt(const std::string& file, int row, int column) {
  const std::size_t at = RecordOffset(CellIndex(1, row, column));
  auto byte = [&](std::size_t n) { return static_cast<std::uint8_t>(file.at(at + n)); };
  return {byte(kRecordChar), byte(kRecordForeground), byte(kRecordBackground), byte(kRecordKind)};
}

inline std::string Describe(const WorldCell& c) {
  return std::to_string(c.code) + "/" + std::to_string(c.foreground) + "/" +
         std::to_string(c.background) + "/" + std::to_string(c.kind);
}

// The editor with the world in its folder; the world name and the banner key are already in
// the script, so the next keys are editing keys. The port type may add recording.
template <typename PortType>
struct BasicEditingSession : BasicScenario<PortType> {
  std::string world;

  explicit BasicEditingSession(std::string file = EditingWorld(), SessionOptions options = {})
      : BasicScenario<PortType>(std::move(options)), world(std::move(file)) {
    this->dir.Write(kEditFile, world);
    this->port.Keys(HeadlessStartKeys(kEditName));
  }

  BasicEditingSession& Press(std::initializer_list<std::string> keys) {
    this->port.Keys(keys);
    return *this;
  }
  BasicEditingSession& Type(const std::string& text) {
    this->port.Type(text);
    return *this;
  }
  BasicEditingSession& Press(const std::string& key, int times) {
    for (int n = 0; n < times; ++n) this->port.Key(key);
    return *this;
  }

  using BasicScenario<PortType>::File;
  // The world file's bytes.
  std::string File() const { return File(kEditFile); }
  std::string ScreenCell(int row, int column) const {
    return kvl::test::Describe(this->Screen().At(row, column));
  }
  // A board 1 cell as the editor holds it.
  std::string HeldCell(int row, int column) const {
    const int i = CellIndex(1, row, column);
    const Editor& editor = this->editor;
    return std::to_string(static_cast<int>(editor.CellChar[i])) + "/" +
           std::to_string(static_cast<int>(editor.CellForeground[i])) + "/" +
           std::to_string(static_cast<int>(editor.CellBackground[i])) + "/" +
           std::to_string(static_cast<int>(editor.CellKind[i]));
  }
};

using EditingSession = BasicEditingSession<ScriptedPort>;

// The same in extended mode.
struct ExtendedSession : EditingSession {
  ExtendedEditor& extended;

  explicit ExtendedSession(std::string file = EditingWorld(), SessionOptions options = {})
      : EditingSession(std::move(file), std::move(options.Extended())),
        extended(*session.extended()) {}
  ExtendedSession& Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) port.Key(key);
    return *this;
  }
  std::string InfoLine() const { return RowTrimmed(Screen(), 24); }
};

// Runs keys, then S, in extended mode on the editing world; the file and the page that result.
struct Outcome {
  std::string file;
  Page page;
};
inline Outcome RunKeys(const std::vector<std::string>& keys,
                       const std::string& world = EditingWorld()) {
  ExtendedSession session(world);
  session.Keys(keys).Keys({"s"});
  EXPECT_EQ(session.Run(), Scenario::kScriptEnded);
  return {session.File(), session.Screen()};
}

// The selector marker rows 5 and 8 over columns from..to, as "row 5|row 8". A cleared marker
// position is a space in 15 on 1; a space in other colours shows as '?'.
inline std::string MarkerRows(const Page& page, int from, int to) {
  std::string text;
  for (int row : {5, 8}) {
    if (!text.empty()) text += '|';
    for (int column = from; column <= to; ++column) {
      const Cell& cell = page.At(row, column);
      const bool stray_blank = cell.code == ' ' && !(cell == MakeCell(' ', 15, 1));
      text += stray_blank ? '?' : static_cast<char>(cell.code);
    }
  }
  return text;
}

// How a screen cell must look, as Describe prints it.
inline std::string Looks(int code, int foreground, int background, bool blink = false) {
  return Describe(MakeCell(code, foreground, background, blink));
}

}  // namespace kvl::test
