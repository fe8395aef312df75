// REXPaint images: gzip-compressed layers of column-major cells, each a code and two colours
// given as red, green, blue. Layers are merged from the top down: a cell whose background is
// 255,0,255 is transparent and shows the layer below it.
#include <algorithm>
#include <vector>

#include "import/forms.hpp"
#include "import/glyphs.hpp"
#include "import/gzip.hpp"
#include "import/import.hpp"
#include "import/pc_colours.hpp"

namespace kvl::import {
namespace {

// Far beyond any image a board can take from (1000 x 1000 cells in two layers).
constexpr std::size_t kLargestInflated = 24 << 20;
constexpr int kMostLayers = 64;
// Four bytes of code, then three each of foreground and background.
constexpr std::size_t kCellSize = 10;

// Reads the image from front to back. Each read passes through Need before at_ moves, so at_ never
// goes past the end and the subtraction in Need cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Numbers are stored low byte first, so the bytes are taken from the last to the first: 2C 01 00
  // 00 gives 300. The sign matters to Layers, which tells a version number by it.
  std::int32_t Int() {
    Need(4);
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<std::uint8_t>(bytes_[at_ + k]);
    at_ += 4;
    return static_cast<std::int32_t>(value);
  }
  std::string_view Take(std::size_t length) {
    Need(length);
    at_ += length;
    return bytes_.substr(at_ - length, length);
  }
  void Need(std::size_t length) const {
    if (bytes_.size() - at_ < length) throw ImportError("not a REXPaint image: it ends early");
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The cells are a view into the uncompressed image, which must live as long as the layer.
struct Layer {
  int width, height;
  std::string_view cells;
};

std::vector<Layer> Layers(std::string_view image) {
  Reader reader(image);
  std::int32_t count = reader.Int();
  if (count < 0) count = reader.Int();  // a version number came first
  if (count < 1 || count > kMostLayers)
    throw ImportError("not a REXPaint image: it names " + std::to_string(count) + " layers");
  std::vector<Layer> layers;
  for (int n = 0; n < count; ++n) {
    const std::int32_t width = reader.Int();
    const std::int32_t height = reader.Int();
    // The sides are limited before they are multiplied, which keeps a layer to 1000 * 1000 * 10
    // bytes at most; Take then checks that the image really holds them.
    if (width < 1 || height < 1 || width > kLargestArt || height > kLargestArt)
      throw ImportError("not an image the editor can take: a layer of " + std::to_string(width) +
                        "x" + std::to_string(height) + " cells");
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    layers.push_back({width, height, reader.Take(size * kCellSize)});
  }
  return layers;
}

}  // namespace

// Layers are painted in file order, each over the ones before, so the last one that is not
// transparent at a cell decides it. Smaller layers lie at the top-left corner of a block as wide
// and as high as the largest sides found.
Art XpArt(std::string_view compressed) {
  std::string image;
  try {
    // The string is declared outside the try block because the layers go on pointing into it until
    // the last cell is painted.
    image = Gunzip(compressed, kLargestInflated);
  } catch (const ImportError& why) {
    throw ImportError(std::string("not a REXPaint image the editor can take: ") + why.what());
  }
  const std::vector<Layer> layers = Layers(image);
  Art art;
  Clipboard& block = art.block;
  for (const Layer& layer : layers) {
    block.columns = std::max(block.columns, layer.width);
    block.rows = std::max(block.rows, layer.height);
  }
  const auto cells = static_cast<std::size_t>(block.rows * block.columns);
  // A cell that is transparent in every layer, or that no layer reaches, stays a grey space on
  // black.
  block.cells.assign(cells, {32, 7, 0});
  art.approximations.assign(cells, 0);
  for (const Layer& layer : layers) {
    for (int x = 0; x < layer.width; ++x)
      for (int y = 0; y < layer.height; ++y) {
        // Cells run down each column first: in a layer 25 high, x 2 and y 3 is cell 2 * 25 + 3 =
        // 53, at byte 530.
        const auto* cell = reinterpret_cast<const std::uint8_t*>(layer.cells.data()) +
                           static_cast<std::size_t>(x * layer.height + y) * kCellSize;
        const Rgb foreground{cell[4], cell[5], cell[6]};
        const Rgb background{cell[7], cell[8], cell[9]};
        // Transparency is tested on the exact colour, before rounding; a near magenta is painted
        // as a colour.
        if (background == Rgb{255, 0, 255}) continue;
        const std::uint32_t code =
            cell[0] | cell[1] << 8 | cell[2] << 16 | static_cast<std::uint32_t>(cell[3]) << 24;
        const auto at = static_cast<std::size_t>(y * block.columns + x);
        const PcColour fg = NearestPcColour(foreground);
        const PcColour bg = NearestPcColour(background);
        block.cells[at] = {static_cast<std::uint8_t>(code < 256 ? code : '?'),
                           static_cast<std::uint8_t>(fg.pc), static_cast<std::uint8_t>(bg.pc)};
        // The marks are replaced, not added to, so what was approximated in a covered cell is not
        // counted.
        art.approximations[at] = static_cast<std::uint8_t>(
            (code < 256 ? 0 : kApproxUnmapped) | (fg.rounded || bg.rounded ? kApproxRounded : 0));
      }
  }
  return art;
}

}  // namespace kvl::import
