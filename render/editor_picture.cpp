// Running the editor's start-up headless: the world name and the banner key are typed by a
// port that presents nothing, and the world is a copy in a temporary folder, so the user's
// file is never opened for writing even when the editor writes a new world over a blank one.
#include "render/editor_picture.hpp"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <system_error>

#include "console/console.hpp"
#include "console/silent_port.hpp"
#include "editor/editor.hpp"
#include "render/render_error.hpp"

namespace kvlrender {
namespace {

constexpr const char* kCopyName = "WORLD";
// The editor only ever waits for keys it has been given; a stray wait must not hang a run.
constexpr int kEmptyPollBudget = 10000;

struct StalledForKey {};

class TypingPort : public kvl::SilentPort {
 public:
  using SilentPort::SilentPort;

 protected:
  std::string OutOfKeys(double timeout_seconds) override {
    if (timeout_seconds < 0 || ++empty_polls_ > kEmptyPollBudget) throw StalledForKey{};
    return {};
  }

 private:
  int empty_polls_ = 0;
};

class TempFolder {
 public:
  TempFolder() {
    // $TMPDIR naming no folder is the user's to mend, not a crash.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    const char* tmpdir = std::getenv("TMPDIR");
    if (ec) Refuse(tmpdir != nullptr ? tmpdir : "", ec.message());
    std::string pattern = (folder / "kvlrender-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Refuse(folder.string(), std::strerror(errno));
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  [[noreturn]] static void Refuse(const std::string& folder, const std::string& why) {
    throw RenderError(kExitOutput, "cannot create a temporary folder in " + folder + ": " + why);
  }
  std::filesystem::path path_;
};

// The editor up to the end of its world-name prompt, with the world file open.
class HeadlessEditor {
 public:
  explicit HeadlessEditor(const WorldBytes& world, bool extended = false)
      : port_({"W", "O", "R", "L", "D", "\r", " "}),
        console_(port_, folder_.path()),
        editor_(console_) {
    if (extended) editor_.ExtendedMode = 1;
    std::ofstream copy(folder_.path() / (std::string(kCopyName) + ".KVL"), std::ios::binary);
    copy.write(world.bytes.data(), static_cast<std::streamsize>(world.bytes.size()));
    if (!copy.flush()) throw RenderError(kExitOutput, "cannot write a temporary copy of the world");
    Run([this] {
      editor_.SetDisplayMode();
      editor_.SetStartValues();
      editor_.AskWorldName();
    });
  }

  template <typename Step>
  void Run(Step step) {
    try {
      step();
    } catch (const kvl::RuntimeError& e) {
      throw RenderError(kExitRefused,
                        "the editor stops with run-time error " + std::to_string(e.code));
    } catch (const StalledForKey&) {
      throw RenderError(kExitRefused, "the editor waits for a key instead of showing the world");
    } catch (const kvl::ProgramEnd&) {
      throw RenderError(kExitRefused, "the editor ends instead of showing the world");
    }
  }

  kvl::Editor& editor() { return editor_; }
  const kvl::Page& Visible() const { return console_.VisiblePage(); }

 private:
  TempFolder folder_;
  TypingPort port_;
  kvl::Console console_;
  kvl::Editor editor_;
};

}  // namespace

Grid BoardPicture(const WorldBytes& world, int board) {
  HeadlessEditor headless(world);
  kvl::Editor& editor = headless.editor();
  headless.Run([&] {
    // The first redraw loads the world; with board 2's first index it draws board 2.
    editor.DrawCellIndex = static_cast<float>(kvl::CellIndex(board, 1, 1));
    editor.RedrawBoard();
  });
  if (editor.WorldLocked == 1) throw RenderError(kExitRefused, "the editor refuses a locked world");
  return CropPage(headless.Visible(), kvl::kBoardRows, kvl::kBoardColumns);
}

Grid ScreenPicture(const WorldBytes& world, bool extended) {
  HeadlessEditor headless(world, extended);
  headless.Run([&] {
    headless.editor().BuildScreen();
    headless.editor().EditingBegins();
  });
  return CropPage(headless.Visible(), kvl::kScreenRows, kvl::kScreenColumns);
}

}  // namespace kvlrender
