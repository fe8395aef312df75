// Shared bits of the end-to-end tests: the programs under test and a scratch folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kvl::test {

inline const std::filesystem::path kProbe = KVL_PROBE_PATH;
inline const std::filesystem::path kEditor = KVLEDIT_PATH;

// A fresh temporary folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvl-e2e-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kvl::test
