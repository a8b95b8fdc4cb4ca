// The 3D scene's render scale: the share of the window's width and height it
// is drawn at before being stretched to the window (the UI is always drawn
// at full size). Fixed, or chosen from the drawn frames' pace:
//   - every kWindow drawn frames the mean time between them is looked at;
//   - slower than 60 a second (with a little slack) twice in a row and the
//     scale goes down, by the square root of the shortfall, since the cost of
//     drawing goes with the pixel count;
//   - a step down that does not make the frames come faster (where drawing
//     pixels is not what holds them up) is taken back, and the scale goes
//     no lower than that for a long while;
//   - while the frames keep up, a step up is tried now and then; one that
//     turns out too slow is taken back and the next try waits twice as long,
//     so a machine at its limit does not flicker between two sizes.
// Arithmetic only, on the times it is given: tested without a display.
#pragma once

namespace rs {

class RenderScale {
 public:
  static constexpr float kMin = 0.5f, kStep = 0.05f;
  static constexpr int kWindow = 30;           // frames averaged per look
  static constexpr int kFirstTryFrames = 120;  // keeping up this long before a step up
  static constexpr double kSlack = 1.08;       // slower than this many periods is too slow
  static constexpr double kGain = 0.95;        // a step down must bring the mean below this share
  static constexpr int kFloorFrames = 3600;    // how long a scale that did not help is not tried

  // `fixed` in (0, 1]: always that scale; 0: chosen automatically.
  explicit RenderScale(float fixed = 0.0f);

  // A frame was drawn `seconds` after the one before; `period` is the time
  // a frame should take. Hitches (a quarter second or more) are ignored.
  void frameDrawn(double seconds, double period);
  float scale() const { return scale_; }
  bool automatic() const { return automatic_; }

 private:
  void look(double mean, double period);

  bool automatic_;
  float scale_;
  int frames_ = 0;
  double sum_ = 0.0;
  int keptUp_ = 0;  // frames kept up since the last change
  int tryAfter_ = kFirstTryFrames;
  bool trying_ = false;  // the last change was a step up
  int slowLooks_ = 0;     // slow looks in a row
  // After a step down: the scale and mean before it, to judge it by.
  bool judging_ = false;
  float before_ = 1.0f;
  double meanBefore_ = 0.0;
  float floor_ = kMin;  // no lower than this for now
  int floorFrames_ = 0;  // how long the floor holds
};

}  // namespace rs
