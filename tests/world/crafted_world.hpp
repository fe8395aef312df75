// Small crafted world files for the world tests, and the editor opened on one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scenario.hpp"
#include "world/world_format.hpp"

namespace kvl::test {

inline constexpr char kWorldName[] = "TEST";
inline constexpr char kWorldFile[] = "TEST.KVL";

// A world whose every field differs from its neighbours: header "TESTWRLD", header values
// 0, 255, 7, 128, and records whose colour bytes go past the limits here and there and whose
// kinds include 1. Cut or zero-filled to size.
inline std::string CraftedWorld(unsigned char lock_flag = kUnlockedFlag,
                                std::size_t size = kWorldFileLength) {
  std::string file = "TESTWRLD";
  file += static_cast<char>(lock_flag);
  file += std::string("\x00\xff\x07\x80", 4);
  for (int i = 1; i <= kWorldCells; ++i) {
    file += static_cast<char>(i * 7 % 256);
    file += static_cast<char>(i % 40);
    file += static_cast<char>(i % 20);
    file += static_cast<char>(i % 3);
  }
  file.resize(size, '\0');
  return file;
}

// The same bytes with the colours limited as loading limits them: what a save writes back.
inline std::string Limited(std::string file) {
  for (int i = 1; i <= kWorldCells; ++i) {
    const std::size_t foreground = RecordOffset(i) + 1;
    const std::size_t background = RecordOffset(i) + 2;
    if (foreground < file.size() && static_cast<unsigned char>(file[foreground]) > 31)
      file[foreground] = 31;
    if (background < file.size() && static_cast<unsigned char>(file[background]) > 15)
      file[background] = 0;
  }
  return file;
}

// Makes the file total bytes long with marker as its last bytes and a hole before them: a
// file far larger than memory that takes almost no disk.
inline void GrowSparse(const std::filesystem::path& path, std::uintmax_t total,
                       const std::string& marker) {
  std::filesystem::resize_file(path, total - marker.size());
  std::ofstream(path, std::ios::binary | std::ios::app) << marker;
}

// length bytes of the file from offset on.
inline std::string ReadAt(const std::filesystem::path& path, std::uintmax_t offset,
                          std::size_t length) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// A scenario whose folder holds the world file, opened as the editor opens it.
struct WorldScenario : Scenario {
  explicit WorldScenario(const std::string& file) {
    dir.Write(kWorldFile, file);
    editor.WorldName = kWorldName;
    editor.OpenWorldFile();
  }
  // Runs a verb and gives the number of the run-time error it raised, 0 for none.
  template <typename Verb>
  int ErrorOf(Verb verb) {
    try {
      verb();
    } catch (const RuntimeError& error) {
      return error.code;
    }
    return 0;
  }
};

}  // namespace kvl::test
