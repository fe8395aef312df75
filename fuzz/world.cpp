// Arbitrary bytes as a world file: open, load and save it as the editor does, and check that the
// file ends up as the loader and the layout say.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "world/world_format.hpp"

namespace {

// Shows nothing and always has a key, so a locked world's wait ends at once.
class SilentPort : public kvl::Port {
 public:
  void Present(const kvl::Page&, const kvl::PageChanges&) override {}
  std::string NextKey(double) override { return "k"; }
  double TimeOfDay() override { return 0; }
  void Pause(double) override {}
  void Bell() override {}
};

// Made once and never destroyed, so the exit handler that removes it can still name it.
const std::filesystem::path& Folder() {
  static const std::filesystem::path* const folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvl-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return new std::filesystem::path(pattern);
  }();
  return *folder;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Require(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path path = Folder() / "FUZZ.KVL";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }

  SilentPort port;
  kvl::Console console(port, Folder());
  kvl::Editor editor(console);
  editor.WorldName = "fuzz";
  editor.OpenWorldFile();
  Require(editor.FirstByteProbe == std::string(1, static_cast<char>(kvl::ByteAt(input, 0))));

  const kvl::LockState state = kvl::LockStateOf(kvl::ByteAt(input, kvl::kLockFlagOffset));
  int error = 0;
  try {
    editor.LoadWorld();
    if (editor.WorldLocked == 0) editor.SaveWorld();
  } catch (const kvl::RuntimeError& e) {
    error = e.code;
  }
  const std::string saved = ReadFile(path);

  if (state != kvl::LockState::kUnlocked) {
    Require(error == (state == kvl::LockState::kAltered ? kvl::kErrorWorldAltered : 0));
    Require(saved == input);
    return 0;
  }
  Require(error == 0);
  const std::string world = kvl::EncodeWorld(kvl::DecodeWorld(input));
  const std::string tail = size > kvl::kWorldFileLength ? input.substr(kvl::kWorldFileLength) : "";
  Require(saved == world + tail);
  return 0;
}
