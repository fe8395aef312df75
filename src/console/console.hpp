// The text console: screen pages, cursor and colours, keyboard queue, line input, clock,
// byte files and numbered errors. All rules live here; the Port only shows and fetches.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "console/file_number.hpp"
#include "console/port.hpp"
#include "console/screen.hpp"

namespace kvl {

class ByteFile;
class UniqueFd;
struct FileIdentity;

class Console {
 public:
  // Files are named relative to folder (the current directory for the real program).
  explicit Console(Port& port, std::filesystem::path folder = ".");
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Screen. Numbers are rounded to whole ones before they are checked (error 5 outside).
  void MoveCursor(double row, double column);
  void SetColor(double foreground, double background);
  void WriteText(const std::string& text);
  // The glyph of code at the cursor, also for the codes WriteText acts on (bell, tab, line
  // feed, ...): how a stored character is shown.
  void WriteGlyph(unsigned char code);
  void WriteLine(const std::string& text);
  void ClearScreen();
  void SetTextMode();
  void SelectPages(double active, double visible);
  void CopyPage(double from, double to);
  // Puts back on the active page what an earlier copy of it (ActiveCopy) held.
  Page ActiveCopy() const { return pages_[active_]; }
  void RestoreActive(const Page& copy) { Replace(active_, copy); }
  void VideoBiosCall(int ax, int bx);
  // The reverse-video flag of one place of the active page (1-based), and of all of them.
  void SetReversed(int row, int column, bool on);
  void ClearReversed();

  // Keyboard.
  std::string PollKey();
  std::string ReadLine(const std::string& prompt);
  double ReadNumber(const std::string& prompt);
  // Presents the visible page and sleeps until a key waits or timeout_seconds pass
  // (negative: no limit). The key stays queued for PollKey.
  void WaitForKey(double timeout_seconds);
  // Presents the visible page and pauses for a moment of real time.
  void Pause(double seconds);
  // The same, but a key that comes ends the pause at once (it stays for PollKey).
  void PauseUntilKey(double seconds);
  // Presents the visible page now, so what was written before slow work is on view during it.
  void Present();

  // Clock.
  double TimeOfDay();

  // Byte files. Positions are 1-based.
  void OpenByteFile(const std::string& name, FileNumber number);
  void ReadBytes(FileNumber number, double position, std::string& buffer);
  void WriteBytes(FileNumber number, double position, const std::string& bytes);
  // Replaces the bytes from position on with bytes in one atomic step: the file either keeps
  // its old content or gets the new one, bytes past the written range are kept, the mode stays.
  // A file changed on disk since it was opened or last committed is not written over (the
  // error says so) unless even_if_changed.
  void CommitBytes(FileNumber number, double position, const std::string& bytes,
                   bool even_if_changed = false);
  // Whether another program replaced, moved or wrote the file since it was opened or last
  // committed (see ByteFile::ChangedOnDisk).
  bool ChangedOnDisk(FileNumber number);
  // Whether the last commit of the file failed because it had changed on disk: a save that
  // finds out itself needs no look of its own before.
  bool CommitFoundChange(FileNumber number);
  // The content of an open file, at most its first limit bytes.
  std::string FileContent(FileNumber number, std::size_t limit = SIZE_MAX);
  // Writes head to the start of the file open as to, followed by whatever file number holds
  // past head's length (a tail of any size, never read whole), and flushes it. Returns false
  // with errno set on failure; raises no error.
  bool WriteImageTo(FileNumber number, const UniqueFd& to, const std::string& head);
  // The path of an open file (for writing a companion file beside it).
  std::filesystem::path FilePath(FileNumber number) const;
  // What an open file was when opened or last committed.
  const FileIdentity& Identity(FileNumber number) const;
  bool IsOpen(FileNumber number) const;
  void CloseFile(FileNumber number);

  // Errors. The reason says in words what failed, for standard error; empty when the number
  // says it all.
  [[noreturn]] void RaiseError(int n, std::string reason = {});
  int ErrorCode() const { return error_code_; }
  const std::string& ErrorReason() const { return error_reason_; }
  [[noreturn]] void EndProgram(int status = 0);

  // Lines for standard error, printed by the program once the terminal is restored; named: a
  // file the line names, which later lines need not name again.
  void Tell(std::string line, std::filesystem::path named = {}) {
    told_.push_back(std::move(line));
    if (!named.empty()) told_files_.push_back(std::move(named));
  }
  const std::vector<std::string>& Told() const { return told_; }
  const std::vector<std::filesystem::path>& ToldFiles() const { return told_files_; }

  // The model, for the terminal and for tests.
  const Page& VisiblePage() const { return pages_[visible_]; }
  const Page& PageAt(int index) const { return pages_[index]; }
  int ActivePage() const { return active_; }
  int VisiblePageIndex() const { return visible_; }
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  const std::vector<std::pair<int, int>>& VideoBiosCalls() const { return bios_calls_; }
  Port& port() { return port_; }

 private:
  // Every change to a page cell goes through these, so the changes of the visible page since
  // it was last presented are known without comparing pages.
  void Put(int page, int index, const Cell& cell);
  void Replace(int page, const Page& with);
  void Fill(int page, int from, int to, const Cell& cell);
  void WriteCharacter(unsigned char code);
  void LineEnd();
  void ScrollTextArea();
  std::string ReadEntry(const std::string& prompt);
  ByteFile& File(FileNumber number);

  Port& port_;
  std::filesystem::path folder_;
  std::array<Page, kPageCount> pages_{};
  int active_ = 0;
  int visible_ = 0;
  int cursor_row_ = 1;
  int cursor_column_ = 1;  // 81: waiting past the end of the row
  Cell colour_{};
  std::deque<std::string> keys_;
  std::vector<std::pair<int, int>> bios_calls_;
  std::map<FileNumber, std::unique_ptr<ByteFile>> files_;
  int error_code_ = 0;
  std::string error_reason_;
  std::vector<std::string> told_;
  std::vector<std::filesystem::path> told_files_;
  PageChanges changed_ = PageChanges().set();  // visible cells changed since the last present
};

}  // namespace kvl
