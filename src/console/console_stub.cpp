// Placeholder until the console lands.
#include "console/console.hpp"

namespace kvl {
struct Console::OpenFile {};
Console::Console(Port& port, std::filesystem::path folder) : port_(port), folder_(std::move(folder)) {}
Console::~Console() = default;
void Console::MoveCursor(double, double) {}
void Console::SetColor(double, double) {}
void Console::WriteText(const std::string&) {}
void Console::WriteLine(const std::string&) {}
void Console::ClearScreen() {}
void Console::SetTextMode() {}
void Console::SelectPages(double, double) {}
void Console::CopyPage(double, double) {}
void Console::VideoBiosCall(int, int) {}
// An empty string means no key, so a loop polling until a key comes would not end here.
std::string Console::PollKey() { return {}; }
std::string Console::ReadLine(const std::string&) { return {}; }
// Matches what a blank entry yields in the full ReadNumber.
double Console::ReadNumber(const std::string&) { return 0; }
void Console::WaitForKey(double) {}
void Console::Pause(double) {}
double Console::TimeOfDay() { return 0; }
void Console::OpenByteFile(const std::string&, int) {}
// The buffer keeps whatever the caller put in it; no zeros are filled in.
void Console::ReadBytes(int, double, std::string&) {}
void Console::WriteBytes(int, double, const std::string&) {}
void Console::CommitBytes(int, double, const std::string&) {}
std::string Console::FileContent(int) { return {}; }
std::filesystem::path Console::FilePath(int) const { return {}; }
void Console::CloseFile(int) {}
// Must throw, since the header declares it [[noreturn]]; the code travels only in the exception,
// and ErrorCode() stays 0.
void Console::RaiseError(int n) { throw RuntimeError(n); }
void Console::EndProgram(int status) { throw ProgramEnd{status}; }
}  // namespace kvl
