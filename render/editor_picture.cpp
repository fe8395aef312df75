// Running the editor's start-up headless: the world name and the banner key are typed by a
// port that presents nothing, and the world is a copy in a temporary folder, so the user's
// file is never opened for writing even when the editor writes a new world over a blank one.
#include "render/editor_picture.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "console/silent_port.hpp"
#include "console/temp_folder.hpp"
#include "editor/editor.hpp"
#include "files/file_name.hpp"
#include "render/render_error.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"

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

// The folder of the world's copy; kvlrender's own message when none can be made ($TMPDIR
// naming no folder is the user's to mend, not a crash).
kvl::TempFolder CopyFolder() {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
  if (ec) {
    const char* tmpdir = std::getenv("TMPDIR");
    throw RenderError(kExitOutput, "cannot create a temporary folder in " +
                                       std::string(tmpdir != nullptr ? tmpdir : "") + ": " +
                                       ec.message());
  }
  try {
    return kvl::TempFolder("kvlrender", parent);
  } catch (const std::system_error& failure) {
    throw RenderError(kExitOutput, "cannot create a temporary folder in " + parent.string() + ": " +
                                       failure.code().message());
  }
}

// The editor up to the end of its world-name prompt, with the world file open.
class HeadlessEditor {
 public:
  explicit HeadlessEditor(const WorldBytes& world, bool extended = false,
                          const std::string& name = kCopyName)
      : port_(kvl::HeadlessStartKeys(name)),
        session_(port_, kvl::SessionOptions().In(folder_.path()).Extended(extended)),
        editor_(session_.editor()) {
    std::ofstream copy(CopyPath(name), std::ios::binary);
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
  // The copy of the world under its folded name, as the editor saw it.
  std::filesystem::path CopyPath(const std::string& name) const {
    return folder_.path() / (kvl::FoldFileName(name).value_or(name) + ".KVL");
  }
  const kvl::Page& Visible() const { return session_.console().VisiblePage(); }

 private:
  kvl::TempFolder folder_ = CopyFolder();
  TypingPort port_;
  kvl::Session session_;
  kvl::Editor& editor_;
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

std::string CreatedWorld(const std::string& name) {
  // An empty file is a new world: the editor creates it and saves it at once.
  HeadlessEditor headless(WorldBytes{}, false, name);
  std::ifstream in(headless.CopyPath(name), std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() != kvl::kWorldFileLength)
    throw RenderError(kExitOutput, "the editor did not create a world");
  return bytes;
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
