// Reading the source: worlds as the editor reads them, art through the importer.
#include "render/art_source.hpp"

#include "format/world_format.hpp"
#include "import/import.hpp"
#include "render/forms.hpp"
#include "render/render_error.hpp"

namespace kvlrender {
namespace {

// More than the importer takes, so that it is the importer that says a file is too large.
constexpr std::size_t kLargestInput = 8 << 20;

Source ArtFromBytes(const std::string& bytes, const kvl::ImportOptions& options) {
  Source source;
  source.is_art = true;
  try {
    source.art = kvl::ReadArt(bytes, "-", options);
  } catch (const kvl::ImportError& why) {
    // The reader was given "-" as the name, so the message is made to say standard input here.
    throw RenderError(kExitUnreadable, "standard input: " + std::string(why.what()));
  }
  return source;
}

// Piped input has no file name to judge by, so its content decides.
bool LooksLikeWorld(const std::string& bytes) {
  if (bytes.empty() || bytes[0] == '\0') return true;
  const auto flag = kvl::ByteAt(bytes, kvl::kLockFlagOffset);
  return flag == kvl::kUnlockedFlag || flag == kvl::kLockedFlag;
}

}  // namespace

ConversionCounts CountsOfArt(const kvl::ArtCounts& counts) {
  ConversionCounts said;
  // Zero counts are skipped, so the result names just the approximations that took place.
  const auto add = [&](const char* what, int cells) {
    if (cells > 0) said.Add(what, cells);
  };
  add("a character without a code page 437 form, as a look-alike", counts.unmapped_as_lookalike);
  add("a character without a code page 437 form, as ?", counts.unmapped_as_question_mark);
  add("colour rounded to a PC one", counts.rounded_colours);
  add("bright background shown dim", counts.dimmed_backgrounds);
  add("underline dropped", counts.dropped_underline);
  return said;
}

Source ReadSource(const std::string& file, std::istream& in, const kvl::ImportOptions& options) {
  if (file == "-") {
    std::string bytes;
    std::uintmax_t size = 0;
    char buffer[1 << 16];
    // The last, shorter chunk makes read fail but still leaves a gcount: 70000 bytes come as
    // 65536, then 4464, and the next round gets 0 and ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      const auto n = static_cast<std::size_t>(in.gcount());
      // Counting goes on after bytes is full at 8 MiB, so size stays the true length while memory
      // stays bounded.
      size += n;
      if (bytes.size() < kLargestInput)
        bytes.append(buffer, std::min(n, kLargestInput - bytes.size()));
    }
    // The end of input also stops the loop; only bad() tells a real read error from it.
    if (in.bad()) throw RenderError(kExitUnreadable, "standard input: read error");
    // This comes before the size check, so a world with a very long tail is still taken.
    if (LooksLikeWorld(bytes)) {
      Source source;
      source.world.size = size;
      // Without min, resize would pad a short input with zero bytes.
      bytes.resize(std::min(bytes.size(), kvl::kWorldFileLength));
      source.world.bytes = std::move(bytes);
      return source;
    }
    // Past this size bytes holds only the beginning, and the importer must not be handed cut art
    // as if it were whole.
    if (size > kLargestInput)
      throw RenderError(kExitUnreadable, "standard input: too large to be art");
    return ArtFromBytes(bytes, options);
  }
  // For a named file the ending alone decides, and the content is not looked at.
  if (!IsArtName(file)) {
    Source source;
    source.world = ReadWorldBytes(file);
    return source;
  }
  Source source;
  source.is_art = true;
  try {
    source.art = kvl::ReadArtFile(file, options);
  } catch (const kvl::ImportError& why) {
    // The importer's message names the file already.
    throw RenderError(kExitUnreadable, why.what());
  }
  return source;
}

}  // namespace kvlrender
