// A REXPaint image of one layer: little-endian integers and RGB bytes, cells column by column,
// gzip-compressed with zlib.
#include <zlib.h>

#include "render/art_writers.hpp"
#include "render/render_error.hpp"

namespace kvlrender {
namespace {

constexpr std::int32_t kVersion = -1;

void PutInt(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
}

// The VGA palette: each of red, green and blue 170 when its bit is set, plus 85 for the bright
// colours; brown (6) takes half its green.
void PutRgb(std::string& out, int pc) {
  const int bright = (pc & 8) != 0 ? 85 : 0;
  const int red = ((pc & 4) != 0 ? 170 : 0) + bright;
  const int green = pc == 6 ? 85 : ((pc & 2) != 0 ? 170 : 0) + bright;
  const int blue = ((pc & 1) != 0 ? 170 : 0) + bright;
  for (const int c : {red, green, blue}) out.push_back(static_cast<char>(c));
}

std::string Gzip(const std::string& raw) {
  z_stream z{};
  // 15 + 16: a gzip wrapper around the deflate stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw RenderError(kExitOutput, "cannot start the compression of the image");
  std::string out(deflateBound(&z, raw.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw RenderError(kExitOutput, "cannot compress the image");
  return out;
}

}  // namespace

WrittenArt XpArt(const Grid& grid) {
  WrittenArt art;
  std::string raw;
  PutInt(raw, kVersion);
  PutInt(raw, 1);
  PutInt(raw, grid.columns);
  PutInt(raw, grid.rows);
  for (int column = 1; column <= grid.columns; ++column)
    for (int row = 1; row <= grid.rows; ++row) {
      const kvl::Cell& cell = grid.At(row, column);
      PutInt(raw, cell.code);
      PutRgb(raw, cell.foreground & 15);
      PutRgb(raw, cell.background & 7);
      if (cell.blink) art.counts.Add("blink dropped");
    }
  art.bytes = Gzip(raw);
  return art;
}

}  // namespace kvlrender
