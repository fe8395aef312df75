// Reading a world file: only regular files, never opened for writing.
#include "render/world_bytes.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "format/world_format.hpp"
#include "render/render_error.hpp"

namespace kvlrender {

// Both overloads make a buffer of one world's length and cut it to what arrived, so a short or
// empty input is no error and bytes never exceeds a world. This one asks the file system for the
// full length; the stream overload has to count it. Checking the file type before opening keeps a
// named pipe from blocking the run.
WorldBytes ReadWorldBytes(const std::filesystem::path& path) {
  const auto fail = [&](const std::string& why) {
    return RenderError(kExitUnreadable, path.string() + ": " + why);
  };
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) throw fail(ec.message());
  if (!std::filesystem::is_regular_file(status)) throw fail("not a regular file");

  std::ifstream in(path, std::ios::binary);
  if (!in) throw fail(std::strerror(errno));
  WorldBytes world;
  world.size = std::filesystem::file_size(path, ec);
  if (ec) throw fail(ec.message());
  world.bytes.resize(kvl::kWorldFileLength);
  in.read(world.bytes.data(), kvl::kWorldFileLength);
  if (in.bad()) throw fail("read error");
  world.bytes.resize(static_cast<std::size_t>(in.gcount()));
  return world;
}

WorldBytes ReadWorldBytes(std::istream& in, const std::string& name) {
  WorldBytes world;
  world.bytes.resize(kvl::kWorldFileLength);
  in.read(world.bytes.data(), kvl::kWorldFileLength);
  world.bytes.resize(static_cast<std::size_t>(in.gcount()));
  world.size = world.bytes.size();
  // The length counts what follows the world too, as a file's size would.
  char rest[1 << 14];
  // A last, partly filled block makes read fail, yet gcount still counts it: 20000 further bytes
  // add 16384, then 3616, then the loop ends.
  while (in.read(rest, sizeof rest) || in.gcount() > 0)
    world.size += static_cast<std::uintmax_t>(in.gcount());
  if (in.bad()) throw RenderError(kExitUnreadable, name + ": read error");
  return world;
}

}  // namespace kvlrender
