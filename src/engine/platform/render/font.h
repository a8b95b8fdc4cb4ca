// A TrueType font read whole into memory (stb_truetype): lines of UTF-8 text
// measured, fitted into a box and rendered as coverage at a pixel size.
//
// The pixel size is the height of the font's em square, as type sizes go;
// a line is ceil(size x (ascender - descender) / em) pixels tall, and
// glyphs advance by whole pixels without kerning: the sizes, line heights
// and widths of the hinted renderer the layouts were made with.
//
// Fitting is the UI's one rule for text: a text that fits its box keeps its
// size. One too wide for its box wraps at blanks when the box is tall
// enough for the lines at a clearly larger size than the one line shrunk to
// the box's width would have; otherwise it shrinks to that width. It is
// never left out: at worst it is drawn at kMinPixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

struct stbtt_fontinfo;

namespace rs {

// How the lines of a text of several lines line up.
enum class TextAlign { Left, Center, Right };

// A text laid out: its lines (explicit newlines and wrapping) at one size.
struct TextLines {
  std::vector<std::string> lines;
  int pixelSize = 0;
  bool operator==(const TextLines&) const = default;
};

// Coverage of a rendered text, 0..255, rows top-down.
struct Coverage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

class Font {
 public:
  static constexpr int kMinPixels = 4, kMaxPixels = 1024;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads a .ttf file; false with the reason (naming the file).
  bool load(const std::string& path, std::string* error);
  bool loaded() const { return info_ != nullptr; }

  // The width one line (no newlines) covers, in pixels.
  float width(std::string_view line, int pixelSize) const;
  int lineHeight(int pixelSize) const;
  // The size of `text` rendered: its widest line's box by its lines' height.
  ivec2 extent(const TextLines& text) const;
  // `text` (newlines break lines) at `pixelSize`, fitted into `box` pixels by
  // the rule above; a box dimension of 0 or less sets no limit.
  TextLines fit(std::string_view text, int pixelSize, vec2 box) const;
  // The lines as coverage, each line placed by `align` in the widest one's
  // width; `pixelSize` overrides the text's own (a smaller copy of it).
  Coverage render(const TextLines& text, TextAlign align, int pixelSize = 0) const;

 private:
  float scale(int pixelSize) const;
  int ascent(int pixelSize) const;
  int advance(int glyph, int pixelSize) const;
  struct Span {
    int from = 0, to = 0;  // pixels from the line's start: ink and advances
  };
  Span span(std::string_view line, int pixelSize) const;
  // Greedy wrapping of each line at blanks into lines at most `maxWidth`
  // wide; false when a single word is wider.
  bool wrap(const std::vector<std::string>& lines, int pixelSize, float maxWidth,
            std::vector<std::string>* out) const;
  float widest(const std::vector<std::string>& lines, int pixelSize) const;

  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int ascender_ = 0, descender_ = 0;  // font units
};

// Code points of UTF-8 text; a broken sequence is one U+FFFD.
std::vector<char32_t> codePoints(std::string_view utf8);

}  // namespace rs
