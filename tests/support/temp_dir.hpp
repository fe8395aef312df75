// A temporary folder for one test, removed with everything in it when the test ends, and the
// few file reads and writes tests make in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "console/temp_folder.hpp"

namespace kvl::test {

class TempDir : public TempFolder {
 public:
  TempDir() : TempFolder("kvl-test") {}

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
  }
  // The file's bytes; empty when it does not exist (use Exists to tell the two apart).
  std::string Read(const std::string& name) const {
    std::ifstream in(path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path() / name); }
  // The names in the folder, sorted, to check that nothing stray was left behind.
  std::string Listing() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path()))
      names.insert(entry.path().filename().string());
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
  }
};

}  // namespace kvl::test
