/*
 * Works out which pixels differ between two successive frames. begin() opens a description,
 * beginList() and add() fill it, and end() compares it with the previous one. end() then swaps the
 * two, so the finished description becomes the next comparison's old side and the vectors' storage
 * is reused.
 */
#include "engine/platform/render/picture_changes.h"

#include <algorithm>

namespace rs {

PixelBox PixelBox::joined(const PixelBox& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {glm::min(min, o.min), glm::max(max, o.max)};
}

PixelBox PixelBox::clipped(ivec2 size) const {
  return {glm::clamp(min, ivec2(0), size), glm::clamp(max, ivec2(0), size)};
}

uint64_t hashBytes(const void* data, size_t size, uint64_t seed) {
  // FNV-1a, 64 bits.
  uint64_t h = 0xcbf29ce484222325ull ^ seed;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

bool PictureChanges::begin(uint64_t whole, ivec2 size) {
  now_.whole = whole;
  now_.size = size;
  // With no frame to compare against, the pieces are still wanted: this frame redraws everything,
  // but the next one needs them to compare with.
  now_.described = !known_ || (last_.whole == whole && last_.size == size);
  now_.pieces.clear();
  now_.lists.clear();
  return now_.described;
}

void PictureChanges::beginList() { now_.lists.push_back(now_.pieces.size()); }

void PictureChanges::add(uint64_t look, const PixelBox& pixels) {
  if (now_.lists.empty()) beginList();
  now_.pieces.push_back({look, pixels});
}

PixelBox PictureChanges::end() {
  PixelBox changed;
  if (!known_ || !last_.described || last_.whole != now_.whole || last_.size != now_.size ||
      last_.lists.size() != now_.lists.size()) {
    changed = {ivec2(0), now_.size};
  } else {
    for (size_t l = 0; l < now_.lists.size(); ++l) {
      const size_t a0 = last_.lists[l], a1 = last_.listEnd(l), b0 = now_.lists[l], b1 = now_.listEnd(l);
      size_t head = 0;
      while (a0 + head < a1 && b0 + head < b1 && last_.pieces[a0 + head] == now_.pieces[b0 + head]) ++head;
      // Counting head in the bounds keeps a piece from matching at both ends. Old A B C against
      // new A X B C gives head 1 and tail 2, so only X is marked.
      size_t tail = 0;
      while (a0 + head + tail < a1 && b0 + head + tail < b1 &&
             last_.pieces[a1 - 1 - tail] == now_.pieces[b1 - 1 - tail])
        ++tail;
      for (size_t i = a0 + head; i < a1 - tail; ++i) changed = changed.joined(last_.pieces[i].pixels);
      for (size_t i = b0 + head; i < b1 - tail; ++i) changed = changed.joined(now_.pieces[i].pixels);
    }
  }
  std::swap(last_, now_);
  known_ = true;
  return changed.clipped(last_.size);
}

}  // namespace rs
