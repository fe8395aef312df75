// Arbitrary key streams, from the terminal's key events to the editor's commands: an editor on
// a world in a temporary folder takes them all, and the checks are that the cursor never
// leaves the board, that the program ends only by the quit command, and that the world file
// changes only when a save ran (S, or the quit question answered y or Y), and then to exactly
// the world in memory, with everything but board 1 as it was. The same keys then run in
// extended mode, where the history must lead back to the world as opened and forward again.
//
// The input is a stream of events:
//   0x00 s      an extended key: code 0 and the scan code s
//   0xFC n ...  n raw terminal bytes (escape sequences, UTF-8, anything), through the
//               terminal's key decoder; an idle period lets a pending Escape end
//   0xFE n      n hundredths of a second without keys, so the cursor blinks
//   0xFB n      the clock starts n tenths of a second before midnight (the last such event
//               counts), so that idle periods carry it across midnight
//   any other   that byte as a one-character key
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "terminal/key_decoder.hpp"
#include "world/world_format.hpp"

namespace {

constexpr char kWorldName[] = "fuzz";
constexpr char kWorldFile[] = "FUZZ.KVL";
constexpr std::size_t kBoard2Offset = kvl::RecordOffset(kvl::kBoardCells + 1);
// Bytes past the world's end, which every save must keep.
constexpr char kTail[] = "tail past the world";

void Require(bool condition) {
  if (!condition) abort();
}

// A world with a player, cells in blinking and high-background colours, cells whose codes the
// console acts on when they are written (bell, tab, line feed, ...), a filled board 2, and a tail.
const std::string& World() {
  static const std::string file = [] {
    kvl::WorldContent world;
    world.header = "FUZZ    ";
    world.header_values = {3, 0, 200, 255};
    for (int i = 1; i <= kvl::kWorldCells; ++i) {
      world.At(i) = {static_cast<std::uint8_t>(i % 7 == 0 ? i % 256 : 32),
                     static_cast<std::uint8_t>(i % 32), static_cast<std::uint8_t>(i % 16), 0};
    }
    const std::uint8_t acted_on[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
    int column = 1;
    for (std::uint8_t code : acted_on) world.At(kvl::CellIndex(1, 1, column++)) = {code, 4, 2, 0};
    world.At(kvl::CellIndex(1, 23, 59)) = {10, 15, 0, 0};
    world.At(kvl::CellIndex(1, 20, 40)) = {2, 14, 4, kvl::kPlayerStartKind};
    return kvl::EncodeWorld(world) + kTail;
  }();
  return file;
}

// What the terminal key decoder may give: one non-zero character, or code 0 and a non-zero
// scan code for an extended key.
void CheckPcKey(const std::string& key) {
  Require(key.size() == 1 || key.size() == 2);
  if (key.size() == 2) Require(key[0] == '\0' && key[1] != '\0');
  if (key.size() == 1) Require(key[0] != '\0');
}

// The scripted port, watching the editor at every key it is asked for.
class CheckedPort : public kvl::test::ScriptedPort {
 public:
  explicit CheckedPort(const kvl::test::TempDir& dir) : dir_(dir), expected_(World()) {}

  void Watch(const kvl::Editor& editor) { editor_ = &editor; }

  // A key taken with a timeout of 0 or more comes from the main loop's poll; one taken without
  // a limit is line input (the name, the banner key, the X and Q prompts). Such a wait lasts
  // until a key comes, as on a terminal, so line input never polls for one.
  std::string NextKey(double timeout_seconds) override {
    Check();
    std::string key = ScriptedPort::NextKey(timeout_seconds);
    while (timeout_seconds < 0 && key.empty()) key = ScriptedPort::NextKey(timeout_seconds);
    if (key.empty()) return key;
    if (timeout_seconds >= 0) {
      Command(key);
    } else if (quitting_) {
      Answer(key);
    }
    return key;
  }

  // At the end of a run that stopped for want of keys (ended false) or by its own end.
  void CheckEnd(bool ended) {
    Check();
    if (!ended) {
      Require(File() == expected_);
      return;
    }
    Require(quitting_ && answered_);
    if (answer_ == "y" || answer_ == "Y") {
      CheckSave();
    } else {
      Require(File() == expected_);
    }
  }

 private:
  std::string File() const { return dir_.Read(kWorldFile); }

  void Check() {
    Require(editor_->CursorRow >= 1 && editor_->CursorRow <= kvl::kBoardRows);
    Require(editor_->CursorColumn >= 1 && editor_->CursorColumn <= kvl::kBoardColumns);
    if (save_pending_) {
      save_pending_ = false;
      CheckSave();
    }
  }

  // The file is the world in memory, and nothing but board 1 differs from the world opened.
  void CheckSave() {
    const std::string file = File();
    Require(file == editor_->WorldFileImage() + kTail);
    Require(file.compare(0, kvl::kCellRecordsOffset, World(), 0, kvl::kCellRecordsOffset) == 0);
    Require(file.compare(kBoard2Offset, std::string::npos, World(), kBoard2Offset) == 0);
    expected_ = file;
  }

  void Command(const std::string& key) {
    if (key == "s" || key == "S") {
      Require(File() == expected_);
      save_pending_ = true;
    }
    if (key == "q" || key == "Q") quitting_ = true;
  }

  // The answer to the quit question as the line input reads it: Backspace and Escape edit the
  // entry, Enter ends it, spaces around it do not count, and an entry with a comma is asked
  // again.
  void Answer(const std::string& key) {
    if (answered_ || key.size() != 1) return;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == 13) {
      const std::size_t first = entry_.find_first_not_of(' ');
      const std::string trimmed =
          first == std::string::npos
              ? std::string()
              : entry_.substr(first, entry_.find_last_not_of(' ') - first + 1);
      entry_.clear();
      if (trimmed.find(',') != std::string::npos) return;
      answer_ = trimmed;
      answered_ = true;
    } else if (code == 8) {
      if (!entry_.empty()) entry_.pop_back();
    } else if (code == 27) {
      entry_.clear();
    } else if (code >= 32 && entry_.size() < 255) {
      entry_ += key;
    }
  }

  const kvl::test::TempDir& dir_;
  const kvl::Editor* editor_ = nullptr;
  std::string expected_;
  bool save_pending_ = false;
  bool quitting_ = false;
  bool answered_ = false;
  std::string entry_;
  std::string answer_;
};

// Turns the input into the port's script.
void Script(const std::uint8_t* data, std::size_t size, kvl::test::ScriptedPort& port) {
  kvl::KeyDecoder decoder;
  double clock = 0;
  auto decoded = [&] {
    while (decoder.HasKey()) {
      const std::string key = decoder.TakeKey();
      CheckPcKey(key);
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
    } else if (event != 0x00) {
      port.Key(std::string(1, static_cast<char>(event)));
    }
  }
  decoder.Advance(clock + 1);
  decoded();
}

// Extended mode on the same keys: undoing every step gives back the world as opened, byte for
// byte in the file image, and redoing them all gives back the world before the undos.
void CheckHistory(const std::uint8_t* data, std::size_t size) {
  static const kvl::test::TempDir dir;
  dir.Write(kWorldFile, World());
  kvl::test::ScriptedPort port;
  port.Type(std::string(kWorldName) + "\r").Key(" ");
  Script(data, size, port);
  kvl::Console console(port, dir.path());
  kvl::Editor editor(console);
  editor.ExtendedMode = 1;
  std::string opened;
  editor.WhenEditingBegins([&] { opened = editor.WorldFileImage(); });
  try {
    editor.Run();
  } catch (const kvl::test::ScriptEnded&) {
  }
  if (opened.empty()) return;
  editor.CommitStep();
  const std::string edited = editor.WorldFileImage();
  // The keys may have left steps undone; those stay beyond the redos counted here.
  const std::size_t steps = editor.history().UndoCount();
  while (editor.history().UndoCount() > 0) editor.UndoStep();
  Require(editor.WorldFileImage() == opened);
  for (std::size_t n = 0; n < steps; ++n) editor.RedoStep();
  Require(editor.WorldFileImage() == edited);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const kvl::test::TempDir dir;
  dir.Write(kWorldFile, World());

  CheckedPort port(dir);
  port.Type(std::string(kWorldName) + "\r").Key(" ");
  Script(data, size, port);
  kvl::Console console(port, dir.path());
  kvl::Editor editor(console);
  port.Watch(editor);
  bool ended = false;
  try {
    Require(editor.Run() == 0);
    ended = true;
  } catch (const kvl::test::ScriptEnded&) {
  }
  port.CheckEnd(ended);
  CheckHistory(data, size);
  return 0;
}
