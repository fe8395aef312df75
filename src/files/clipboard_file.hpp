// The clipboard file that keeps a copied block from one run to the next: its bytes, read and
// written. A header names the format and its version and gives the block's size; the cells
// follow as the records of a world file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "format/clipboard.hpp"

namespace kvl {

inline constexpr std::string_view kClipboardSignature = "KVLCLIP";
inline constexpr std::uint8_t kClipboardVersion = 1;
inline constexpr std::size_t kClipboardHeaderSize = 10;  // signature, version, width, height

std::string EncodeClipboard(const Clipboard& clipboard);

// A clipboard, or in words why the bytes hold none (problem); both empty for a missing file.
struct ReadClipboard {
  std::optional<Clipboard> clipboard;
  std::string problem;
};

// Anything but a whole clipboard of the known version that fits a board is refused.
ReadClipboard DecodeClipboard(std::string_view bytes);

// The clipboard in the file at path; a missing file is no problem, only no clipboard yet.
ReadClipboard ReadClipboardFile(const std::filesystem::path& path);

// Replaces the file at path with the clipboard in one step (a temporary file beside it,
// flushed and renamed over it), so it always holds a whole clipboard, old or new. Throws
// RuntimeError with its reason; no temporary file remains.
void WriteClipboardFile(const std::filesystem::path& path, const Clipboard& clipboard);

}  // namespace kvl
