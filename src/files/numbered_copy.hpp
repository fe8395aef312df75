// Numbered copies of a file: NAME.recovered, NAME.recovered.2, ... (the edits of a world) and
// NAME.old, NAME.old.2, ... (a world as it was, kept during an in-place save), each created new
// in the first of its folders that takes it. Written with async-signal-safe calls only, from
// names made beforehand: what a fault of the program can still do, and what turns a journal of
// an earlier run into a copy.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// The names a copy takes in a folder, in order: base, base.2, ... up to kMaxNumberedCopies
// (enough for years of crashes; past it the next folder is tried).
inline constexpr int kMaxNumberedCopies = 99;
std::string NumberedName(const std::string& base, int number);
// The number of the copy of base called name, or nothing when name is no such copy.
std::optional<int> NumberOfCopy(std::string_view name, std::string_view base);

inline constexpr std::string_view kRecoverySuffix = ".recovered";
inline constexpr std::string_view kSpareSuffix = ".old";

// Where the copies of one file go (the folders of SpareFolders), as fixed strings.
struct CopyPlan {
  static constexpr std::size_t kPathSize = 4096;
  static constexpr int kMaxFolders = 4;
  char world[kPathSize] = "";  // the world file: what lies past the image, and its permissions
  char name[kPathSize] = "";   // the name of its first copy (NAME.recovered); the next add .2 ...
  bool private_everywhere = false;  // 0600 beside the world too, not the world's permissions
  int folder_count = 0;
  char folders[kMaxFolders][kPathSize] = {};
  // How each folder is shown in front of a copy's name (ShownPath): "" for the current one.
  char shown[kMaxFolders][kPathSize] = {};
};

// The plan for copies of the file at world named after it with suffix, going to folders (at
// most kMaxFolders, in order; SpareFolders when not given); false when a name is too long.
bool PlanCopy(const std::filesystem::path& world, CopyPlan& plan);
bool PlanCopy(const std::filesystem::path& world, const std::vector<std::filesystem::path>& folders,
              CopyPlan& plan, std::string_view suffix = kRecoverySuffix);

// What goes into a new copy: write puts it into fd, flushed to the disk, and returns false with
// errno set when it cannot. Where a fault's copy is written it runs in a signal handler.
struct CopyContent {
  bool (*write)(int fd, const void* context);
  const void* context;
};

// Writes content to the first free numbered name (NumberedName) in the first folder of plan
// that takes it. The copy is created new, never through a link nor over a file: with the world
// file's permissions beside it, 0600 elsewhere; a copy that fails part way is removed again.
// On success, shown holds the copy as the user knows it, path (when given, kPathSize long) its
// path, and the result is 0; otherwise the errno of the first refusal (that of the world's own
// folder), and path the copy that was refused.
int WriteCopyOf(const CopyPlan& plan, const CopyContent& content, char* shown,
                std::size_t shown_size, char* path = nullptr);

// WriteCopyOf with image, then whatever the world file holds past image's length.
int WriteCopy(const CopyPlan& plan, const char* image, std::size_t length, char* shown,
              std::size_t shown_size, char* path = nullptr);

}  // namespace kvl
