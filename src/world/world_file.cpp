// The world file: opening it, loading the world from it, turning a locked world away, saving.
#include <string>
#include <utility>

#include "console/numbers.hpp"
#include "editor/editor.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

constexpr double kFirstPosition = 1;

}  // namespace

void Editor::OpenWorldFile() {
  WorldFileName = WorldName + ".KVL";
  console_.OpenByteFile(WorldFileName, kWorldFileNumber);
  FirstByteProbe = std::string(1, '\0');
  console_.ReadBytes(kWorldFileNumber, kFirstPosition, FirstByteProbe);
}

void Editor::LoadWorld() {
  CursorRow = kStartRow;
  CursorColumn = kStartColumn;

  // The whole world in one read; the console gives zeros for whatever lies past the end.
  std::string file(kWorldFileLength, '\0');
  console_.ReadBytes(kWorldFileNumber, kFirstPosition, file);
  const WorldContent world = DecodeWorld(file);

  const WorldStart start = ClassifyOpenedWorld(file);

  WorldHeader = world.header;
  switch (start.kind) {
    case WorldKind::kLocked:
      WorldLocked = 1;
      RefuseLockedWorld();
      return;
    case WorldKind::kAltered:
      console_.RaiseError(kErrorWorldAltered);
      break;
    case WorldKind::kNew:
    case WorldKind::kNoPlayer:
    case WorldKind::kOpens:
      WorldLocked = 0;
      break;
  }

  for (std::size_t i = 0; i < kHeaderValueCount; ++i) HeaderValues[i] = world.header_values[i];
  for (int index = 1; index <= kWorldCells; ++index) {
    const WorldCell& cell = world.At(index);
    StoreCell(index, cell.code, cell.foreground, cell.background, cell.kind);
  }
  CurrentBoard = 1;

  // A board without a start cell has no player (row and column 0) until Z places one; the
  // board redraw takes the player of one that has.
  PlayerRow = 0;
  PlayerColumn = 0;
}

void Editor::RefuseLockedWorld() {
  console_.CloseFile(kWorldFileNumber);
  LoadStatus = 1;
  ShowStatus();
  // Sleeps between polls instead of spinning; any key, extended ones too, ends the wait.
  while (console_.PollKey().empty()) console_.WaitForKey(-1);
}

void Editor::SaveWorld() {
  SaveStatus = 1;
  ShowStatus();
  console_.Present();
  // The image is complete before anything is written, and it is committed in one atomic step,
  // so a value out of range or a failing write leaves the old file exactly as it was.
  console_.CommitBytes(kWorldFileNumber, kFirstPosition, WorldFileImage(),
                       std::exchange(overwrite_changed_, false));
  changes_.Match(*this);
  for (const auto& listener : saved_) listener();
  SaveStatus = 2;
  ShowStatus();
}

std::string Editor::WorldFileImage() const {
  const auto byte = [this](float value) {
    const auto converted = FileByte(value);
    if (!converted) console_.RaiseError(kErrorOutOfRange);
    return *converted;
  };
  WorldContent world;
  world.header = WorldHeader;
  world.lock_flag = WorldLocked == 1 ? kLockedFlag : kUnlockedFlag;
  for (std::size_t i = 0; i < kHeaderValueCount; ++i)
    world.header_values[i] = byte(HeaderValues[i]);
  for (int index = 1; index <= kWorldCells; ++index) {
    world.At(index) = {byte(CellChar[index]), byte(CellForeground[index]),
                       byte(CellBackground[index]), byte(CellKind[index])};
  }
  return EncodeWorld(world);
}

}  // namespace kvl
