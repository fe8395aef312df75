// Runs a program in a pseudo-terminal and reads its screen through a terminal emulator
// (libvterm), for end-to-end tests and terminal measurements.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvl::test {

using std::chrono::milliseconds;

// One emulated cell as the user sees it; colours classified to the nearest PC colour.
struct ScreenCell {
  char32_t glyph = U' ';  // erased cells read as a space
  int foreground = 7;     // 0-15
  int background = 0;     // 0-15
  bool blink = false;
  bool bold = false;
};

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // exit code, or the signal
};

class PtySession {
 public:
  // Starts program with args in folder on a rows x columns terminal with TERM=xterm-256color
  // and LC_ALL=C.UTF-8.
  PtySession(const std::filesystem::path& program, const std::vector<std::string>& args,
             const std::filesystem::path& folder, int rows = 25, int columns = 80);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }

  // Keys go through the emulator, so they follow the modes the program switched on.
  void Key(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void Type(const std::u32string& text, VTermModifier modifiers = VTERM_MOD_NONE);
  // The mouse: reports go out in the form the program asked for, and none when it asked for
  // none. Rows and columns are 1-based; button 1 is the left one, 3 the right one.
  void MouseMove(int row, int column);
  void MouseButton(int button, bool pressed);
  void Click(int row, int column, int button = 1);
  // What the program asked the terminal to report (VTERM_PROP_MOUSE_NONE, _CLICK, _DRAG).
  int MouseMode() const { return mouse_mode_; }
  // Bytes as the terminal would send them, all in one write (keys typed at once).
  void Send(const std::string& bytes) { OnOutput(bytes.data(), bytes.size(), this); }

  // Reads output for about the given time.
  void Pump(milliseconds duration);
  // Pumps until condition holds or the deadline passes; returns whether it held.
  bool WaitFor(const std::function<bool()>& condition, milliseconds deadline);
  bool WaitForText(const std::string& utf8, milliseconds deadline);

  // Rows and columns are 1-based.
  ScreenCell CellAt(int row, int column) const;
  std::string RowText(int row) const;  // UTF-8, trailing blanks removed
  std::string ScreenText() const;      // all rows, each ended by a line feed
  bool AltScreen() const { return alt_screen_; }
  bool CursorVisible() const { return cursor_visible_; }
  // The pseudo-terminal's modes as the program left them.
  termios Modes() const;
  std::size_t BytesReceived() const { return bytes_received_; }
  const std::string& Received() const { return received_; }  // every byte, as it came

  void Resize(int rows, int columns);
  void Signal(int signal);

  // Reads the remaining output and reaps the program; nullopt if it did not end in time.
  std::optional<ExitStatus> WaitForExit(milliseconds deadline);

  // CPU time (user + system) the program has used so far, from /proc/<pid>/stat.
  std::chrono::microseconds CpuTime() const;

 private:
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* self);
  static void OnOutput(const char* bytes, std::size_t length, void* self);
  bool ReadOnce(int timeout_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool eof_ = false;
  int rows_;
  int columns_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  std::size_t bytes_received_ = 0;
  std::string received_;
  ExitStatus status_{};
};

// Answers the editor's world-name prompt with name and the banner with a key. Returns false
// when the prompt or the banner did not show within patience.
bool EnterWorld(PtySession& editor, const std::u32string& name, milliseconds patience);

// Q, then N and Enter at the save question: the editor ends without saving. Returns false
// when the question did not show or the program did not end within patience.
bool QuitWithoutSaving(PtySession& editor, milliseconds patience);

// Presses the arrow key that moves the editor's cursor glyph on row from column from to the
// next column to (one cell either way), and returns the bytes that came until the glyph shows
// there and has left from. Throws std::runtime_error when it does not move within patience.
std::size_t CursorMoveBytes(PtySession& editor, int row, int from, int to, milliseconds patience);

// The nearest PC colour (0-15) to an xterm palette index.
int PcColourOfIndex(int index);

}  // namespace kvl::test
