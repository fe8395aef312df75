// A folder of one's own in the system's temporary folder, removed with everything in it when it
// goes: kvlrender's private copy of a world, and the worlds of tests, benchmarks and fuzzers.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kvl {

class TempFolder {
 public:
  // A new folder "prefix-XXXXXX" in parent; std::system_error when none can be made there.
  explicit TempFolder(std::string_view prefix, const std::filesystem::path& parent =
                                                   std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(),
                              "cannot create a temporary folder in " + parent.string());
    path_ = pattern;
  }
  // A folder whose write permission was taken away (to make saves fail) still goes.
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace kvl
