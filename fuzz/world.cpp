// Arbitrary bytes as a world file, held to the file layout written out in world_layout.hpp
// rather than to the editor's own codec.
//   - A file that is empty or starts with 0 goes through start-up as a user meets it and must
//     become the new world (with any bytes past the world kept).
//   - Any other file is opened and drawn: an altered lock flag stops with error 127, a locked
//     world is refused, and neither file changes. An unlocked one must load every record with its
//     colours limited, put the cursor at row 12, column 30, show the board on the page, and save
//     as its first 13 bytes (lock flag "U"), the limited records and the bytes past the world.
//   - After each input the folder holds the world file alone, and a second save writes the same.
//   - Some inputs (chosen by their hash) then edit one cell and save with a write that fails at a
//     chosen byte, or under a file-size limit: the file keeps every old byte, nothing is left
//     behind, and after the failing write (not the size limit, which stops every file) the
//     recovery copy holds the edited world and the bytes past it.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "console/console.hpp"
#include "console/silent_port.hpp"
#include "console/temp_folder.hpp"
#include "editor/editor.hpp"
#include "editor_view.hpp"
#include "failing_writes.hpp"
#include "require.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "world_layout.hpp"

namespace {

namespace fs = std::filesystem;
using kvl::fuzz::Require;

constexpr char kName[] = "fuzz";
constexpr char kFileName[] = "FUZZ.KVL";
constexpr char kCopyName[] = "FUZZ.KVL.recovered";

// Thrown when the editor asks for a key after the ones given: start-up is over.
struct KeysUsedUp {};

// Shows nothing; hands out the given keys, then a "k" to every wait (so a locked world's wait
// ends at once), or, when told, ends the run at the first key asked for after them.
class QuietPort : public kvl::SilentPort {
 public:
  explicit QuietPort(std::deque<std::string> keys = {}, bool end_after = false)
      : SilentPort(std::move(keys)), end_after_(end_after) {}

 private:
  std::string OutOfKeys(double) override {
    if (end_after_) throw KeysUsedUp{};
    return "k";
  }

  bool end_after_;
};

// The world's folder, and a second one for recovery copies that the world's folder refuses
// (the state and temporary folders point there, so nothing lands in the user's). Made once;
// they go when the process exits.
struct Folders {
  kvl::TempFolder world_folder{"kvl-fuzz"};
  kvl::TempFolder elsewhere_folder{"kvl-fuzz"};
  const fs::path& world = world_folder.path();
  const fs::path& elsewhere = elsewhere_folder.path();
  Folders() {
    setenv("XDG_STATE_HOME", elsewhere.c_str(), 1);
    setenv("TMPDIR", elsewhere.c_str(), 1);
  }
};

const Folders& Places() {
  static const Folders folders;
  return folders;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out), "cannot write the input");
}

// The names in a folder, sorted and joined by spaces.
std::string Listing(const fs::path& folder) {
  std::set<std::string> sorted;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) sorted.insert(fs::relative(entry.path(), folder).string());
  }
  std::string names;
  for (const std::string& name : sorted) names += (names.empty() ? "" : " ") + name;
  return names;
}

void Empty(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

std::uint32_t Hash(const std::string& bytes) {
  std::uint32_t hash = 2166136261u;
  for (const char byte : bytes) hash = (hash ^ static_cast<std::uint8_t>(byte)) * 16777619u;
  return hash;
}

// The cells, the cursor and board 1 on the visible page are those of file as loading reads it;
// except_row and except_column name a screen cell to pass over (the cursor glyph's).
void CheckLoaded(kvl::Editor& editor, const std::string& file, int except_row = 0,
                 int except_column = 0) {
  for (int index = 1; index <= kvl::fuzz::kRecords; ++index)
    Require(kvl::fuzz::CellOf(editor, index) == kvl::fuzz::LoadedRecord(file, index),
            "a cell differs from its record");
  for (std::size_t i = 0; i < 4; ++i)
    Require(editor.HeaderValues[i] == kvl::fuzz::ByteOf(file, 9 + i), "a header value differs");
  Require(editor.CursorRow == 12 && editor.CursorColumn == 30 && editor.CurrentBoard == 1,
          "cursor or board after loading");
  const kvl::Page& page = editor.console().VisiblePage();
  for (int row = 1; row <= kvl::fuzz::kRows; ++row) {
    for (int column = 1; column <= kvl::fuzz::kColumns; ++column) {
      if (row == except_row && column == except_column) continue;
      const kvl::fuzz::Record record =
          kvl::fuzz::LoadedRecord(file, kvl::fuzz::RecordIndex(1, row, column));
      Require(page.At(row, column) == kvl::fuzz::Shown(record), "the board on the page");
    }
  }
}

void SaveTwice(kvl::Editor& editor, const fs::path& path, const std::string& expected) {
  editor.SaveWorld();
  Require(ReadFile(path) == expected, "the saved file");
  Require(Listing(Places().world) == kFileName, "files beside the saved world");
  editor.SaveWorld();
  Require(ReadFile(path) == expected, "the second save");
}

// Start-up on a file that holds no world: the new world, saved, then loaded back and drawn.
void CheckNewWorld(const std::string& input, const fs::path& path) {
  QuietPort port(kvl::HeadlessStartKeys(kName), true);
  kvl::Session session(port, kvl::SessionOptions().In(Places().world));
  kvl::Editor& editor = session.editor();
  bool reached_editing = false;
  try {
    editor.Run();
  } catch (const KeysUsedUp&) {
    reached_editing = true;
  }
  Require(reached_editing && editor.LoadStatus == 1, "start-up did not reach editing");
  std::string expected = kvl::fuzz::NewWorldFile(kName);
  if (input.size() > kvl::fuzz::kFileLength) expected += input.substr(kvl::fuzz::kFileLength);
  Require(ReadFile(path) == expected, "the new world's file");
  Require(Listing(Places().world) == kFileName, "files beside the new world");
  CheckLoaded(editor, expected, 12, 30);
  SaveTwice(editor, path, expected);
}

// Edits one cell and saves while writes fail; the old file must stand.
void CheckFailedSave(kvl::Editor& editor, const fs::path& path, const std::string& saved,
                     std::uint32_t hash) {
  editor.CursorRow = static_cast<float>(1 + hash % kvl::fuzz::kRows);
  editor.CursorColumn = static_cast<float>(1 + (hash >> 5) % kvl::fuzz::kColumns);
  editor.CurrentPattern = 0;
  editor.CurrentForeground = static_cast<float>((hash >> 11) % 32);
  editor.CurrentBackground = static_cast<float>((hash >> 16) % 16);
  editor.PlaceItem();
  std::string edited = saved;
  kvl::fuzz::PutRecord(edited,
                       kvl::fuzz::RecordIndex(1, static_cast<int>(editor.CursorRow),
                                              static_cast<int>(editor.CursorColumn)),
                       {219, static_cast<std::uint8_t>(editor.CurrentForeground),
                        static_cast<std::uint8_t>(editor.CurrentBackground), 0});

  const bool size_limit = (hash >> 20) % 2 == 0;
  const std::size_t at = (hash >> 8) % saved.size();
  bool failed = false;
  {
    kvl::fuzz::SizeLimit limit(size_limit ? at : RLIM_INFINITY);
    kvl::fuzz::FailingWrite fault(size_limit ? SIZE_MAX : at);
    try {
      editor.SaveWorld();
    } catch (const kvl::RuntimeError&) {
      failed = true;
    }
    Require(failed, "a save whose writes fail reported success");
    Require(ReadFile(path) == saved, "a failed save changed the file");
    Require(Listing(Places().world) == kFileName, "a failed save left a file behind");
    // The error handler keeps the edits where it can.
    try {
      editor.ErrorHandler();
    } catch (const kvl::ProgramEnd&) {
    }
  }
  Require(ReadFile(path) == saved, "the error handler changed the file");
  if (size_limit) {
    Require(Listing(Places().world) == kFileName, "a copy beside the world under the size limit");
    Require(Listing(Places().elsewhere).empty(), "a copy elsewhere under the size limit");
  } else {
    Require(Listing(Places().world) == std::string(kFileName) + " " + kCopyName,
            "no recovery copy after a failed write");
    Require(ReadFile(Places().world / kCopyName) == edited, "the recovery copy");
    Require(Listing(Places().elsewhere).empty(), "a copy elsewhere");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const fs::path path = Places().world / kFileName;
  Empty(Places().world);
  Empty(Places().elsewhere);
  WriteFile(path, input);

  if (kvl::fuzz::ByteOf(input, 0) == 0) {
    CheckNewWorld(input, path);
    return 0;
  }

  QuietPort port;
  kvl::Session session(port, kvl::SessionOptions().In(Places().world));
  kvl::Editor& editor = session.editor();
  editor.WorldName = kName;
  editor.OpenWorldFile();
  Require(editor.FirstByteProbe == input.substr(0, 1), "the first byte");

  const std::uint8_t flag = kvl::fuzz::ByteOf(input, kvl::fuzz::kLockFlagAt);
  int error = 0;
  try {
    editor.DrawCellIndex = 1;
    editor.RedrawBoard();
  } catch (const kvl::RuntimeError& e) {
    error = e.code;
  }
  if (flag != 'U') {
    Require(error == (flag == 'L' ? 0 : 127), "the error of a locked or altered world");
    Require(editor.WorldLocked == (flag == 'L' ? 1 : 0), "the lock state");
    Require(ReadFile(path) == input, "a locked or altered world's file changed");
    Require(Listing(Places().world) == kFileName, "files beside a locked or altered world");
    return 0;
  }
  Require(error == 0, "an unlocked world failed to load");
  CheckLoaded(editor, input);
  const std::string saved = kvl::fuzz::SavedFile(input);
  SaveTwice(editor, path, saved);

  const std::uint32_t hash = Hash(input);
  if (hash % 4 == 0) CheckFailedSave(editor, path, saved, hash);
  return 0;
}
