// The kvlrender command a message suggests: the plain name where the shell finds it, else the
// program beside the running editor by its path.
#include "files/kvlrender_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

TEST(KvlrenderCommand, PlainOnThePathElseBesideTheEditor) {
  TempDir dir;
  // A folder holding a kvlrender in the given mode (a folder of that name for mode 0).
  const auto folder_with = [&](const std::string& name, mode_t mode) {
    fs::create_directories(dir / name);
    if (mode == 0) {
      fs::create_directory(dir / name / "kvlrender");
    } else {
      dir.Write(name + "/kvlrender", "#!/bin/sh\n");
      chmod((dir / name / "kvlrender").c_str(), mode);
    }
    return (dir / name).string();
  };
  const std::string on_path = folder_with("bin", 0755);
  const std::string build = folder_with("build", 0755);
  const std::string spaced = folder_with("my build's", 0755);
  const std::string not_runnable = folder_with("plain", 0644);
  const std::string only_a_folder = folder_with("folder", 0);
  const std::string nothing = (dir / "empty").string();
  fs::create_directory(nothing);
  const std::string relative = fs::relative(on_path, fs::current_path()).string();

  struct Case {
    std::string path_variable, running_program, command;
  };
  const Case cases[] = {
      {"/usr/bin:" + on_path, build + "/kvledit", "kvlrender"},
      {"/usr/bin:" + nothing, build + "/kvledit", build + "/kvlrender"},
      {"", build + "/kvledit", build + "/kvlrender"},
      {not_runnable + ":" + only_a_folder, build + "/kvledit", build + "/kvlrender"},
      // The editor may have left the shell's folder, so a relative folder is not trusted.
      {relative + "::.", build + "/kvledit", build + "/kvlrender"},
      {nothing, spaced + "/kvledit", "'" + dir.path().string() + "/my build'\\''s/kvlrender'"},
      {nothing, not_runnable + "/kvledit", "kvlrender"},
      {nothing, nothing + "/kvledit", "kvlrender"},
      {nothing, "", "kvlrender"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KvlrenderCommand(c.path_variable, c.running_program), c.command)
        << "PATH=" << c.path_variable << " running " << c.running_program;
}

}  // namespace
}  // namespace kvl::test
