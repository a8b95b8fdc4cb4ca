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
  for (auto& [owner, e] : entries_)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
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
  return true;
}

TTF_Font* TextCache::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (f) fonts_[pixelSize] = f;
  return f;
}

const TextTexture* TextCache::get(const void* owner, const std::string& text, int pixelSize,
                                  TextAlign align) {
  if (!ready_ || text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  Entry& e = entries_[owner];
  e.lastUsed = frame_;
  if (e.tex.texture == 0 || e.text != text || e.pixelSize != pixelSize || e.align != align) {
    e.text = text;
    e.pixelSize = pixelSize;
    e.align = align;
    if (!render(e)) return nullptr;
  }
  return &e.tex;
}

bool TextCache::render(Entry& e) {
  TTF_Font* f = font(e.pixelSize);
  if (!f) return false;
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
  if (!argb) return false;
  // GL wants bytes in R, G, B, A order; rows stay top-down (the shader flips).
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(argb);
  if (!rgba) return false;
  if (!e.tex.texture) glGenTextures(1, &e.tex.texture);
  glBindTexture(GL_TEXTURE_2D, e.tex.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  e.tex.width = rgba->w;
  e.tex.height = rgba->h;
  SDL_FreeSurface(rgba);
  return true;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rs
