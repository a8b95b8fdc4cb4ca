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

// A launcher that cuts its own shape (a circle, a squircle) keeps the
// helicopter whole: the square is filled to its corners, and nothing but
// the ground lies outside the middle circle of 0.4 of its size.
TEST(Icon, TheMaskableIconFillsItsSquareWithTheHelicopterInTheMiddle) {
  const int size = 192;
  const std::vector<uint8_t> mask = app::drawIcon(size, app::IconShape::Maskable);
  const std::vector<uint8_t> round = app::drawIcon(size);
  ASSERT_EQ(mask.size(), static_cast<size_t>(size) * size * 4);
  auto at = [&](const std::vector<uint8_t>& p, int x, int y) { return &p[(static_cast<size_t>(y) * size + x) * 4]; };
  EXPECT_EQ(at(mask, 0, 0)[3], 255);
  EXPECT_EQ(at(mask, size - 1, size - 1)[3], 255);
  // The helicopter's dark rotor blades reach far on the rounded icon, and
  // stay inside the safe circle on the maskable one.
  auto dark = [](const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 70 && p[3] == 255; };
  int outsideRound = 0, outsideMask = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
      if (dx * dx + dy * dy <= 0.16f * size * size) continue;
      outsideRound += dark(at(round, x, y));
      outsideMask += dark(at(mask, x, y));
    }
  EXPECT_GT(outsideRound, 50);
  EXPECT_EQ(outsideMask, 0);
}
