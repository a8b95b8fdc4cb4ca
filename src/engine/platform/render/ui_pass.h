// The UI pass: every canvas of the frame over the 3D picture, lowest order
// first; inside a canvas, its objects in hierarchy order (a parent before its
// children, children by index). Images are rectangles, circles or rings with
// an optional fill (horizontal, vertical or radial: a ring's radial fill is
// the health ring's arc), texts come from the text cache, and the on-screen
// joystick and buttons are drawn translucent with a dark rim. A button shows its states over
// its own drawing: hovered lighter, pressed darker, focused with a frame. A
// text too wide for its rectangle wraps or shrinks to fit (font.h).
//
// The whole UI of a frame is one vertex buffer of small quads drawn in that
// order, less what later opaque rectangles hide; a run of quads of one kind
// is one draw call. Plain rectangles are
// flat colour (a horizontal or vertical fill just makes the quad shorter),
// texts come from the text cache's atlas, and only circles and rings are cut
// per fragment, by a shader of their own.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/platform/render/picture_changes.h"
#include "engine/platform/render/text_cache.h"
#include "engine/ui/ui.h"

namespace rs {

// A text as the last frame drew it: its rectangle on the screen (pixels from
// the bottom left) and the size it was fitted to.
struct DrawnText {
  std::string text;
  Rect rect;
  int pixelSize = 0;
  int lines = 1;
};

// The marks of a replay or the demo shown in the window, inside the
// window's own safe area: its label at the left edge and under it, while
// it is watched alone, a BACK button that a tap or click ends it with
// (WindowRun turns those into the back key); a fingertip tall on a touch
// screen.
struct GuestMarks {
  Rect label, back;
};
GuestMarks guestMarks(vec2 screen, const ScreenTraits& traits);

class UiPass {
 public:
  UiPass() = default;
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;
  ~UiPass();

  // False if the shaders fail; a missing font only turns text off.
  bool init(std::string* error);
  void begin() { canvases_.clear(); }
  void add(const Canvas& canvas) { canvases_.push_back({&canvas, canvases_.size()}); }
  // Lays the frame's quads out (and renders its new texts), then draws them.
  void prepare(vec2 screenSize);
  void draw();
  // After prepare(): the frame's quads as one list of pieces.
  void describe(PictureChanges& changes) const;
  // A replay's or the demo's label over everything ("": none), with a BACK
  // button under it, laid out for the window's own traits.
  void setLabel(std::string label, bool backButton, const ScreenTraits& traits) {
    label_ = std::move(label);
    backButton_ = backButton;
    traits_ = traits;
  }
  // What the last frame drew.
  size_t quadCount() const { return lastQuads_; }
  size_t drawCallCount() const { return runs_.size(); }
  const std::vector<DrawnText>& textsDrawn() const { return textsDrawn_; }
  const TextCache& texts() const { return text_; }

 private:
  enum Shape { kRect = 0, kCircle = 1, kRing = 2, kTexture = 3 };
  enum Fill { kNoFill = 0, kHorizontal = 1, kVertical = 2, kRadial = 3 };
  struct Quad {
    Rect rect;
    Color color{1.0f};
    Shape shape = kRect;
    Fill fill = kNoFill;
    float amount = 1.0f;
    float ringWidth = 0.2f;
    const TextImage* text = nullptr;
    Rect drawn;  // the part of `rect` drawn (a straight fill shortens it)
  };
  // The programs, by what a quad's fragments need.
  enum Kind { kFlat, kText, kRound, kKinds };
  struct Vertex {
    vec2 pixel;
    vec2 local;   // pixels from the quad's whole rectangle's corner
    vec2 uv;      // in the atlas
    Color color;
    vec4 shape;   // size, ring width (-1: a disc), radial fill (2: none)
  };
  struct Run {
    Kind kind;
    GLint first;
    GLsizei count;
    bool smooth;  // texts drawn at another size than rendered: filtered
  };

  // The frame's quads, every canvas and the label.
  void layOut(vec2 screen);
  void drawTree(const Object& obj, bool isCanvasRoot, vec2 screen);
  void drawGuestMarks(vec2 screen);
  void drawElement(const UIElement& e, vec2 screen);
  void drawImage(const UIImage& image, vec2 screen);
  void drawJoystick(const VirtualJoystick& stick, vec2 screen);
  void drawButton(const VirtualButton& button, vec2 screen);
  void drawButtonState(const UIButton& button, vec2 screen);
  void drawRim(const Rect& r);
  void drawText(const void* owner, const std::string& text, float pixelSize, const Rect& rect,
                std::string_view align, Color color);
  // Keeps a quad for the frame; emitVisible() then writes what shows of it.
  void drawQuad(const Quad& q);
  static bool hides(const Quad& q);
  void emitVisible(size_t i);
  void emit(const Quad& q, const Rect& drawn);

  GLuint programs_[kKinds] = {}, vao_ = 0, buffer_ = 0;
  GLint uScreen_[kKinds] = {-1, -1, -1}, uAtlas_ = -1;
  size_t capacity_ = 0;  // vertices the buffer holds
  std::vector<Quad> quads_;
  std::vector<Rect> pieces_, cut_;
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
  vec2 screen_{1.0f};
  struct Entry {
    const Canvas* canvas;
    size_t seen;  // canvases of the same order keep the order they were found in
  };
  std::vector<Entry> canvases_;
  std::string label_;
  bool backButton_ = false;
  ScreenTraits traits_;
  TextCache text_;
  size_t lastQuads_ = 0;
  std::vector<DrawnText> textsDrawn_;
};

}  // namespace rs
