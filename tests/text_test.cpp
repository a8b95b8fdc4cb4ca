// Text in the DejaVu font: fitted into its box (kept, wrapped at blanks or
// shrunk, never left out), and rendered where the layout measured it.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/render/font.h"
#include "engine/platform/render/text_cache.h"

namespace {

using rs::Font;
using rs::TextLines;
using rs::vec2;

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = rs::findFontFile();
    if (path.empty()) GTEST_SKIP() << "no DejaVu font here";
    std::string error;
    ASSERT_TRUE(font_.load(path, &error)) << error;
  }
  // Every line within the box, the lines together within its height.
  void expectInside(const TextLines& t, vec2 box) {
    for (const std::string& l : t.lines) EXPECT_LE(font_.width(l, t.pixelSize), box.x) << l;
    if (box.y > 0) {
      EXPECT_LE(font_.lineHeight(t.pixelSize) * static_cast<int>(t.lines.size()), box.y);
    }
  }
  Font font_;
};

TEST_F(FontTest, SizesAndWidthsAreTheLayoutsOwn) {
  // A line is the em size times (ascender - descender), rounded up.
  EXPECT_EQ(font_.lineHeight(34), 40);
  EXPECT_EQ(font_.lineHeight(100), 117);
  // Whole-pixel advances: a text twice as large is about twice as wide.
  const float w = font_.width("SCREEN SHAKE", 30);
  EXPECT_NEAR(font_.width("SCREEN SHAKE", 60), 2 * w, 12.0f);
  EXPECT_GT(w, 150.0f);
  EXPECT_LT(w, 250.0f);
}

TEST_F(FontTest, ATextKeepsItsSizeWhereItFitsAndShrinksOrWrapsWhereItDoesNot) {
  struct Case {
    const char* text;
    int size;
    vec2 box;
    size_t lines;   // expected line count (0: more than one)
    bool smaller;   // drawn below the size asked for
  };
  const Case cases[] = {
      {"SOUND", 34, {300, 60}, 1, false},                    // fits
      {"SCREEN SHAKE", 34, {400, 0}, 1, false},              // no height limit, fits
      {"SCREEN SHAKE", 60, {200, 50}, 1, true},              // one line tall: shrinks to the width
      {"FLY LOW. SHOOT FIRST. STAY ALIVE.", 40, {420, 200}, 0, false},  // room for lines: wraps
      {"LEFT-HANDED", 60, {200, 400}, 1, true},              // one word: cannot wrap, shrinks
      {"SCORE\n12345", 40, {400, 200}, 2, false},            // its own lines, kept
      {"W", 200, {2, 2}, 1, true},                           // no room at all: the smallest size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextLines t = font_.fit(c.text, c.size, c.box);
    if (c.lines > 0)
      ASSERT_EQ(t.lines.size(), c.lines);
    else
      ASSERT_GT(t.lines.size(), 1u);
    EXPECT_EQ(t.pixelSize < c.size, c.smaller) << "fitted at " << t.pixelSize;
    if (std::string(c.text) != "W") expectInside(t, c.box);
    std::string joined;
    for (const std::string& l : t.lines) joined += (joined.empty() ? "" : " ") + l;
    std::string flat = c.text;
    for (char& ch : flat)
      if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, flat) << "no word is lost";
  }
  EXPECT_EQ(font_.fit("W", 200, {2, 2}).pixelSize, Font::kMinPixels);
}

TEST_F(FontTest, WrappingWinsOnlyWhereItIsClearlyLarger) {
  // A box a little too narrow for one line and too low for two at more
  // than the shrunk size: one line, shrunk.
  const float w = font_.width("FULL SCREEN", 40);
  const TextLines t = font_.fit("FULL SCREEN", 40, {w * 0.95f, 2.0f * font_.lineHeight(40) * 0.5f});
  EXPECT_EQ(t.lines.size(), 1u);
  EXPECT_LT(t.pixelSize, 40);
}

TEST_F(FontTest, RenderedTextCoversWhatWasMeasured) {
  const TextLines t = font_.fit("SOUND\nMUSIC 100%", 32, {0, 0});
  const rs::ivec2 box = font_.extent(t);
  for (rs::TextAlign align : {rs::TextAlign::Left, rs::TextAlign::Center, rs::TextAlign::Right}) {
    const rs::Coverage c = font_.render(t, align);
    ASSERT_EQ(c.width, box.x);
    ASSERT_EQ(c.height, box.y);
    // Ink in both lines; the shorter first line starts where its alignment says.
    int firstInk = c.width, lastInk = -1, inkRows[2] = {0, 0};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (c.pixels[static_cast<size_t>(y) * c.width + x] > 128) {
          ++inkRows[y * 2 / c.height];
          if (y < c.height / 2) firstInk = std::min(firstInk, x), lastInk = std::max(lastInk, x);
        }
    EXPECT_GT(inkRows[0], 100);
    EXPECT_GT(inkRows[1], 100);
    switch (align) {
      case rs::TextAlign::Left: EXPECT_LT(firstInk, 5); break;
      case rs::TextAlign::Right: EXPECT_GT(lastInk, c.width - 5); break;
      case rs::TextAlign::Center: EXPECT_NEAR(firstInk + lastInk, c.width, 6); break;
    }
  }
  // A smaller copy for the atlas: the same lines at the size given.
  EXPECT_LT(font_.render(t, rs::TextAlign::Left, 16).width, box.x / 2 + 4);
}

TEST(Utf8, BrokenSequencesBecomeOneReplacementEach) {
  EXPECT_EQ(rs::codePoints("A\xC3\xA9\xE2\x82\xAC"), (std::vector<char32_t>{'A', 0xE9, 0x20AC}));
  EXPECT_EQ(rs::codePoints("\xC3"), (std::vector<char32_t>{0xFFFD}));               // cut short
  EXPECT_EQ(rs::codePoints("\xE2(x"), (std::vector<char32_t>{0xFFFD, '(', 'x'}));  // bad follower
  EXPECT_EQ(rs::codePoints("\xFF"), (std::vector<char32_t>{0xFFFD}));
}

TEST(FontFile, AMissingOrBadFileSaysWhich) {
  Font f;
  std::string error;
  EXPECT_FALSE(f.load("/nonexistent/font.ttf", &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
  EXPECT_FALSE(f.load(RS_TEST_FIXTURES "/ui/layers.json", &error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  EXPECT_FALSE(f.load(RS_TEST_FIXTURES "/ui", &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(f.loaded());
  EXPECT_EQ(f.fit("SOUND", 30, {10, 10}).lines.size(), 1u) << "without a font a text is kept as it is";
}

}  // namespace
