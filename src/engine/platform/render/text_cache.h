// Texts rendered with SDL2_ttf in the DejaVu font, kept in one atlas texture
// (coverage only: colour is applied when drawing), so that every text of a
// frame is drawn from the same texture.
//
// Each drawn text keeps a place in the atlas, keyed by the thing that draws
// it (a UIText, a button's label); it is rendered again only when the text or
// its pixel size changes, into its old place when it still fits there, so a
// score that changes now and then costs one rendering then. Places of texts
// not drawn for a while are given to new ones. When the atlas is full it is
// emptied at the end of the frame and the texts still drawn are rendered
// again. Without the font file there is no text, and one warning says why.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace rs {

// How the lines of a text of several lines line up.
enum class TextAlign { Left, Center, Right };

// Where a text lies in the atlas, in texels (rows top-down).
struct TextImage {
  int x = 0, y = 0;
  int width = 0, height = 0;
  // Screen pixels a texel: above 1 for a text too large for the atlas,
  // which is rendered smaller and drawn at its size.
  float scale = 1.0f;
};

class TextCache {
 public:
  static constexpr int kAtlasSize = 1024;

  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // Opens SDL2_ttf, finds the font and makes the atlas; false (after one
  // warning) if text is off.
  bool init();
  // `text` at `pixelSize` for `owner`, smaller if need be to be at most
  // `maxWidth` pixels wide (0: any width); null when there is nothing to
  // draw (empty text, no font, no room this frame).
  const TextImage* get(const void* owner, const std::string& text, int pixelSize,
                       TextAlign align = TextAlign::Center, float maxWidth = 0.0f);
  GLuint atlas() const { return atlas_; }
  // Ends a frame: gives up the places of texts not asked for in the last few
  // seconds, and empties a full atlas.
  void endFrame();
  // Texts rendered so far (each rendering is an upload).
  long renders() const { return renders_; }

 private:
  struct Slot {
    int x = 0, y = 0, width = 0, height = 0;
  };
  struct Entry {
    std::string text;
    int asked = 0;      // the size asked for
    float maxWidth = 0.0f;
    int pixelSize = 0;  // the size drawn
    TextAlign align = TextAlign::Center;
    TextImage image;
    Slot slot;
    bool placed = false;
    long lastUsed = 0;
  };
  struct Shelf {
    int y, height, used;
  };
  // The one open font, set to `pixelSize`: every size shares one face, so
  // the font's tables are in memory once, not once a size.
  TTF_Font* font(int pixelSize);
  int fittingSize(const std::string& text, int pixelSize, float maxWidth);
  bool render(Entry& e);
  SDL_Surface* surface(const Entry& e, int pixelSize);
  bool place(int width, int height, Slot* slot);
  void empty();

  bool ready_ = false;
  std::string fontPath_;
  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
  std::unordered_map<const void*, Entry> entries_;
  GLuint atlas_ = 0;
  std::vector<Shelf> shelves_;
  std::vector<Slot> free_;
  int nextShelf_ = 0;  // the first row no shelf holds
  bool full_ = false;
  long frame_ = 0, renders_ = 0;
  std::vector<uint8_t> coverage_;
};

// Where the DejaVu font lies on this system ("" if nowhere).
std::string findFontFile();

}  // namespace rs
