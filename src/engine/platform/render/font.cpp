/*
 * Loads a TrueType file and measures, fits and rasterises UTF-8 text with it. The parsed font info
 * points into the file's bytes, so the two members must live and change together. span() is the
 * common measure: fitting compares its widths, and render() sizes the picture and places each line
 * by it, so what was fitted is what gets drawn. Usually fit() chooses lines and a size, and
 * render() turns them into coverage. Until a font is loaded, lines measure zero and render()
 * returns an empty picture.
 */
#include "engine/platform/render/font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rs {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Fonts larger than this are not fonts a game ships.
constexpr std::streamoff kMaxFontBytes = 64 << 20;
// Wrapping must win clearly over shrinking: two lines a little larger read
// worse than one.
constexpr float kWrapGain = 1.1f;

// Gives at least one line, even for empty text; a trailing newline adds an empty last line, so
// "a\n" becomes "a" and "".
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string_view::npos; from = nl + 1)
    out.emplace_back(text.substr(from, nl - from));
  out.emplace_back(text.substr(from));
  return out;
}

}  // namespace

std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    const int more = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // The sign is tested first because adding -1 to an unsigned index would wrap. The second test
    // catches a sequence cut off by the end of the text.
    if (more < 0 || i + more >= s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9.
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    bool ok = true;
    for (int k = 1; k <= more; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    out.push_back(ok ? c : kReplacement);
    // After a broken sequence only its first byte is skipped, so good text behind it survives: in
    // E2 82 41 the first two bytes each give U+FFFD and the 41 is still read as A.
    i += ok ? more + 1 : 1;
  }
  return out;
}

// Defined here, where stbtt_fontinfo is complete; the header only declares it, and the unique_ptr
// could not delete it there.
Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& path, std::string* error) {
  // Dropped before data_ is touched, since it points into those bytes. It is set again only at the
  // very end, so after any failure loaded() is false.
  info_.reset();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {  // a FIFO or device would block or never end
    *error = "the font " + path + (std::filesystem::exists(path, ec) ? " is not a regular file" : " does not exist");
    return false;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    *error = "cannot open the font " + path;
    return false;
  }
  // The file was opened at its end, so the position is its size.
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxFontBytes) {
    *error = "the font " + path + " is " + (size <= 0 ? "empty" : "too large");
    return false;
  }
  data_.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data_.data()), size)) {
    *error = "cannot read the font " + path;
    return false;
  }
  auto info = std::make_unique<stbtt_fontinfo>();
  // Index 0 takes the first font when the file is a collection; a negative offset means no font
  // was recognised.
  const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(info.get(), data_.data(), offset)) {
    *error = "the font " + path + " is not a TrueType font";
    return false;
  }
  int lineGap = 0;
  stbtt_GetFontVMetrics(info.get(), &ascender_, &descender_, &lineGap);
  info_ = std::move(info);
  return true;
}

float Font::scale(int pixelSize) const {
  // Pixels per font unit: with an em of 2048 units, size 32 gives 1/64. The font must be loaded,
  // as info_ is used unchecked here.
  return stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
}

int Font::ascent(int pixelSize) const {
  return static_cast<int>(std::ceil(static_cast<float>(ascender_) * scale(pixelSize)));
}

int Font::lineHeight(int pixelSize) const {
  if (!info_) return 0;
  // The descender is negative below the baseline, so subtracting it adds its depth: 1900 and -500
  // at 1/64 pixel per unit make 37.5, rounded up to 38.
  return static_cast<int>(std::ceil(static_cast<float>(ascender_ - descender_) * scale(pixelSize)));
}

// Advances are whole pixels and unkerned, as the hinted renderer before
// placed them: texts keep the widths their layouts were made for.
int Font::advance(int glyph, int pixelSize) const {
  int units = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &units, &bearing);
  return static_cast<int>(std::lround(static_cast<float>(units) * scale(pixelSize)));
}

Font::Span Font::span(std::string_view line, int pixelSize) const {
  Span sp;
  if (!info_) return sp;
  const float k = scale(pixelSize);
  int pen = 0;
  for (char32_t c : codePoints(line)) {
    const int glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(c));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, k, k, &x0, &y0, &x1, &y1);
    // Blanks have no ink and only move the pen. Ink may reach outside the advances: a first glyph
    // starting at -2 and a last one ending at 53, with advances of 50, span -2 to 53, a width of
    // 55.
    if (x1 > x0) {
      sp.from = std::min(sp.from, pen + x0);
      sp.to = std::max(sp.to, pen + x1);
    }
    pen += advance(glyph, pixelSize);
  }
  sp.to = std::max(sp.to, pen);
  return sp;
}

float Font::width(std::string_view line, int pixelSize) const {
  const Span sp = span(line, pixelSize);
  return static_cast<float>(sp.to - sp.from);
}

float Font::widest(const std::vector<std::string>& lines, int pixelSize) const {
  float w = 0.0f;
  for (const std::string& l : lines) w = std::max(w, width(l, pixelSize));
  return w;
}

ivec2 Font::extent(const TextLines& text) const {
  return {static_cast<int>(widest(text.lines, text.pixelSize)),
          lineHeight(text.pixelSize) * static_cast<int>(text.lines.size())};
}

bool Font::wrap(const std::vector<std::string>& lines, int pixelSize, float maxWidth,
                std::vector<std::string>* out) const {
  out->clear();
  for (const std::string& line : lines) {
    std::string current;
    size_t from = 0;
    // Less than or equal lets an empty line pass through once, and from ends at size + 1 after the
    // last word, which stops the loop.
    while (from <= line.size()) {
      size_t blank = line.find(' ', from);
      if (blank == std::string::npos) blank = line.size();
      const std::string word = line.substr(from, blank - from);
      from = blank + 1;
      // Runs of blanks give empty words; skipping them leaves one blank between words in the
      // wrapped text.
      if (word.empty()) continue;
      // Lines already in out are of no use after this; the next call clears them.
      if (width(word, pixelSize) > maxWidth) return false;
      const std::string joined = current.empty() ? word : current + " " + word;
      if (current.empty() || width(joined, pixelSize) <= maxWidth) {
        current = joined;
      } else {
        out->push_back(current);
        current = word;
      }
    }
    // The last line is still open when the words run out. An empty input line arrives here with
    // nothing in current and is kept as an empty line.
    out->push_back(current);
  }
  return true;
}

TextLines Font::fit(std::string_view text, int pixelSize, vec2 box) const {
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  TextLines one{splitLines(text), pixelSize};
  if (!info_ || box.x <= 0.0f) return one;
  const float w = widest(one.lines, pixelSize);
  if (w <= box.x) return one;
  // One line shrunk to the width (kerning and rounding are not quite linear).
  int shrunk = std::max(kMinPixels, static_cast<int>(static_cast<float>(pixelSize) * box.x / w));
  while (shrunk > kMinPixels && widest(one.lines, shrunk) > box.x) --shrunk;
  // Wrapped: the largest size clearly above that whose lines fit the box.
  if (box.y > 0.0f && text.find(' ') != std::string_view::npos) {
    // Text 400 pixels wide at size 40 in a box of 150 shrinks to 15, so wrapping must manage at
    // least 17 (16.5 rounded up) to be chosen.
    const int floor = static_cast<int>(std::ceil(static_cast<float>(shrunk) * kWrapGain));
    std::vector<std::string> lines;
    // Goes downwards, so the first size that fits is the largest one tried. Steps grow with the
    // size to save measuring: 96, 93, 91, and one by one below 64.
    for (int s = pixelSize; s >= floor; s -= std::max(1, s / 32))
      if (wrap(one.lines, s, box.x, &lines) &&
          static_cast<float>(lineHeight(s)) * static_cast<float>(lines.size()) <= box.y)
        return {lines, s};
  }
  one.pixelSize = shrunk;
  return one;
}

Coverage Font::render(const TextLines& text, TextAlign align, int pixelSize) const {
  Coverage out;
  if (!info_) return out;
  const int size = pixelSize > 0 ? pixelSize : text.pixelSize;
  // Everything below measures at this size, so a copy at another size gets a box and line placing
  // of its own.
  const TextLines at{text.lines, size};
  const ivec2 box = extent(at);
  out.width = box.x;
  out.height = box.y;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  const float k = scale(size);
  const int lineH = lineHeight(size), base = ascent(size);
  std::vector<unsigned char> glyphPixels;
  for (size_t li = 0; li < text.lines.size(); ++li) {
    const std::string& line = text.lines[li];
    const Span sp = span(line, size);
    const int free = out.width - (sp.to - sp.from);
    // Subtracting sp.from puts the line's leftmost ink, not its pen origin, at the aligned edge. A
    // span of -2 to 53 centred in 75 pixels leaves 20 free, so the pen starts at 12 and the ink at
    // 10.
    int pen = (align == TextAlign::Left ? 0 : align == TextAlign::Right ? free : free / 2) - sp.from;
    const int baseline = static_cast<int>(li) * lineH + base;
    for (char32_t c : codePoints(line)) {
      const int glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(c));
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBox(info_.get(), glyph, k, k, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      if (gw > 0 && gh > 0) {
        glyphPixels.assign(static_cast<size_t>(gw) * gh, 0);
        stbtt_MakeGlyphBitmap(info_.get(), glyphPixels.data(), gw, gh, gw, k, k, glyph);
        // Neighbours' soft edges add up; anything outside the box is cut.
        for (int y = 0; y < gh; ++y) {
          // y0 counts downwards from the baseline, so it is negative for the part of a glyph above
          // it.
          const int oy = baseline + y0 + y;
          if (oy < 0 || oy >= out.height) continue;
          for (int x = 0; x < gw; ++x) {
            const int ox = pen + x0 + x;
            if (ox < 0 || ox >= out.width) continue;
            uint8_t& p = out.pixels[static_cast<size_t>(oy) * out.width + ox];
            // Limited to 255, because a sum such as 200 + 100 would wrap to 44 in a byte and leave
            // a dark spot where glyphs overlap.
            p = static_cast<uint8_t>(std::min(255, p + glyphPixels[static_cast<size_t>(y) * gw + x]));
          }
        }
      }
      pen += advance(glyph, size);
    }
  }
  return out;
}

}  // namespace rs
