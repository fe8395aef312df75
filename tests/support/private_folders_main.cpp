// The main of every test program: the tests run with a state folder and a temporary folder of
// their own (XDG_STATE_HOME, TMPDIR), so that what one test leaves there (a recovery copy, a
// clipboard, a journal) is never seen by another program's tests running beside it, nor by the
// user's own editor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* base = std::getenv("TMPDIR");
  std::string folder =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kvl-tests-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    perror("kvl tests: a private folder");
    return 1;
  }
  const std::filesystem::path root = folder;
  // Open to all as /tmp is: some tests go on as an ordinary user in folders made here.
  namespace fs = std::filesystem;
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(root / "tmp");
  fs::permissions(root / "tmp", fs::perms::all | fs::perms::sticky_bit);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  const pid_t runner = getpid();
  const int status = RUN_ALL_TESTS();
  // A test's forked child that returns here leaves the folder to the runner.
  if (getpid() == runner) {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  return status;
}
