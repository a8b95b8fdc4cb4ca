// Texts as GL textures, rendered with SDL2_ttf in the DejaVu font.
//
// Each drawn text keeps one texture, keyed by the thing that draws it (a
// UIText, a button's label); it is rendered again only when the text or its
// pixel size changes, so a score that changes now and then costs one
// rendering then. Colour is applied when drawing, not baked in. Textures not
// drawn for a while are freed. Without the font file there is no text, and
// one warning says why.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace rs {

// How the lines of a text of several lines line up.
enum class TextAlign { Left, Center, Right };

struct TextTexture {
  GLuint texture = 0;
  int width = 0, height = 0;  // pixels
};

class TextCache {
 public:
  TextCache() = default;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();

  // Opens SDL2_ttf and finds the font; false (after one warning) if text is off.
  bool init();
  // The texture of `text` at `pixelSize` for `owner`; null when there is
  // nothing to draw (empty text, no font).
  const TextTexture* get(const void* owner, const std::string& text, int pixelSize,
                         TextAlign align = TextAlign::Center);
  // Ends a frame: frees the textures not asked for in the last few seconds.
  void endFrame();

 private:
  struct Entry {
    std::string text;
    int pixelSize = 0;
    TextAlign align = TextAlign::Center;
    TextTexture tex;
    long lastUsed = 0;
  };
  TTF_Font* font(int pixelSize);
  bool render(Entry& e);

  bool ready_ = false;
  std::string fontPath_;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<const void*, Entry> entries_;
  long frame_ = 0;
};

// Where the DejaVu font lies on this system ("" if nowhere).
std::string findFontFile();

}  // namespace rs
