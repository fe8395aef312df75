// A console on a scripted port in a temporary folder, for the console's own tests.
#pragma once

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "support/page_text.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"

namespace kvl::test {

class ConsoleTest : public ::testing::Test {
 protected:
  std::string Row(int row) const { return RowTrimmed(console.PageAt(0), row); }
  const Cell& At(int row, int column) const { return console.PageAt(0).At(row, column); }
  std::pair<int, int> Cursor() const { return {console.CursorRow(), console.CursorColumn()}; }
  // The error number a call raises (0 when it raises none), checked against ErrorCode too.
  template <typename Call>
  int ErrorOf(Call call) {
    try {
      call();
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.code, console.ErrorCode());
      return error.code;
    }
    return 0;
  }

  TempDir dir;
  ScriptedPort port;
  Console console{port, dir.path()};
};

}  // namespace kvl::test
