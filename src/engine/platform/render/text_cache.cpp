#include "engine/platform/render/text_cache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/base/log.h"

namespace rs {

namespace {

constexpr const char* kFontFile = "DejaVuSans.ttf";
constexpr long kKeepFrames = 120;  // a text not drawn for this long is freed
constexpr float kLowestDetail = 0.25f;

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
}

bool TextCache::init() {
  const std::string path = findFontFile();
  if (path.empty()) {
    log::warning(std::string("no text: the font ") + kFontFile +
                 " (package fonts-dejavu-core) was not found; set RS_FONT to a .ttf file");
    return false;
  }
  std::string error;
  if (!font_.load(path, &error)) {
    log::warning("no text: " + error);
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
  ready_ = true;
  return true;
}

const TextImage* TextCache::get(const void* owner, const std::string& text, int pixelSize,
                                TextAlign align, vec2 box) {
  if (!ready_ || text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, Font::kMinPixels, Font::kMaxPixels);
  Entry& e = entries_[owner];
  e.lastUsed = frame_;
  if (!e.placed || e.text != text || e.asked != pixelSize || e.box != box || e.align != align) {
    const TextLines fitted = font_.fit(text, pixelSize, box);
    const bool same = e.placed && fitted == e.fitted && align == e.align;
    e.text = text;
    e.asked = pixelSize;
    e.box = box;
    e.align = align;
    e.fitted = fitted;
    if (!same && !render(e)) {
      e.text.clear();  // tried again when next asked for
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

bool TextCache::render(Entry& e) {
  const ivec2 drawn = font_.extent(e.fitted);
  // A texel of room on two sides keeps filtering from reaching a neighbour.
  // A text larger than the atlas (a big title on a big screen) is rendered
  // as large as the atlas holds and drawn magnified, rather than not at all.
  const float room = static_cast<float>(kAtlasSize - 2) / static_cast<float>(std::max(drawn.x, drawn.y) + 1);
  int size = static_cast<int>(static_cast<float>(e.fitted.pixelSize) * std::min(detail_, room));
  Coverage c;
  for (;;) {
    if (size < Font::kMinPixels) return false;
    c = font_.render(e.fitted, e.align, size);
    if (c.width + 1 <= kAtlasSize && c.height + 1 <= kAtlasSize) break;
    --size;
  }
  const int needW = c.width + 1, needH = c.height + 1;
  if (!e.placed || needW > e.slot.width || needH > e.slot.height) {
    if (e.placed) free_.push_back(e.slot);
    e.placed = place(needW, needH, &e.slot);
    if (!e.placed) {
      missed_ = true;
      return false;
    }
  }
  // The whole place is written, so what an older text left there is gone.
  upload_.assign(static_cast<size_t>(e.slot.width) * e.slot.height, 0);
  for (int y = 0; y < c.height; ++y)
    std::copy_n(&c.pixels[static_cast<size_t>(y) * c.width], c.width,
                &upload_[static_cast<size_t>(y) * e.slot.width]);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, e.slot.x, e.slot.y, e.slot.width, e.slot.height, GL_RED,
                  GL_UNSIGNED_BYTE, upload_.data());
  e.image = {e.slot.x, e.slot.y, c.width, c.height, vec2(drawn), e.fitted.pixelSize,
             static_cast<int>(e.fitted.lines.size()), ++renders_};
  return true;
}

void TextCache::empty() {
  shelves_.clear();
  free_.clear();
  nextShelf_ = 0;
  for (auto& [owner, e] : entries_) e.placed = false;
}

void TextCache::startOver() {
  if (freshThisFrame_) detail_ = std::max(kLowestDetail, detail_ * 0.5f);
  empty();
  freshThisFrame_ = true;
  missed_ = false;
}

// Texels the texts of the frame take (in their places or not).
long TextCache::usedArea() const {
  long area = 0;
  for (const auto& [owner, e] : entries_)
    if (e.placed && e.lastUsed == frame_) area += static_cast<long>(e.image.width + 1) * (e.image.height + 1);
  return area;
}

void TextCache::endFrame() {
  // At full detail the texts would take a quarter (at half detail) or a
  // sixteenth of their room now: back to full once that is half the atlas.
  const long atlasArea = static_cast<long>(kAtlasSize) * kAtlasSize;
  if (detail_ < 1.0f && static_cast<float>(usedArea()) / (detail_ * detail_) < 0.5f * static_cast<float>(atlasArea)) {
    detail_ = 1.0f;
    empty();
  }
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.placed) free_.push_back(it->second.slot);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  freshThisFrame_ = false;
  missed_ = false;
}

}  // namespace rs
