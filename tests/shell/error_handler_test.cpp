// The error handler: the message for each error number, alone on a cleared white-on-black
// screen, and an end of the program that reports failure.
#include <gtest/gtest.h>

#include "support/scenario.hpp"

namespace kvl::test {
namespace {

struct ErrorCase {
  int code;
  const char* message;
};

class ErrorHandlerFor : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorHandlerFor, ClearsTheScreenWritesTheMessageAndEnds) {
  const ErrorCase& c = GetParam();
  Scenario s;
  // Other colours and some text go on the screen first, so a handler that cleared in the current
  // colours, or not at all, would fail.
  s.console.SetColor(4, 2);
  s.console.ClearScreen();
  s.console.WriteText("left over");
  try {
    // Raising throws, and the handler takes no argument: it finds the number in what this call
    // leaves behind, so the call must come first.
    s.console.RaiseError(c.code);
  } catch (const RuntimeError&) {
  }

  int status = 0;
  try {
    // The handler leaves by throwing ProgramEnd; coming back normally is a failure.
    s.editor.ErrorHandler();
    ADD_FAILURE() << "the handler returned";
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(PageText(s.Screen()), c.message);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = s.Screen().At(row, column);
      // The expected cell borrows the code found there, so this compares colours and blinking
      // alone.
      ASSERT_EQ(Describe(cell), Describe(MakeCell(cell.code, 15, 0))) << row << "," << column;
    }
  }
}

constexpr const char* kUnexpected = "Un-expected error, please re-start KVL";

// 63 and 128 lie just outside the two numbers that have their own message.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorHandlerFor,
    testing::Values(ErrorCase{64, "Please do NOT add .KVL to the file name."},
                    ErrorCase{127, "Please don not try to HEX/ASCII edit the KVL World files."},
                    ErrorCase{5, kUnexpected}, ErrorCase{75, kUnexpected},
                    ErrorCase{63, kUnexpected}, ErrorCase{128, kUnexpected}),
    [](const testing::TestParamInfo<ErrorCase>& info) {
      return "Error" + std::to_string(info.param.code);
    });

}  // namespace
}  // namespace kvl::test
