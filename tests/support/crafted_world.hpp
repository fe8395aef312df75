// A crafted world file for the world and recovery tests, files far larger than memory, and the
// editor opened on a world.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "format/world_format.hpp"
#include "support/scenario.hpp"
#include "support/world_image.hpp"

namespace kvl::test {

inline constexpr char kWorldName[] = "TEST";
inline constexpr char kWorldFile[] = "TEST.KVL";

// A world whose every field differs from its neighbours: header "TESTWRLD", header values
// 0, 255, 7, 128, and records whose colour bytes go past the limits here and there and whose
// kinds include 1. Cut or zero-filled to size.
inline std::string CraftedWorld(unsigned char lock_flag = kUnlockedFlag,
                                std::size_t size = kWorldFileLength) {
  auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
  return WorldImage()
      .Header("TESTWRLD")
      .Lock(lock_flag)
      .Values({0, 255, 7, 128})
      .EachCell([&](int i) {
        return WorldCell{byte(i * 7 % 256), byte(i % 40), byte(i % 20), byte(i % 3)};
      })
      .Resize(size);
}

// The same bytes with the colours limited as loading limits them: what a save writes back.
inline std::string Limited(std::string file) {
  for (int i = 1; i <= kWorldCells; ++i) {
    const std::size_t foreground = RecordOffset(i) + kRecordForeground;
    const std::size_t background = RecordOffset(i) + kRecordBackground;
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
