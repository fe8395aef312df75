// kvlrender's start-up by form: one whole process per run (exec, dynamic loading, the work,
// exit) for each form it writes, and how many shared objects each loads. KVLRENDER=PATH
// measures another build (an older one, for a before-and-after).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

extern char** environ;

namespace {

std::string Program() {
  const char* given = std::getenv("KVLRENDER");
  return given != nullptr ? given : KVLRENDER_PATH;
}

// A busy board, as the picture benchmarks use.
const kvl::test::TempDir& Folder() {
  static const kvl::test::TempDir folder;
  static const bool written = [] {
    kvl::test::WorldImage world;
    auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    for (int row = 1; row <= kvl::kBoardRows; ++row)
      for (int column = 1; column <= kvl::kBoardColumns; ++column)
        world.Cell(
            1, row, column,
            {byte(32 + (row * 59 + column) % 224), byte((row + column) % 32), byte(row % 8)});
    world.Player(1, 12, 30);
    folder.Write("BUSY.KVL", world);
    return true;
  }();
  (void)written;
  return folder;
}

// Runs the program on the world with args, standard output to /dev/null and standard error to
// errors (or /dev/null); its exit status.
int Run(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {},
        const std::string& errors = "/dev/null") {
  std::vector<std::string> words = {Program(), (Folder().path() / "BUSY.KVL").string()};
  words.insert(words.end(), args.begin(), args.end());
  for (std::string& word : words)
    if (word.starts_with("OUT")) word = (Folder().path() / word).string();
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words = extra_env;
  for (char** e = environ; *e != nullptr; ++e) env_words.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& word : env_words) envp.push_back(word.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + Program());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The shared objects the dynamic loader initialised in one run (the program itself included).
int SharedObjects(const std::vector<std::string>& args) {
  const std::string log = (Folder().path() / "loader.log").string();
  Run(args, {"LD_DEBUG=libs"}, log);
  const std::string text = Folder().Read("loader.log");
  int count = 0;
  for (std::size_t at = 0; (at = text.find("calling init:", at)) != std::string::npos; ++at)
    ++count;
  return count;
}

void BM_Start(benchmark::State& state, std::vector<std::string> args) {
  if (Run(args) != 0) {
    state.SkipWithError("the run failed (a form this build lacks?)");
    return;
  }
  for (auto _ : state) Run(args);
  state.counters["objects"] = SharedObjects(args);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Start, version, std::vector<std::string>{"--version"});
BENCHMARK_CAPTURE(BM_Start, info, std::vector<std::string>{"--info"});
BENCHMARK_CAPTURE(BM_Start, text, std::vector<std::string>{"--text"});
BENCHMARK_CAPTURE(BM_Start, ansi, std::vector<std::string>{"--ansi"});
BENCHMARK_CAPTURE(BM_Start, png, std::vector<std::string>{"-o", "OUT.png"});
BENCHMARK_CAPTURE(BM_Start, ans, std::vector<std::string>{"-o", "OUT.ans"});
BENCHMARK_CAPTURE(BM_Start, bin, std::vector<std::string>{"-o", "OUT.bin"});
BENCHMARK_CAPTURE(BM_Start, xp, std::vector<std::string>{"-o", "OUT.xp"});
BENCHMARK_CAPTURE(BM_Start, txt, std::vector<std::string>{"-o", "OUT.txt"});
BENCHMARK_CAPTURE(BM_Start, kvl, std::vector<std::string>{"-o", "OUT.kvl", "--force"});

BENCHMARK_MAIN();
