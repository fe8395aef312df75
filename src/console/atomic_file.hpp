// Replacing a file's content in one step, so a failure leaves the old content untouched.
#pragma once

#include <filesystem>
#include <string>

namespace kvl {

// Writes bytes to a temporary file beside path, flushes it and renames it over path. A symbolic
// link at path is followed, so the link stays and its target gets the new content; the file's
// mode is kept (a new file gets 0666 less the umask). Throws RuntimeError with a file error
// number on failure; the old file then keeps every byte and no temporary file remains.
// When tail_fd is an open file, whatever it holds past bytes.size() follows bytes: copied a
// piece at a time, never held in memory whole, and with its holes left as holes.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         int tail_fd = -1);

}  // namespace kvl
