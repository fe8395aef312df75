// The short upper-case file names the byte files accept.
#pragma once

#include <optional>
#include <string>

namespace kvl {

// The name folded to upper case, or nothing when the name is not an acceptable file name
// (the caller raises the bad-file-name error).
std::optional<std::string> FoldFileName(const std::string& name);

}  // namespace kvl
