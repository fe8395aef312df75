// Arbitrary key streams, from the terminal's bytes to the editor's commands, held to a model of
// editing written apart from the editor (editor_model.hpp). An editor on a world in a temporary
// folder takes the stream; before every key it asks for, its cells, cursor, selectors, modes
// and player must be the model's, a save must have written the model's world and kept the
// bytes past it, and the program may end only as the model's quit answer ends it. At a hang-up
// a recovery copy must exist exactly when the world in memory differs from its file, hold that
// world and the bytes past it, and leave the world file as it was. The same keys then run in
// extended mode, held to the model's extended mode before every key in the same way (also the
// board on view, what the keys do, the selection, the clipboard, the chart's code, the text
// column and the line style), where the block keys, writing, pastes and the mouse work too. Each
// undo and redo must give back cells the world had before an earlier key, as history_model.hpp
// says which; the history must then lead back to the world as opened and forward again, and no
// board may hold more than one player.
//
// The input is a stream of events:
//   0x00 s      an extended key: code 0 and the scan code s
//   0xFC n ...  n raw terminal bytes (escape sequences, UTF-8, anything), through the
//               terminal's key decoder; an idle period lets a pending Escape end
//   0xFE n      n hundredths of a second without keys, so the cursor blinks
//   0xFB n      the clock starts n tenths of a second before midnight (the last such event
//               counts), so that idle periods carry it across midnight
//   0xFA        the terminal hangs up: the run ends there
//   0xF9 a r c  a mouse report in extended mode (the terminal gives none otherwise): action
//               1 + a % 3, button a / 3 % 4, screen row r % 26, column c % 81; raw SGR and
//               older reports after 0xFC are decoded in extended mode too
//   0xF8 n ...  a paste of the n bytes that follow (UTF-8, line ends, anything), as the
//               terminal's paste decoding gives it
//   any other   that byte as a one-character key
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/port.hpp"
#include "editor/editor.hpp"
#include "editor_model.hpp"
#include "editor_view.hpp"
#include "extended/extended_editor.hpp"
#include "format/world_format.hpp"
#include "history_model.hpp"
#include "require.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "shell/recovery.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "terminal/key_decoder.hpp"
#include "world_layout.hpp"

namespace {

using kvl::fuzz::Record;
using kvl::fuzz::Require;

constexpr char kWorldName[] = "fuzz";
constexpr char kWorldFile[] = "FUZZ.KVL";
constexpr char kCopyFile[] = "FUZZ.KVL.recovered";
// Bytes past the world's end, which every save must keep.
constexpr char kTail[] = "tail past the world";
// Stands in the script for a hang-up; never a key the terminal gives (those start with 0 or
// are one character).
const std::string kHangUp = "\xFF\xFA";

// A world with a player, cells in blinking and high-background colours, cells whose codes the
// console acts on when they are written (bell, tab, line feed, ...), a filled board 2, and a
// tail. The player's cell holds the colours opening stores there, so opening changes nothing.
const std::string& World() {
  static const std::string file = [] {
    using kvl::fuzz::PutRecord;
    using kvl::fuzz::RecordIndex;
    std::string world(kvl::fuzz::kFileLength, '\0');
    world.replace(0, 13, std::string("FUZZ    U\x03\x00\xC8\xFF", 13));
    for (int i = 1; i <= kvl::fuzz::kRecords; ++i) {
      PutRecord(world, i,
                {static_cast<std::uint8_t>(i % 7 == 0 ? i % 256 : 32),
                 static_cast<std::uint8_t>(i % 32), static_cast<std::uint8_t>(i % 16), 0});
    }
    const std::uint8_t acted_on[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
    int column = 1;
    for (std::uint8_t code : acted_on)
      PutRecord(world, RecordIndex(1, 1, column++), {code, 4, 2, 0});
    PutRecord(world, RecordIndex(1, 23, 59), {10, 15, 0, 0});
    PutRecord(world, RecordIndex(1, 20, 40), {2, 15, 1, 1});
    return world + kTail;
  }();
  return file;
}

// What the terminal key decoder may give: one non-zero character, code 0 and a non-zero scan
// code for an extended key, or a typed glyph of a control code (code 0, 0xFD, the code); where
// the mouse was asked for, also a mouse report on a screen cell. In a paste a control code is a
// line end, a tab, or a glyph's code after a 0 byte.
void CheckPcKey(const std::string& key, bool mouse) {
  if (const std::optional<std::string_view> text = kvl::PastedText(key)) {
    for (std::size_t at = 0; at < text->size(); ++at) {
      const auto c = static_cast<unsigned char>((*text)[at]);
      if (c == 0) {
        Require(at + 1 < text->size(), "a paste ends in the middle of a glyph");
        const auto code = static_cast<unsigned char>((*text)[++at]);
        Require(code < 32 || code == 127, "a glyph marked that needs no mark");
        continue;
      }
      Require(c == '\r' || c == '\t' || (c >= ' ' && c != 127), "a control code in a paste");
    }
    return;
  }
  if (key.size() == 3 && key[0] == '\0' && key[1] == '\xFD') {
    const auto code = static_cast<unsigned char>(key[2]);
    Require(code < 32 || code == 127, "a typed glyph marked that needs no mark");
    return;
  }
  if (const std::optional<kvl::MouseReport> report = kvl::MouseReportOf(key)) {
    Require(mouse, "a mouse report that was not asked for");
    Require(report->action >= kvl::MouseReport::kPress &&
                report->action <= kvl::MouseReport::kRelease &&
                report->button <= kvl::MouseReport::kRight && report->row >= 1 &&
                report->column >= 1,
            "a decoded mouse report");
    return;
  }
  Require(key.size() == 1 || key.size() == 2, "a decoded key's length");
  if (key.size() == 2) Require(key[0] == '\0' && key[1] != '\0', "a decoded extended key");
  if (key.size() == 1) Require(key[0] != '\0', "a decoded key of code 0");
}

// The scripted port, holding the editor to the model at every key it is asked for.
class CheckedPort : public kvl::test::ScriptedPort {
 public:
  explicit CheckedPort(const kvl::test::TempDir& dir) : dir_(dir) {}

  // unsaved: the plain editor's recovery at a hang-up; extended: the editor runs in extended
  // mode, where a hang-up only ends the run.
  void Watch(const kvl::Editor& editor, kvl::UnsavedWorld* unsaved,
             const kvl::ExtendedEditor* extended = nullptr) {
    editor_ = &editor;
    unsaved_ = unsaved;
    extended_ = extended;
  }

  // A key taken with a timeout of 0 or more comes from the command loop's poll; one taken
  // without a limit is line input (the name, the banner key, the X and Q prompts). Such a wait
  // lasts until a key comes, as on a terminal, so line input never polls for one.
  std::string NextKey(double timeout_seconds) override {
    const bool polled = timeout_seconds >= 0;
    Check(polled);
    std::string key = ScriptedPort::NextKey(timeout_seconds);
    while (!polled && key.empty()) key = ScriptedPort::NextKey(timeout_seconds);
    if (key == kHangUp) HangUp();
    if (key.empty() || !model_) return key;
    if (model_->entry != kvl::fuzz::EditorModel::Entry::kNone) {
      open_number_ = !model_->Typed(key);
    } else if (kvl::MouseReportOf(key)) {
      model_->takes_editors_state = true;
    } else {
      model_->Command(key);
    }
    return key;
  }

  // At the end of a run that stopped for want of keys or at a hang-up (ended false), or that
  // the program ended itself.
  void CheckEnd(bool ended) {
    if (!model_) return;
    CheckState();
    Require(ended == model_->ended, "the program ended other than by the quit answer");
    Require(File() == model_->File(), "the world file at the end");
  }

 private:
  std::string File() const { return dir_.Read(kWorldFile); }

  void Check(bool polled) {
    if (!model_ && editor_->LoadStatus == 1) {
      model_.emplace(World());
      model_->extended = extended_ != nullptr;
      if (model_->extended) kvl::fuzz::extended_rules::RequireEveryRowModelled();
      if (model_->extended) history_.emplace(model_->cells);
    }
    if (!model_) return;
    if (open_number_) {
      Require(model_->SettleOpenNumber(polled, editor_->PlayerChar), "a refused player code taken");
      open_number_ = !polled;
    }
    // The chart and the key help wait for their keys without a limit.
    const bool over_board = model_->keys == kvl::fuzz::EditorModel::Keys::kChart ||
                            model_->keys == kvl::fuzz::EditorModel::Keys::kHelp;
    const bool entry_open = model_->entry != kvl::fuzz::EditorModel::Entry::kNone;
    Require(entry_open ? !polled : polled || over_board,
            "line input where the model has none, or none where it has");
    if (model_->takes_editors_state) {
      if (model_->history_key != kvl::fuzz::EditorModel::HistoryKey::kNone) CheckHistoryKey();
      TakeEditorsState();
    }
    CheckState();
    if (history_) history_->Note(model_->cells);
    if (model_->Saves() != saves_seen_) {
      saves_seen_ = model_->Saves();
      Require(File() == model_->File(), "the saved file");
    }
  }

  // Runs before every key, so it is kept out of the coverage counts: it is the check, not the
  // code under test, and tracing its loop would cost most of each run.
  __attribute__((no_sanitize("coverage"))) void CheckState() const {
    const kvl::fuzz::EditorModel& model = *model_;
    const Record* cells = model.cells.data();
    const float* codes = editor_->CellChar.data();
    const float* foregrounds = editor_->CellForeground.data();
    const float* backgrounds = editor_->CellBackground.data();
    const float* kinds = editor_->CellKind.data();
    for (int i = 1; i <= kvl::fuzz::kRecords; ++i) {
      Require(codes[i] == cells[i].code && foregrounds[i] == cells[i].foreground &&
                  backgrounds[i] == cells[i].background && kinds[i] == cells[i].kind,
              "a cell");
    }
    Require(editor_->CursorRow == model.cursor_row && editor_->CursorColumn == model.cursor_column,
            "the cursor");
    Require(editor_->CurrentPattern == model.pattern && editor_->LastChar.size() == 1 &&
                static_cast<std::uint8_t>(editor_->LastChar[0]) == model.last_char,
            "the pattern or the last character");
    Require(editor_->CurrentForeground == model.foreground &&
                editor_->CurrentBackground == model.background &&
                (editor_->Flashing == 1) == model.flashing,
            "the colours or flashing");
    Require((editor_->DrawMode == 1) == model.draw_mode, "draw mode");
    Require(editor_->PlayerChar == model.player_char && editor_->PlayerRow == model.player_row &&
                editor_->PlayerColumn == model.player_column,
            "the player");
    if (extended_ != nullptr) CheckExtendedState();
  }

  __attribute__((no_sanitize("coverage"))) void CheckExtendedState() const {
    using Model = kvl::fuzz::EditorModel;
    const Model& model = *model_;
    const kvl::ExtendedState& state = extended_->state();
    Require(editor_->CurrentBoard == model.board, "the board on view");
    Require(static_cast<int>(state.key_state) == static_cast<int>(model.keys), "what keys do");
    const std::optional<kvl::Block> got = extended_->Selection();
    const std::optional<Model::Corners> want = model.Selection();
    Require(got.has_value() == want.has_value() &&
                (!got || (Model::Corners{got->top, got->left, got->bottom, got->right} == *want)),
            "the selection");
    const kvl::Clipboard& clip = state.clipboard;
    bool same_clip = clip.rows == model.clipboard.rows && clip.columns == model.clipboard.columns &&
                     clip.cells.size() == model.clipboard.cells.size();
    for (std::size_t i = 0; same_clip && i < clip.cells.size(); ++i) {
      const Record& cell = model.clipboard.cells[i];
      same_clip = clip.cells[i].code == cell.code && clip.cells[i].foreground == cell.foreground &&
                  clip.cells[i].background == cell.background;
    }
    Require(same_clip, "the clipboard");
    Require(state.text_column == model.text_column, "the text column");
    Require((state.line_style == kvl::LineStyle::kSingle ? 1 : 2) == model.line_style,
            "the line style");
    if (model.keys == Model::Keys::kChart)
      Require(state.chart_code == model.chart_code, "the chart's code");
    if (model.keys == Model::Keys::kHelp)
      Require(state.help_page == model.help_page, "the key help's page");
    Require(state.mirror == model.mirror, "mirror drawing");
  }

  __attribute__((no_sanitize("coverage"))) void ReadEditorsCells(std::vector<Record>& cells) const {
    for (int i = 1; i <= kvl::fuzz::kRecords; ++i) cells[i] = kvl::fuzz::CellOf(*editor_, i);
  }

  // The cells an undo or redo left, held to those the model had before the keys.
  void CheckHistoryKey() {
    using HistoryKey = kvl::fuzz::EditorModel::HistoryKey;
    editors_cells_.resize(model_->cells.size());
    ReadEditorsCells(editors_cells_);
    if (model_->history_key == HistoryKey::kUndo) {
      history_->Undone(editors_cells_);
    } else {
      history_->Redone(editors_cells_);
    }
    model_->history_key = HistoryKey::kNone;
  }

  // After undo, redo or a mouse report the model goes on from what the editor left.
  void TakeEditorsState() {
    kvl::fuzz::EditorModel& model = *model_;
    model.takes_editors_state = false;
    ReadEditorsCells(model.cells);
    model.cursor_row = static_cast<int>(editor_->CursorRow);
    model.cursor_column = static_cast<int>(editor_->CursorColumn);
    model.pattern = static_cast<int>(editor_->CurrentPattern);
    model.last_char =
        static_cast<std::uint8_t>(editor_->LastChar.empty() ? 0 : editor_->LastChar[0]);
    model.foreground = static_cast<int>(editor_->CurrentForeground);
    model.background = static_cast<int>(editor_->CurrentBackground);
    model.flashing = editor_->Flashing == 1;
    model.draw_mode = editor_->DrawMode == 1;
    model.player_row = static_cast<int>(editor_->PlayerRow);
    model.player_column = static_cast<int>(editor_->PlayerColumn);
    model.player_char = static_cast<std::uint8_t>(editor_->PlayerChar);
    model.player_cell = static_cast<int>(editor_->PlayerCellIndex);
    model.first_placement = editor_->FirstPlayerPlacement == 1;
    model.board = static_cast<int>(editor_->CurrentBoard);
    const kvl::ExtendedState& state = extended_->state();
    model.keys = static_cast<kvl::fuzz::EditorModel::Keys>(state.key_state);
    model.text_column = state.text_column;
    model.chart_code = state.chart_code;
    model.line_style = state.line_style == kvl::LineStyle::kSingle ? 1 : 2;
    model.help_page = state.help_page;
    model.mirror = state.mirror;
  }

  // The terminal is gone: what the editor keeps, then the end of the run.
  void HangUp() {
    if (model_ && unsaved_ != nullptr) {
      unsaved_->KeepUnsavedWorld("hang-up");
      const std::string image = model_->Image();
      const std::string file = File();
      const bool differs = file.compare(0, kvl::fuzz::kFileLength, image) != 0;
      Require(dir_.Exists(kCopyFile) == differs, "a recovery copy exactly when memory differs");
      if (differs) Require(dir_.Read(kCopyFile) == image + kTail, "the recovery copy");
      Require(file == model_->File(), "a hang-up changed the world file");
    }
    throw kvl::test::ScriptEnded{};
  }

  const kvl::test::TempDir& dir_;
  const kvl::Editor* editor_ = nullptr;
  kvl::UnsavedWorld* unsaved_ = nullptr;
  const kvl::ExtendedEditor* extended_ = nullptr;
  std::optional<kvl::fuzz::EditorModel> model_;
  std::optional<kvl::fuzz::HistoryModel> history_;  // extended mode
  std::vector<Record> editors_cells_;
  bool open_number_ = false;
  int saves_seen_ = 0;
};

// Turns the input into the port's script; mouse: the terminal was asked for mouse reports, as
// in extended mode.
void Script(const std::uint8_t* data, std::size_t size, kvl::test::ScriptedPort& port,
            bool mouse = false) {
  kvl::KeyDecoder decoder({}, mouse);
  double clock = 0;
  auto decoded = [&] {
    while (decoder.HasKey()) {
      const std::string key = decoder.TakeKey();
      CheckPcKey(key, mouse);
      port.Key(key);
    }
  };
  for (std::size_t at = 0; at < size;) {
    const std::uint8_t event = data[at++];
    const std::size_t left = size - at;
    if (event == 0x00 && left >= 1) {
      port.Key(std::string(1, '\0') + static_cast<char>(data[at++]));
    } else if (event == 0xFC && left >= 1) {
      const std::size_t wanted = data[at++];
      const std::size_t count = std::min(wanted, size - at);
      for (std::size_t i = 0; i < count; ++i) decoder.Feed(data[at++], clock);
      decoded();
    } else if (event == 0xFE && left >= 1) {
      const double seconds = data[at++] / 100.0;
      clock += seconds;
      decoder.Advance(clock);
      decoded();
      port.Idle(seconds);
    } else if (event == 0xFB && left >= 1) {
      port.SetTime(86400 - data[at++] / 10.0);
    } else if (event == 0xF8 && left >= 1) {
      // The bytes between the terminal's paste markers, through a decoder of their own.
      const std::size_t wanted = data[at++];
      const std::size_t count = std::min(wanted, size - at);
      kvl::KeyDecoder paste_decoder;
      for (const char c : std::string("\x1b[200~")) paste_decoder.Feed(c, clock);
      for (std::size_t i = 0; i < count; ++i) paste_decoder.Feed(data[at++], clock);
      for (const char c : std::string("\x1b[201~")) paste_decoder.Feed(c, clock);
      while (paste_decoder.HasKey()) {
        const std::string key = paste_decoder.TakeKey();
        CheckPcKey(key, false);
        port.Key(key);
      }
    } else if (event == 0xFA) {
      port.Key(kHangUp);
    } else if (event == 0xF9 && left >= 3) {
      const std::uint8_t a = data[at], row = data[at + 1], column = data[at + 2];
      at += 3;
      if (mouse) {
        port.Key(kvl::MouseKeyText({static_cast<kvl::MouseReport::Action>(1 + a % 3),
                                    static_cast<kvl::MouseReport::Button>(a / 3 % 4),
                                    static_cast<std::uint8_t>(row % 26),
                                    static_cast<std::uint8_t>(column % 81)}));
      }
    } else if (event != 0x00) {
      port.Key(std::string(1, static_cast<char>(event)));
    }
  }
  decoder.Advance(clock + 1);
  decoded();
}

// The folder holding only the world, and the port's script: the start on the world, then the
// keys of the input; mouse as for Script.
void PrepareRun(const kvl::test::TempDir& dir, const std::uint8_t* data, std::size_t size,
                kvl::test::ScriptedPort& port, bool mouse) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    std::filesystem::remove_all(entry.path());
  dir.Write(kWorldFile, World());
  port.Keys(kvl::HeadlessStartKeys(kWorldName));
  Script(data, size, port, mouse);
}

// Whether the program ended itself (else the keys ran out or the terminal hung up).
bool RunToTheEnd(kvl::Editor& editor) {
  try {
    Require(editor.Run() == 0, "the exit status");
    return true;
  } catch (const kvl::test::ScriptEnded&) {
    return false;
  }
}

// At most one cell of each board is a player's.
void CheckOnePlayerABoard(const kvl::Editor& editor) {
  for (int board = 1; board <= kvl::kWorldBoards; ++board) {
    int players = 0;
    for (int row = 1; row <= kvl::kBoardRows; ++row) {
      for (int column = 1; column <= kvl::kBoardColumns; ++column)
        players += editor.CellKind[kvl::CellIndex(board, row, column)] == kvl::kPlayerStartKind;
    }
    Require(players <= 1, "a board with a second player");
  }
}

// Extended mode on the same keys, with mouse reports: undoing every step gives back the world
// as opened, byte for byte in the file image, and redoing them all gives back the world before
// the undos.
void CheckHistory(const std::uint8_t* data, std::size_t size) {
  static const kvl::test::TempDir dir;
  CheckedPort port(dir);
  PrepareRun(dir, data, size, port, true);
  kvl::Session session(port, kvl::SessionOptions().In(dir.path()).Extended());
  kvl::Editor& editor = session.editor();
  kvl::ExtendedEditor& extended = *session.extended();
  port.Watch(editor, nullptr, &extended);
  std::string opened;
  editor.WhenEditingBegins([&] { opened = editor.WorldFileImage(); });
  port.CheckEnd(RunToTheEnd(editor));
  if (opened.empty()) return;
  CheckOnePlayerABoard(editor);
  extended.CommitStep();
  const std::string edited = editor.WorldFileImage();
  // The keys may have left steps undone; those stay beyond the redos counted here.
  const std::size_t steps = extended.history().UndoCount();
  while (extended.history().UndoCount() > 0) extended.UndoStep();
  Require(editor.WorldFileImage() == opened);
  for (std::size_t n = 0; n < steps; ++n) extended.RedoStep();
  Require(editor.WorldFileImage() == edited);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kvl::test::TempDir dir;
  CheckedPort port(dir);
  PrepareRun(dir, data, size, port, false);
  kvl::Session session(port, kvl::SessionOptions().In(dir.path()));
  port.Watch(session.editor(), &session.unsaved());
  port.CheckEnd(RunToTheEnd(session.editor()));
  CheckHistory(data, size);
  return 0;
}
