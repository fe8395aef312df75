// Files of other tools taken into the clipboard: plain text, ANSI art, binary screens and a
// board of a world. The form is known by the file's name and content; the block is cut to a
// board's size. Nothing here touches the terminal or the editor.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "format/clipboard.hpp"

namespace kvl {

// A file that cannot be read, or holds nothing the clipboard can take: why, in words.
struct ImportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Imported {
  Clipboard clipboard;
  std::string name;  // the file's own name (no folder) in code page 437, for the info line
};

// The block in bytes of a file named name (only its ending counts): a world (.KVL) gives its
// board (1 when none is asked for); otherwise .bin is a binary screen, .ans or any escape
// sequence ANSI art, and the rest plain text. A board is asked for of a world only.
Clipboard ImportBytes(std::string_view bytes, const std::string& name, std::optional<int> board);

// The same for the file at path, read whole.
Imported ImportFile(const std::filesystem::path& path, std::optional<int> board);

}  // namespace kvl
