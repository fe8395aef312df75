// Rendering through libansilove (loaded on first use) from an in-memory PC binary-text buffer
// (character, attribute).
#include "render/png_picture.hpp"

#include <ansilove.h>
#include <sys/mman.h>

#include "render/picture_library.hpp"
#include "render/render_error.hpp"

namespace kvlrender {
namespace {

// Frees the library's context without letting it unmap our buffer, which it did not map.
struct Context {
  const PictureLibrary& library = LoadPictureLibrary();
  ansilove_ctx ctx{};
  ~Context() {
    ctx.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
    library.clean(&ctx);
  }
};

std::string BinaryText(const Grid& grid) {
  std::string text;
  text.reserve(grid.cells.size() * 2);
  for (const kvl::Cell& cell : grid.cells) {
    text.push_back(static_cast<char>(cell.code));
    // Bit 7 (blink) stays clear: a picture cannot blink, and the library would shade it.
    text.push_back(static_cast<char>((cell.foreground & 15) | (cell.background & 7) << 4));
  }
  return text;
}

}  // namespace

std::string PngPicture(const Grid& grid) {
  std::string text = BinaryText(grid);
  Context c;
  ansilove_options options{};
  if (c.library.init(&c.ctx, &options) != 0)
    throw RenderError(kExitOutput, "cannot start the picture library");
  c.ctx.buffer = reinterpret_cast<std::uint8_t*>(text.data());
  c.ctx.length = text.size();
  c.ctx.maplen = 0;
  options.columns = static_cast<std::int16_t>(grid.columns);
  options.font = ANSILOVE_FONT_CP437;
  options.bits = kCellWidth;
  options.icecolors = false;
  if (c.library.binary(&c.ctx, &options) != 0 || c.ctx.png.buffer == nullptr)
    throw RenderError(kExitOutput,
                      std::string("cannot draw the picture: ") + c.library.error(&c.ctx));
  return std::string(reinterpret_cast<const char*>(c.ctx.png.buffer),
                     static_cast<std::size_t>(c.ctx.png.length));
}

}  // namespace kvlrender
