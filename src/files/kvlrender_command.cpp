// Finding kvlrender on the PATH or beside the running editor.
#include "files/kvlrender_command.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "files/system_calls.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr char kName[] = "kvlrender";

bool IsProgram(const fs::path& path) {
  struct stat info {};
  return sys::Stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         sys::Access(path.c_str(), X_OK) == 0;
}

// Only absolute folders count: the editor may have moved to the world's folder since the shell
// started it, so a relative one (or an empty one, the current folder) may not be the shell's.
bool OnPath(const std::string& path_variable) {
  for (std::size_t start = 0; start <= path_variable.size();) {
    std::size_t end = path_variable.find(':', start);
    if (end == std::string::npos) end = path_variable.size();
    const std::string folder = path_variable.substr(start, end - start);
    if (folder.starts_with('/') && IsProgram(fs::path(folder) / kName)) return true;
    start = end + 1;
  }
  return false;
}

std::string ShellQuoted(const std::string& word) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
  if (word.find_first_not_of(kPlain) == std::string::npos) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string KvlrenderCommand(const std::string& path_variable, const std::string& running_program) {
  if (OnPath(path_variable) || !fs::path(running_program).is_absolute()) return kName;
  const fs::path beside = fs::path(running_program).parent_path() / kName;
  return IsProgram(beside) ? ShellQuoted(beside.string()) : kName;
}

std::string KvlrenderCommand() {
  const char* path_variable = std::getenv("PATH");
  char running[4096];
  const ssize_t length = sys::ReadLink("/proc/self/exe", running, sizeof running);
  return KvlrenderCommand(path_variable != nullptr ? path_variable : "",
                          length > 0 && static_cast<std::size_t>(length) < sizeof running
                              ? std::string(running, static_cast<std::size_t>(length))
                              : std::string());
}

}  // namespace kvl
