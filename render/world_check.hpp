// What the editor would make of a world file: its header, player cells, limited colours, and
// whether it opens the world at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/world_format.hpp"
#include "render/world_bytes.hpp"

namespace kvlrender {

enum class Verdict {
  kOpens,     // an unlocked world with a player on board 1
  kEmpty,     // a 0-byte file: the editor writes a new blank world into it
  kNewWorld,  // first byte 0: the editor writes a new blank world over it
  kLocked,
  kAltered,   // lock flag neither "L" nor "U": the editor ends with its hand-editing message
  kNoPlayer,  // no kind-1 cell on board 1: the editor opens it with the player at 12, 30
};

using Position = kvl::BoardPlace;

struct LimitedColour {
  int board = 0;
  Position at;
  bool foreground = true;  // else the background
  std::uint8_t stored = 0;
  std::uint8_t loaded = 0;
  bool operator==(const LimitedColour&) const = default;
};

struct WorldReport {
  std::uintmax_t size = 0;
  std::string header;  // 8 bytes, zeros past the end of the file
  std::uint8_t lock_flag = 0;
  std::array<std::uint8_t, 4> header_values{};
  std::array<std::vector<Position>, 2> players;  // kind-1 cells of boards 1 and 2, in file order
  std::vector<LimitedColour> limited;
  Verdict verdict = Verdict::kOpens;
};

WorldReport CheckWorld(const WorldBytes& world);

// Whether the editor shows the world, and if not, why, as one sentence for standard error.
bool EditorOpens(Verdict verdict);
std::string VerdictText(Verdict verdict);

}  // namespace kvlrender
