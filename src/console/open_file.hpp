// What the console keeps for a file number: the descriptor and the path it was opened by.
#pragma once

#include <unistd.h>

#include <filesystem>

#include "console/console.hpp"

namespace kvl {

struct Console::OpenFile {
  OpenFile(int descriptor, std::filesystem::path file_path)
      : fd(descriptor), path(std::move(file_path)) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd;
  std::filesystem::path path;
};

}  // namespace kvl
