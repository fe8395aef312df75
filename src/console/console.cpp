// The console's pages, cursor placement, colours, page selection and copy, errors and end.
// Every change to a cell of a page goes through Put, Fill or Replace, so the changes of the
// visible page are known for the port without comparing pages.
#include "console/console.hpp"

#include "console/numbers.hpp"
#include "files/byte_file.hpp"

namespace kvl {
namespace {

bool IsPage(long page) {
  return page >= 0 && page < kPageCount;
}

}  // namespace

Console::Console(Port& port, std::filesystem::path folder)
    : port_(port), folder_(std::move(folder)) {}

Console::~Console() = default;

void Console::MoveCursor(double row, double column) {
  const long r = ToWhole(row);
  const long c = ToWhole(column);
  if (r < 1 || r > kScreenRows - 1 || c < 1 || c > kScreenColumns) RaiseError(kErrorOutOfRange);
  cursor_row_ = static_cast<int>(r);
  cursor_column_ = static_cast<int>(c);
}

void Console::SetColor(double foreground, double background) {
  const long fg = ToWhole(foreground);
  const long bg = ToWhole(background);
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) RaiseError(kErrorOutOfRange);
  colour_.foreground = static_cast<std::uint8_t>(fg % 16);
  colour_.blink = fg >= 16;
  colour_.background = static_cast<std::uint8_t>(bg % 8);
}

void Console::Put(int page, int index, const Cell& cell) {
  Cell& here = pages_[page].cells[index];
  if (here == cell) return;
  here = cell;
  if (page == visible_) changed_.set(index);
}

void Console::Replace(int page, const Page& with) {
  for (std::size_t i = 0; i < with.cells.size(); ++i) Put(page, static_cast<int>(i), with.cells[i]);
}

void Console::Fill(int page, int from, int to, const Cell& cell) {
  for (int i = from; i < to; ++i) Put(page, i, cell);
}

void Console::SetReversed(int row, int column, bool on) {
  const int index = (row - 1) * kScreenColumns + (column - 1);
  Cell cell = pages_[active_].cells[index];
  cell.reversed = on;
  Put(active_, index, cell);
}

void Console::ClearReversed() {
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    Cell cell = pages_[active_].cells[i];
    cell.reversed = false;
    Put(active_, i, cell);
  }
}

void Console::ClearScreen() {
  Cell blank = colour_;
  blank.code = ' ';
  Fill(active_, 0, kScreenRows * kScreenColumns, blank);
  cursor_row_ = 1;
  cursor_column_ = 1;
}

// A mode set starts the text screen afresh, as the video BIOS does: both pages blank in
// light grey on black, page 0 written and shown, the cursor home. The colours chosen with
// SetColor stay for the writes that follow.
void Console::SetTextMode() {
  for (int page = 0; page < kPageCount; ++page) Replace(page, Page{});
  if (visible_ != 0) changed_.set();
  active_ = 0;
  visible_ = 0;
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void Console::SelectPages(double active, double visible) {
  const long a = ToWhole(active);
  const long v = ToWhole(visible);
  if (!IsPage(a) || !IsPage(v)) RaiseError(kErrorOutOfRange);
  active_ = static_cast<int>(a);
  // Another page on view: any of its cells may differ from the one presented.
  if (v != visible_) changed_.set();
  visible_ = static_cast<int>(v);
}

void Console::CopyPage(double from, double to) {
  const long f = ToWhole(from);
  const long t = ToWhole(to);
  if (!IsPage(f) || !IsPage(t)) RaiseError(kErrorOutOfRange);
  if (f != t) Replace(static_cast<int>(t), pages_[f]);
}

// There is no video BIOS behind a terminal; the requests are kept so callers can be checked.
void Console::VideoBiosCall(int ax, int bx) {
  bios_calls_.emplace_back(ax, bx);
}

void Console::PauseUntilKey(double seconds) {
  Present();
  port_.PauseUntilKey(seconds);
}

double Console::TimeOfDay() {
  return port_.TimeOfDay();
}

void Console::RaiseError(int n, std::string reason) {
  error_code_ = n;
  error_reason_ = reason;
  throw RuntimeError(n, std::move(reason));
}

void Console::EndProgram(int status) {
  files_.clear();
  throw ProgramEnd{status};
}

}  // namespace kvl
