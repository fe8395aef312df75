// Checking a world file the way the editor's loader and first screen build treat it.
#include "render/world_check.hpp"

#include "format/world_format.hpp"

namespace kvlrender {
namespace {

// Compares a world's raw bytes with its decoded form and sums up the result. CheckWorld gathers
// the header, the colours that decoding changed and the player cells, then takes the verdict from
// Judge, which classifies the raw bytes independently of those findings. EditorOpens and
// VerdictText interpret that verdict afterwards, without needing the world.
Verdict Judge(const WorldBytes& world) {
  switch (kvl::ClassifyWorld(world.bytes).kind) {
    case kvl::WorldKind::kNew:
      // Both cases are new worlds to the classifier; only the length tells a file with no bytes
      // from one that has some.
      return world.size == 0 ? Verdict::kEmpty : Verdict::kNewWorld;
    case kvl::WorldKind::kLocked:
      return Verdict::kLocked;
    case kvl::WorldKind::kAltered:
      return Verdict::kAltered;
    case kvl::WorldKind::kNoPlayer:
      return Verdict::kNoPlayer;
    case kvl::WorldKind::kOpens:
      break;
  }
  return Verdict::kOpens;
}

}  // namespace

WorldReport CheckWorld(const WorldBytes& world) {
  const kvl::WorldContent content = kvl::DecodeWorld(world.bytes);
  WorldReport report;
  report.size = world.size;
  report.header = content.header;
  report.lock_flag = content.lock_flag;
  report.header_values = content.header_values;

  for (int board = 1; board <= kvl::kWorldBoards; ++board) {
    for (int row = 1; row <= kvl::kBoardRows; ++row) {
      for (int column = 1; column <= kvl::kBoardColumns; ++column) {
        const int index = kvl::CellIndex(board, row, column);
        const kvl::WorldCell& cell = content.At(index);
        const std::size_t record = kvl::RecordOffset(index);
        const std::uint8_t fg = kvl::ByteAt(world.bytes, record + kvl::kRecordForeground);
        const std::uint8_t bg = kvl::ByteAt(world.bytes, record + kvl::kRecordBackground);
        const Position at{row, column};
        // Each colour is compared on its own, so a cell with both changed yields two entries,
        // foreground first. The entries run by board, row and column.
        if (cell.foreground != fg) report.limited.push_back({board, at, true, fg, cell.foreground});
        if (cell.background != bg)
          report.limited.push_back({board, at, false, bg, cell.background});
      }
    }
    const auto kind_of = [&content](int index) { return content.At(index).kind; };
    // Boards count from 1 but the array from 0, and it has two places, so kWorldBoards must not
    // exceed 2.
    report.players[board - 1] = kvl::PlayerStarts(board, kind_of);
  }
  report.verdict = Judge(world);
  return report;
}

// True also for the two verdicts where a blank world replaces the content, so it doesn't mean the
// file's own cells get shown. A verdict added later counts as refused until it is listed here.
bool EditorOpens(Verdict verdict) {
  return verdict == Verdict::kOpens || verdict == Verdict::kEmpty ||
         verdict == Verdict::kNewWorld || verdict == Verdict::kNoPlayer;
}

std::string VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kOpens:
      return "the editor opens this world";
    case Verdict::kEmpty:
      return "the file is empty: the editor treats it as a new world and writes a blank world "
             "into it";
    case Verdict::kNewWorld:
      return "the first byte is 0: the editor treats the file as a new world and writes a blank "
             "world over it";
    case Verdict::kLocked:
      return "the world is locked: the editor refuses it";
    case Verdict::kAltered:
      return "the lock flag is neither \"L\" nor \"U\": the editor shows \"Please don not try to "
             "HEX/ASCII edit the KVL World files.\" and ends, leaving the file as it is";
    case Verdict::kNoPlayer:
      return "board 1 has no player cell (kind 1): the editor opens the world and puts the "
             "player at row " +
             std::to_string(kvl::kStartRow) + ", column " + std::to_string(kvl::kStartColumn);
  }
  // Reached only by a value without a case above, which then gets an empty text.
  return {};
}

}  // namespace kvlrender
