// The game's icon at the sizes the launcher and the window use.
#include "app/icon.h"

#include <gtest/gtest.h>

#include <set>

TEST(Icon, FillsItsRoundedTileAtEverySize) {
  for (int size : {16, 48, 64, 256}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> rgba = app::drawIcon(size);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(size) * size * 4);
    auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
    // Rounded corners are see-through; the tile itself is opaque to its edges.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    EXPECT_EQ(alpha(size / 2, size / 16), 255);
    // A picture, not a flat tile.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < rgba.size(); i += 4)
      colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u);
  }
  EXPECT_TRUE(app::drawIcon(0).empty());
}
