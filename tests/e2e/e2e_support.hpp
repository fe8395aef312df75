// Shared bits of the end-to-end tests: the programs under test.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace kvl::test {

inline const std::filesystem::path kProbe = KVL_PROBE_PATH;
inline const std::filesystem::path kEditor = KVLEDIT_PATH;

}  // namespace kvl::test
