// Reads a world file by path, read only, or from a stream, keeping the bytes the editor looks
// at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

namespace kvlrender {

struct WorldBytes {
  std::string bytes;        // at most a whole world; the editor ignores what follows
  std::uintmax_t size = 0;  // the file's real length
};

// Throws RenderError (kExitUnreadable) with a message naming the path and the reason.
WorldBytes ReadWorldBytes(const std::filesystem::path& path);
// The same for a world that arrives through a stream (standard input), read to its end.
WorldBytes ReadWorldBytes(std::istream& in, const std::string& name);

}  // namespace kvlrender
