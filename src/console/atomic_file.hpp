// Replacing a file's content in one step, so a failure leaves the old content untouched.
#pragma once

#include <filesystem>
#include <string>

namespace kvl {

// Writes bytes to a temporary file beside path, flushes it and renames it over path. A symbolic
// link at path is followed, so the link stays and its target gets the new content; the file's
// mode is kept (a new file gets 0666 less the umask). Throws RuntimeError with a file error
// number on failure; the old file then keeps every byte and no temporary file remains.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kvl
