// Reads a world file by path, read only, keeping the bytes the editor looks at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace kvlrender {

struct WorldBytes {
  std::string bytes;        // at most a whole world; the editor ignores what follows
  std::uintmax_t size = 0;  // the file's real length
};

// Throws RenderError (kExitUnreadable) with a message naming the path and the reason.
WorldBytes ReadWorldBytes(const std::filesystem::path& path);

}  // namespace kvlrender
