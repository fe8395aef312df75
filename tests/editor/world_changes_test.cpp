// The world against its file, followed from the cells the writers mark.
#include "editor/world_changes.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kvl::test {
namespace {

using Cells = std::vector<std::uint16_t>;

TEST(WorldChanges, FollowsEachWriteAgainstTheFile) {
  EditorState state;
  state.StoreCell(5, 'A', 4, 2, 0);
  WorldChanges file;
  file.Match(state);
  EXPECT_FALSE(file.Differs(state));
  EXPECT_EQ(file.Changed(state), Cells{});

  // A write of what the cell holds already is no change.
  state.StoreCell(5, 'A', 4, 2, 0);
  EXPECT_FALSE(file.Differs(state));
  EXPECT_EQ(file.Changed(state), Cells{});

  state.StoreCell(9, 'B', 4, 2, 0);
  state.StoreCell(5, 'A', 4, 3, 0);
  EXPECT_TRUE(file.Differs(state));
  EXPECT_EQ(file.Changed(state), (Cells{9, 5}));

  // Back as the file holds them: no difference, but a change for whoever keeps an image.
  file.ForgetChanged();
  state.StoreCell(9, 0, 0, 0, 0);
  state.StoreCell(5, 'A', 4, 2, 0);
  EXPECT_FALSE(file.Differs(state));
  EXPECT_EQ(file.Changed(state), (Cells{9, 5}));

  state.StoreCell(9, 'C', 1, 1, 0);
  file.Match(state);  // saved
  EXPECT_FALSE(file.Differs(state));
  state.WorldHeader = "OTHER";
  EXPECT_TRUE(file.Differs(state));
}

}  // namespace
}  // namespace kvl::test
