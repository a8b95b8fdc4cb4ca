// Texts rendered in the DejaVu font (font.h), kept in one atlas texture
// (coverage only: colour is applied when drawing), so that every text of a
// frame is drawn from the same texture.
//
// Each drawn text keeps a place in the atlas, keyed by the thing that draws
// it (a UIText, a button's label); it is fitted to its box (font.h: kept,
// wrapped or shrunk) and rendered again only when the text, its size or its
// box changes, into its old place when it still fits there, so a score that
// changes now and then costs one rendering then. Places of texts not drawn
// for a while are given to new ones.
//
// No text is left out for want of room: a text that finds no place marks
// the frame `missed`; the UI pass then starts the atlas over (startOver) and
// lays the frame out again, so the atlas holds only that frame's texts. If
// even they do not fit, they are rendered at half the detail (and a quarter)
// and drawn magnified, until the screen's texts take little room again.
// Without the font file there is no text, and one warning says why.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/render/font.h"

namespace rs {

// Where a text lies in the atlas, in texels (rows top-down), and how large
// it is drawn: larger than its texels for a text rendered smaller (larger
// than the atlas, or at lowered detail).
struct TextImage {
  int x = 0, y = 0;
  int width = 0, height = 0;
  vec2 drawn{0.0f};  // screen pixels
  int pixelSize = 0;  // the size fitted to its box
  int lines = 1;
  long rendering = 0;  // which rendering of the cache holds its pixels
};

class TextCache {
 public:
  // Every OpenGL ES 3.0 device takes textures this large.
  static constexpr int kAtlasSize = 2048;

  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // Finds and reads the font and makes the atlas; false (after one warning)
  // if text is off.
  bool init();
  // `text` at `pixelSize` for `owner`, fitted into `box` pixels (a
  // dimension of 0: no limit); null when there is nothing to draw (empty
  // text, no font) or no room (then missed() is true).
  const TextImage* get(const void* owner, const std::string& text, int pixelSize,
                       TextAlign align = TextAlign::Center, vec2 box = vec2(0.0f));
  // A text of this frame found no room in the atlas.
  bool missed() const { return missed_; }
  // Empties the atlas for the frame to be laid out again; when it was
  // already emptied for this frame, the detail drops by half.
  void startOver();
  GLuint atlas() const { return atlas_; }
  // Ends a frame: gives up the places of texts not asked for in the last few
  // seconds, and comes back to full detail once the texts take little room.
  void endFrame();
  // Texts rendered so far (each rendering is an upload).
  long renders() const { return renders_; }
  float detail() const { return detail_; }
  const Font& font() const { return font_; }

 private:
  struct Slot {
    int x = 0, y = 0, width = 0, height = 0;
  };
  struct Entry {
    std::string text;
    int asked = 0;  // the size asked for
    vec2 box{0.0f};
    TextAlign align = TextAlign::Center;
    TextLines fitted;
    TextImage image;
    Slot slot;
    bool placed = false;
    long lastUsed = 0;
  };
  struct Shelf {
    int y, height, used;
  };
  bool render(Entry& e);
  bool place(int width, int height, Slot* slot);
  void empty();
  long usedArea() const;

  bool ready_ = false;
  Font font_;
  std::unordered_map<const void*, Entry> entries_;
  GLuint atlas_ = 0;
  std::vector<Shelf> shelves_;
  std::vector<Slot> free_;
  int nextShelf_ = 0;  // the first row no shelf holds
  bool missed_ = false;
  bool freshThisFrame_ = false;  // emptied for this frame already
  float detail_ = 1.0f;          // texels a pixel of the drawn text
  long frame_ = 0, renders_ = 0;
  std::vector<uint8_t> upload_;
};

// Where the DejaVu font lies on this system ("" if nowhere).
std::string findFontFile();

}  // namespace rs
