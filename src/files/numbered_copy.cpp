// Numbered copies without allocation where it matters: fixed buffers, and only calls a signal
// handler may make.
#include "files/numbered_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/fixed_text.hpp"
#include "files/atomic_file.hpp"
#include "files/file_errors.hpp"
#include "files/spare_folders.hpp"
#include "files/system_calls.hpp"

namespace kvl {
namespace {

// With O_CREAT and O_EXCL the open fails with EEXIST when anything at all stands at the name, even
// a dangling link, and that errno is what sends WriteCopyOf on to the next number.
constexpr int kCopyFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// The terminating zero must fit too, so a text of exactly size bytes is refused rather than cut
// short.
bool Put(char* to, std::size_t size, const std::string& text) {
  if (text.size() >= size) return false;
  std::memcpy(to, text.c_str(), text.size() + 1);
  return true;
}

// The copy's name of number in folder, as NumberedName spells it from the first.
bool CopyName(const CopyPlan& plan, int folder, int number, char* out, std::size_t size) {
  out[0] = '\0';
  char digits[8] = ".";
  if (number > 1) {
    char reversed[8];
    int count = 0;
    // Division yields the lowest digit first: 12 is gathered as "21" and turned round below into
    // ".12".
    for (int n = number; n > 0; n /= 10) reversed[count++] = static_cast<char>('0' + n % 10);
    for (int i = 0; i < count; ++i) digits[1 + i] = reversed[count - 1 - i];
    digits[1 + count] = '\0';
  } else {
    digits[0] = '\0';
  }
  return Append(out, size, plan.folders[folder]) && Append(out, size, "/") &&
         Append(out, size, plan.name) && Append(out, size, digits);
}

// The image and the world file's tail, for WriteCopy.
struct ImageAndTail {
  const char* world;
  const char* image;
  std::size_t length;
};

bool WriteImageAndTail(int fd, const void* context) {
  const auto& content = *static_cast<const ImageAndTail*>(context);
  // A world that is not a regular file (any more) gives no tail.
  const int world = sys::Open(content.world, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  // The check is made on the open descriptor, so it judges the very file that would be read,
  // whatever happens to the name meanwhile.
  const bool tail = world >= 0 && sys::Fstat(world, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[8192];  // on the fault's own stack, which is small
  const bool written =
      WriteImage(fd, content.image, content.length, tail ? world : -1, info.st_size, buffer);
  // Close may overwrite errno, which WriteCopyOf reads as the reason when the write failed.
  const int error = errno;
  if (world >= 0) sys::Close(world);
  errno = error;
  return written;
}

}  // namespace

std::string NumberedName(const std::string& base, int number) {
  return number > 1 ? base + "." + std::to_string(number) : base;
}

std::optional<int> NumberOfCopy(std::string_view name, std::string_view base) {
  if (name.substr(0, base.size()) != base) return std::nullopt;
  if (name.size() == base.size()) return 1;
  const std::string_view rest = name.substr(base.size());
  // One or two digits without a leading zero, so ".02" and ".100" are no copies, and std::stoi
  // below can neither throw nor overflow.
  if (rest.size() < 2 || rest.size() > 3 || rest[0] != '.' || rest[1] == '0' ||
      rest.find_first_not_of("0123456789", 1) != std::string_view::npos)
    return std::nullopt;
  const int number = std::stoi(std::string(rest.substr(1)));
  // ".1" is refused because NumberedName spells the first copy without a number.
  if (number < 2 || number > kMaxNumberedCopies) return std::nullopt;
  return number;
}

bool PlanCopy(const std::filesystem::path& world, CopyPlan& plan) {
  return PlanCopy(world, SpareFolders(world), plan);
}

bool PlanCopy(const std::filesystem::path& world, const std::vector<std::filesystem::path>& folders,
              CopyPlan& plan, std::string_view suffix) {
  // A plan used before starts empty again; after a false return it may be partly filled.
  plan = CopyPlan{};
  if (!Put(plan.world, sizeof plan.world, world.string()) ||
      !Put(plan.name, sizeof plan.name, world.filename().string() + std::string(suffix)))
    return false;
  for (const std::filesystem::path& folder : folders) {
    if (plan.folder_count == CopyPlan::kMaxFolders) break;
    // A name shown for a copy in folder, less the name itself.
    const std::string shown = ShownPath(folder / "x");
    const int i = plan.folder_count;
    // For the current folder ShownPath gives "x", which leaves ""; with a home of /home/u, the
    // folder /home/u/w gives "~/w/x", which leaves "~/w/".
    if (!Put(plan.folders[i], sizeof plan.folders[i], folder.string()) ||
        !Put(plan.shown[i], sizeof plan.shown[i], shown.substr(0, shown.size() - 1)))
      return false;
    ++plan.folder_count;
  }
  return true;
}

// Tries the folders in order, and in each the numbers from 1 up. A taken name leads to the next
// number, any other failure to the next folder.
int WriteCopyOf(const CopyPlan& plan, const CopyContent& content, char* shown,
                std::size_t shown_size, char* path) {
  struct stat info {};
  const mode_t world_mode =
      sys::Stat(plan.world, &info) == 0 && S_ISREG(info.st_mode) ? info.st_mode & 0777 : 0600;
  int first_error = 0;
  for (int folder = 0; folder < plan.folder_count; ++folder) {
    // A folder that could not be made shows itself when the open below fails.
    if (folder > 0) MakeFolder(plan.folders[folder]);
    char copy[CopyPlan::kPathSize];
    int fd = -1;
    for (int number = 1; number <= kMaxNumberedCopies && fd < 0; ++number) {
      if (!CopyName(plan, folder, number, copy, sizeof copy)) {
        errno = ENAMETOOLONG;
        break;
      }
      // Created with 0600, so nobody else can open the copy before its final mode is set.
      fd = sys::Open(copy, kCopyFlags, 0600);
      if (fd < 0 && errno != EEXIST) break;
    }
    const bool own_mode = folder == 0 && !plan.private_everywhere;
    // The steps stop at the first that fails, so errno still holds that step's reason on the next
    // line.
    bool written = fd >= 0 && sys::Chmod(fd, own_mode ? world_mode : 0600) == 0 &&
                   content.write(fd, content.context);
    int error = errno;
    // A close can report a write error late; it counts only when all went well before, so an
    // earlier reason is kept.
    if (fd >= 0 && sys::Close(fd) != 0 && written) {
      written = false;
      error = errno;
    }
    if (written) {
      SyncFolder(plan.folders[folder]);
      shown[0] = '\0';
      const char* name = copy + std::strlen(plan.folders[folder]) + 1;
      Append(shown, shown_size, plan.shown[folder]);
      Append(shown, shown_size, name);
      if (path != nullptr) {
        path[0] = '\0';
        Append(path, CopyPlan::kPathSize, copy);
      }
      return 0;
    }
    // Only a file this call created is removed; without a descriptor the name may belong to
    // somebody else's file.
    if (fd >= 0) sys::Unlink(copy);
    if (first_error == 0) {
      first_error = error != 0 ? error : EIO;
      if (path != nullptr) {
        path[0] = '\0';
        Append(path, CopyPlan::kPathSize, copy);
      }
    }
  }
  // ENOENT is left for a plan without folders, where nothing was tried.
  return first_error != 0 ? first_error : ENOENT;
}

int WriteCopy(const CopyPlan& plan, const char* image, std::size_t length, char* shown,
              std::size_t shown_size, char* path) {
  const ImageAndTail content{plan.world, image, length};
  return WriteCopyOf(plan, {&WriteImageAndTail, &content}, shown, shown_size, path);
}

}  // namespace kvl
