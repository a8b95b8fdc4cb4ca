#include "engine/platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/base/log.h"

namespace rs {

namespace {

constexpr const char* kFontFile = "DejaVuSans.ttf";
constexpr int kMinPixels = 4, kMaxPixels = 256;
constexpr long kKeepFrames = 120;  // a text not drawn for this long is freed

// The XDG data folders (the standard list when unset), each with fonts/ in it.
std::vector<std::filesystem::path> fontFolders() {
  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
  std::vector<std::filesystem::path> out;
  std::stringstream in(dirs);
  std::string dir;
  while (std::getline(in, dir, ':'))
    if (!dir.empty()) out.push_back(std::filesystem::path(dir) / "fonts");
  return out;
}

}  // namespace

std::string findFontFile() {
  if (const char* explicitFile = std::getenv("RS_FONT"); explicitFile && *explicitFile)
    return explicitFile;
  std::error_code ec;
  for (const auto& folder : fontFolders()) {
    if (!std::filesystem::is_directory(folder, ec)) continue;
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == kFontFile) return it->path().string();
  }
  return "";
}

TextCache::~TextCache() {
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (font_) TTF_CloseFont(font_);
  if (ready_) TTF_Quit();
}

bool TextCache::init() {
  fontPath_ = findFontFile();
  if (fontPath_.empty()) {
    log::warning(std::string("no text: the font ") + kFontFile +
                 " (package fonts-dejavu-core) was not found; set RS_FONT to a .ttf file");
    return false;
  }
  if (TTF_Init() != 0) {
    log::warning(std::string("no text: SDL2_ttf failed (") + TTF_GetError() + ")");
    return false;
  }
  ready_ = true;
  if (!font(32)) {
    log::warning("no text: cannot open the font " + fontPath_ + " (" + TTF_GetError() + ")");
    ready_ = false;
    TTF_Quit();
    return false;
  }
  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Left undefined: every place is written whole before it is drawn from,
  // and the driver need not touch the rest.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  return true;
}

TTF_Font* TextCache::font(int pixelSize) {
  if (!font_) {
    font_ = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    fontSize_ = pixelSize;
    return font_;
  }
  if (pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
    fontSize_ = pixelSize;
  }
  return font_;
}

// The size at which one line of `text` is at most `maxWidth` wide (0: any).
int TextCache::fittingSize(const std::string& text, int pixelSize, float maxWidth) {
  if (maxWidth <= 0.0f || text.find('\n') != std::string::npos) return pixelSize;
  TTF_Font* f = font(pixelSize);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0 || static_cast<float>(w) <= maxWidth) return pixelSize;
  return std::max(kMinPixels, static_cast<int>(static_cast<float>(pixelSize) * maxWidth / static_cast<float>(w)));
}

const TextImage* TextCache::get(const void* owner, const std::string& text, int pixelSize,
                                TextAlign align, float maxWidth) {
  if (!ready_ || text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  Entry& e = entries_[owner];
  e.lastUsed = frame_;
  if (!e.placed || e.text != text || e.asked != pixelSize || e.maxWidth != maxWidth || e.align != align) {
    e.text = text;
    e.asked = pixelSize;
    e.maxWidth = maxWidth;
    e.pixelSize = fittingSize(text, pixelSize, maxWidth);
    e.align = align;
    if (!render(e)) {
      e.text.clear();  // tried again next frame
      return nullptr;
    }
  }
  return &e.image;
}

// Shelves of rows: a place goes on the first shelf of about its height with
// room left, else on a new shelf; places given up are taken first.
bool TextCache::place(int width, int height, Slot* slot) {
  for (size_t i = 0; i < free_.size(); ++i) {
    const Slot& f = free_[i];
    if (width <= f.width && height <= f.height && f.height <= height + height / 4 + 2) {
      *slot = f;
      free_.erase(free_.begin() + static_cast<long>(i));
      return true;
    }
  }
  for (Shelf& s : shelves_)
    if (height <= s.height && s.height <= height + height / 4 + 2 && s.used + width <= kAtlasSize) {
      *slot = {s.used, s.y, width, s.height};
      s.used += width;
      return true;
    }
  if (width > kAtlasSize || nextShelf_ + height > kAtlasSize) return false;
  shelves_.push_back({nextShelf_, height, width});
  *slot = {0, nextShelf_, width, height};
  nextShelf_ += height;
  return true;
}

// The text at `pixelSize` as RGBA coverage (null if it cannot be rendered).
SDL_Surface* TextCache::surface(const Entry& e, int pixelSize) {
  TTF_Font* f = font(pixelSize);
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* argb = nullptr;
  if (e.text.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(f, e.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : e.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
    argb = TTF_RenderUTF8_Blended_Wrapped(f, e.text.c_str(), white, 0);  // 0: break at newlines only
  } else {
    argb = TTF_RenderUTF8_Blended(f, e.text.c_str(), white);
  }
  if (!argb) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(argb);
  return rgba;
}

bool TextCache::render(Entry& e) {
  SDL_Surface* rgba = surface(e, e.pixelSize);
  if (!rgba) return false;
  // A texel of room on two sides keeps filtering from reaching a neighbour.
  float scale = 1.0f;
  const int largest = std::max(rgba->w, rgba->h) + 1;
  if (largest > kAtlasSize) {
    // A big title on a big screen: rendered as large as the atlas holds and
    // drawn a little magnified, rather than not at all.
    const float wide = static_cast<float>(rgba->w);
    const int smaller = static_cast<int>(static_cast<float>(e.pixelSize) * (kAtlasSize - 2) / largest);
    SDL_FreeSurface(rgba);
    rgba = smaller >= kMinPixels ? surface(e, smaller) : nullptr;
    if (!rgba) return false;
    scale = wide / static_cast<float>(std::max(rgba->w, 1));
  }
  const int w = rgba->w, h = rgba->h;
  const int needW = w + 1, needH = h + 1;
  if (needW > kAtlasSize || needH > kAtlasSize) {
    static bool warned = false;
    if (!warned) log::warning("a text of " + std::to_string(w) + "x" + std::to_string(h) +
                              " pixels is larger than the text atlas: not drawn");
    warned = true;
    SDL_FreeSurface(rgba);
    return false;
  }
  if (!e.placed || needW > e.slot.width || needH > e.slot.height) {
    if (e.placed) free_.push_back(e.slot);
    e.placed = place(needW, needH, &e.slot);
    if (!e.placed) {
      full_ = true;
      SDL_FreeSurface(rgba);
      return false;
    }
  }
  // The whole place is written, so what an older text left there is gone.
  coverage_.assign(static_cast<size_t>(e.slot.width) * e.slot.height, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < w; ++x) coverage_[static_cast<size_t>(y) * e.slot.width + x] = row[x * 4 + 3];
  }
  SDL_FreeSurface(rgba);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, e.slot.x, e.slot.y, e.slot.width, e.slot.height, GL_RED,
                  GL_UNSIGNED_BYTE, coverage_.data());
  e.image = {e.slot.x, e.slot.y, w, h, scale};
  ++renders_;
  return true;
}

void TextCache::empty() {
  shelves_.clear();
  free_.clear();
  nextShelf_ = 0;
  for (auto& [owner, e] : entries_) e.placed = false;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.placed) free_.push_back(it->second.slot);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  if (full_) empty();
  full_ = false;
}

}  // namespace rs
