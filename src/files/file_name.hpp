// The short upper-case file names the byte files accept, and how they meet the file system.
#pragma once

#include <optional>
#include <string>

namespace kvl {

// The name folded to upper case, or nothing when the name is not an acceptable file name
// (the caller raises the bad-file-name error). Names are code page 437; ASCII letters and the
// code page's letters that have an upper-case form there (e acute to E acute) fold.
std::optional<std::string> FoldFileName(const std::string& name);

// The name as the file system spells it: code page 437 turned into UTF-8.
std::string FileSystemName(const std::string& name);

// Whether a name found on disk (UTF-8) is the folded name in another mix of cases.
bool MatchesIgnoringCase(const std::string& disk_name, const std::string& folded);

}  // namespace kvl
