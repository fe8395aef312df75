// The --info table: a world file's size, header, lock flag, players, limited colours, verdict.
#pragma once

#include <string>

#include "render/world_check.hpp"

namespace kvlrender {

std::string InfoTable(const std::string& file_name, const WorldReport& report);

// Bytes as a quoted text: printable ASCII as it stands, everything else as \xNN.
std::string QuotedBytes(const std::string& bytes);

}  // namespace kvlrender
