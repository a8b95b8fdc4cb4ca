// What changed in the picture since the last frame, so that a picture kept
// off screen is drawn again only there (the title, a menu over a paused
// game: a helicopter turning under still panels).
//
// A frame is described as the drawing passes describe it: a hash of what
// holds for the whole picture (the view, the light, the window's size),
// then lists of pieces, each a hash of everything that decides its pixels
// and the pixels it may touch. Lists are compared with the last frame's of
// the same place, piece by piece from both ends, so a piece that moves, one
// that comes and one that goes each mark only their own pixels, old and new.
// A different whole-picture hash or number of lists changes everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace rs {

// A box of pixels, `min` inclusive and `max` exclusive, origin bottom left.
struct PixelBox {
  ivec2 min{0}, max{0};
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
  long area() const { return empty() ? 0 : long(max.x - min.x) * long(max.y - min.y); }
  PixelBox joined(const PixelBox& o) const;
  PixelBox clipped(ivec2 size) const;
};

// Hashes of floats and words, for the looks of pieces.
uint64_t hashBytes(const void* data, size_t size, uint64_t seed = 0);

class PictureChanges {
 public:
  // Starts describing a frame of `size` pixels. False when all of it
  // changes anyway (its whole-picture look or size is not the last
  // frame's): its pieces need not be added then (a moving view costs no
  // pieces), and the next frame changes everything too.
  bool begin(uint64_t whole, ivec2 size);
  void beginList();
  void add(uint64_t look, const PixelBox& pixels);
  // Ends the frame: the pixels that may differ from the last frame
  // described (all of them for the first one), within the picture.
  PixelBox end();
  // Pieces of the frame being described.
  size_t pieces() const { return now_.pieces.size(); }
  // Forgets the last frame: the next one changes everything.
  void forget() { known_ = false; }

 private:
  struct Piece {
    uint64_t look;
    PixelBox pixels;
    bool operator==(const Piece& o) const {
      return look == o.look && pixels.min == o.pixels.min && pixels.max == o.pixels.max;
    }
  };
  struct Frame {
    uint64_t whole = 0;
    ivec2 size{0};
    bool described = true;  // were its pieces asked for?
    std::vector<Piece> pieces;
    std::vector<size_t> lists;  // where each list starts in `pieces`
    size_t listEnd(size_t i) const { return i + 1 < lists.size() ? lists[i + 1] : pieces.size(); }
  };
  Frame last_, now_;
  bool known_ = false;  // is last_ a frame?
};

}  // namespace rs
