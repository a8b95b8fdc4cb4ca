#include "engine/platform/render/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/object.h"
#include "engine/platform/render/shader.h"

namespace rs {

namespace {

// Pixels map straight to clip space with y up: on a 1280 wide screen x = 320 gives 320 / 1280 * 2
// - 1 = -0.5. Colour and shape are flat because the six vertices of a quad carry the same values.
const char* kVertexShader = R"(
layout(location = 0) in vec2 a_pixel;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_shape;
uniform vec2 u_screen;
flat out vec4 v_color;
flat out vec4 v_shape;
out vec2 v_local;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_shape = a_shape;
  v_local = a_local;
  v_uv = a_uv;
  gl_Position = vec4(a_pixel / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFlatFragmentShader = R"(
flat in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// The atlas holds coverage in its red channel, so one cached text can be drawn in any colour.
const char* kTextFragmentShader = R"(
flat in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() { o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r); }
)";

// Circles and rings are cut from the quad with a one-pixel soft edge; the
// radial fill runs clockwise from the top.
const char* kRoundFragmentShader = R"(
flat in vec4 v_color;
flat in vec4 v_shape;
in vec2 v_local;
out vec4 o_color;
void main() {
  vec2 size = max(v_shape.xy, vec2(1.0));
  vec2 p = v_local - 0.5 * size;
  float radius = 0.5 * min(size.x, size.y);
  float d = length(p);
  float a = clamp(radius - d + 0.5, 0.0, 1.0);
  if (v_shape.z >= 0.0) a *= clamp(d - radius * (1.0 - v_shape.z) + 0.5, 0.0, 1.0);
  if (v_shape.w <= 1.0) {
    float turn = atan(p.x, p.y) / 6.2831853;
    if (turn < 0.0) turn += 1.0;
    if (turn > v_shape.w || v_shape.w <= 0.0) discard;
  }
  if (a <= 0.0) discard;
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Both values lie outside the 0 to 1 range of real ones, so the round shader's tests (z >= 0, w <=
// 1) skip the ring cut or the radial cut.
constexpr float kNoRing = -1.0f, kNoRadialFill = 2.0f;

constexpr float kKnobFraction = 0.4f;   // knob radius over the joystick's radius
constexpr float kHeldBoost = 1.8f;      // a held control is drawn this much more opaque
constexpr float kLabelFraction = 0.4f;   // a virtual button's label size over its own
constexpr float kLabelWidth = 0.8f;      // and the share of its width the label may take
constexpr float kPressedShade = 0.8f;
constexpr float kPressedOverlay = 0.3f;  // black over a pressed button
constexpr float kHoverOverlay = 0.18f;   // white over a hovered or focused one
constexpr float kFocusFrame = 5.0f;      // canvas units
constexpr Color kFocusColor{1.0f, 0.95f, 0.55f, 1.0f};
constexpr Color kRimColor{0.0f, 0.0f, 0.0f, 0.45f};
constexpr float kDisabledAlpha = 0.5f;

// Multiplies the alpha only and caps it: 0.4 at a factor of 1.8 becomes 0.72, while 0.6 would be
// 1.08 and stays at 1.
Color boosted(Color c, float factor) { return {c.r, c.g, c.b, std::min(1.0f, c.a * factor)}; }

float canvasScale(const UIElement& e, vec2 screen) {
  const Canvas* c = e.canvas();
  return c ? c->scale(screen) : 1.0f;
}

}  // namespace

UiPass::~UiPass() {
  for (GLuint p : programs_)
    if (p) glDeleteProgram(p);
  // Only what was made: a window whose context never came has no GL to call.
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool UiPass::init(std::string* error) {
  // Both arrays are indexed by Kind, so their order must follow that enum.
  const char* names[kKinds] = {"ui", "ui text", "ui round"};
  const char* fragments[kKinds] = {kFlatFragmentShader, kTextFragmentShader, kRoundFragmentShader};
  for (int k = 0; k < kKinds; ++k) {
    programs_[k] = buildProgram(names[k], kVertexShader, fragments[k], error);
    if (!programs_[k]) return false;
    uScreen_[k] = glGetUniformLocation(programs_[k], "u_screen");
  }
  uAtlas_ = glGetUniformLocation(programs_[kText], "u_atlas");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // The vertex array records the buffer bound at the time of each glVertexAttribPointer call, so
  // buffer_ must be bound before these run. The locations match the layout numbers in the vertex
  // shader.
  auto attribute = [](GLuint loc, int size, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, pixel));
  attribute(1, 2, offsetof(Vertex, local));
  attribute(2, 2, offsetof(Vertex, uv));
  attribute(3, 4, offsetof(Vertex, color));
  attribute(4, 4, offsetof(Vertex, shape));
  glBindVertexArray(0);
  text_.init();
  return true;
}

void UiPass::layOut(vec2 screenSize) {
  lastQuads_ = 0;
  quads_.clear();
  textsDrawn_.clear();
  for (const Entry& e : canvases_) drawTree(e.canvas->object(), true, screenSize);
  if (!label_.empty()) drawGuestMarks(screenSize);
}

void UiPass::prepare(vec2 screenSize) {
  screen_ = screenSize;
  std::sort(canvases_.begin(), canvases_.end(), [](const Entry& a, const Entry& b) {
    return a.canvas->order != b.canvas->order ? a.canvas->order < b.canvas->order : a.seen < b.seen;
  });
  layOut(screenSize);
  // A text that found no room: the atlas starts over with this frame's
  // texts alone (at lower detail if need be), and the frame is laid out again.
  for (int again = 0; again < 3 && text_.missed(); ++again) {
    text_.startOver();
    layOut(screenSize);
  }
  text_.endFrame();
  vertices_.clear();
  runs_.clear();
  for (size_t i = 0; i < quads_.size(); ++i) emitVisible(i);
}

// A quad's look: everything drawQuad keeps of it, and its text's rendering.
void UiPass::describe(PictureChanges& changes) const {
  changes.beginList();
  for (const Quad& q : quads_) {
    const float look[] = {q.rect.min.x, q.rect.min.y, q.rect.max.x, q.rect.max.y, q.drawn.min.x,
                          q.drawn.min.y, q.drawn.max.x, q.drawn.max.y, q.color.r, q.color.g, q.color.b,
                          q.color.a, static_cast<float>(q.shape), static_cast<float>(q.fill), q.amount,
                          q.ringWidth};
    uint64_t h = hashBytes(look, sizeof look);
    if (q.text) {
      const long text[] = {q.text->x, q.text->y, q.text->width, q.text->height, q.text->rendering};
      h = hashBytes(text, sizeof text, h);
    }
    const PixelBox box{ivec2(glm::floor(q.drawn.min)) - 1, ivec2(glm::ceil(q.drawn.max)) + 1};
    changes.add(h, box);
  }
}

void UiPass::draw() {
  if (vertices_.empty()) return;
  const vec2 screenSize = screen_;

  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  if (vertices_.size() > capacity_) {
    capacity_ = std::max<size_t>({vertices_.size(), capacity_ * 2, 256});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                  vertices_.data());
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (int k = 0; k < kKinds; ++k) {
    glUseProgram(programs_[k]);
    glUniform2f(uScreen_[k], screenSize.x, screenSize.y);
  }
  glUseProgram(programs_[kText]);
  glUniform1i(uAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, text_.atlas());
  glBindVertexArray(vao_);
  // A text drawn at its own size has its pixels on the atlas's texels:
  // sampled nearest, the same picture for less work than filtered.
  GLint filter = -1;
  for (const Run& r : runs_) {
    const GLint wanted = r.smooth ? GL_LINEAR : GL_NEAREST;
    if (r.kind == kText && wanted != filter) {
      filter = wanted;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    glUseProgram(programs_[r.kind]);
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// At the left edge where neither the title nor the game's HUD puts
// anything: halfway up on a wide screen, and on a tall one a little lower,
// between the title's START and the buttons under it. Sized by the screen's
// shorter side, as canvases scale with it.
GuestMarks guestMarks(vec2 screen, const ScreenTraits& traits) {
  const Rect safe = traits.safeRect(screen);
  const bool tall = screen.y > screen.x;
  const float unit = std::min(screen.x, screen.y) / 720.0f;
  const float middle = screen.y * (tall ? 0.42f : 0.5f);
  const float left = std::max(16.0f * unit, safe.min.x + 8.0f * unit), width = 260.0f * unit;
  GuestMarks m;
  m.label = {vec2(left, middle - 25.0f * unit), vec2(left + width, middle + 25.0f * unit)};
  const float backHeight = std::max(60.0f * unit, traits.minTargetPixels());
  const float top = m.label.min.y - 14.0f * unit;
  m.back = {vec2(left, top - backHeight), vec2(left + std::max(width, traits.minTargetPixels()), top)};
  return m;
}

void UiPass::drawGuestMarks(vec2 screen) {
  const GuestMarks m = guestMarks(screen, traits_);
  const float unit = std::min(screen.x, screen.y) / 720.0f;
  Quad back;
  back.rect = m.label;
  back.color = Color(0.0f, 0.0f, 0.0f, 0.55f);
  drawQuad(back);
  drawText(&label_, label_, 32.0f * unit, m.label, "center", Color(1.0f, 0.25f, 0.2f, 1.0f));
  if (!backButton_) return;
  Quad button;
  button.rect = m.back;
  button.color = Color(0.1f, 0.1f, 0.12f, 0.8f);
  drawQuad(button);
  drawText(&backButton_, "BACK", 32.0f * unit, m.back, "center", Color(1.0f));
}

// An object out of play hides its whole subtree. The button state comes after the children, so
// that its overlay also covers a label placed inside the button.
void UiPass::drawTree(const Object& obj, bool isCanvasRoot, vec2 screen) {
  if (!obj.inPlay()) return;
  // A canvas inside another is drawn in its own turn.
  if (!isCanvasRoot && obj.get<Canvas>()) return;
  for (const auto& c : obj.components())
    if (c->enabled)
      if (auto* e = dynamic_cast<const UIElement*>(c.get())) drawElement(*e, screen);
  for (int i = 0; i < obj.childCount(); ++i) drawTree(*obj.child(i), false, screen);
  if (const auto* b = obj.get<UIButton>(); b && b->enabled) drawButtonState(*b, screen);
}

// A pressed button takes the dark overlay even when hovered or focused. With none of these states
// the alpha is 0 and drawQuad drops the quad.
void UiPass::drawButtonState(const UIButton& b, vec2 screen) {
  const Rect r = b.screenRect(screen);
  Quad q;
  q.rect = r;
  if (b.pressed)
    q.color = Color(0.0f, 0.0f, 0.0f, kPressedOverlay);
  else if (b.hovered || b.focused)
    q.color = Color(1.0f, 1.0f, 1.0f, kHoverOverlay);
  else
    q.color.a = 0.0f;
  drawQuad(q);
  if (!b.focused) return;
  // The frame sits just outside the button, so it reads on any face colour.
  const float w = std::max(3.0f, std::round(kFocusFrame * canvasScale(b, screen)));
  // Four strips surround the button: those below and above take the full outer width, and the side
  // ones fill only the button's height, so the corners are not drawn twice.
  const Rect o{r.min - vec2(w), r.max + vec2(w)};
  Quad f;
  f.color = kFocusColor;
  f.rect = {o.min, {o.max.x, r.min.y}};
  drawQuad(f);
  f.rect = {{o.min.x, r.max.y}, o.max};
  drawQuad(f);
  f.rect = {{o.min.x, r.min.y}, {r.min.x, r.max.y}};
  drawQuad(f);
  f.rect = {{r.max.x, r.min.y}, {o.max.x, r.max.y}};
  drawQuad(f);
}

// The first matching type wins, and an element of no listed type draws nothing. A UIButton is
// drawn as an image here; its hover and focus marks follow from drawTree.
void UiPass::drawElement(const UIElement& e, vec2 screen) {
  if (auto* stick = dynamic_cast<const VirtualJoystick*>(&e)) return drawJoystick(*stick, screen);
  if (auto* button = dynamic_cast<const VirtualButton*>(&e)) return drawButton(*button, screen);
  if (auto* image = dynamic_cast<const UIImage*>(&e)) return drawImage(*image, screen);
  if (auto* text = dynamic_cast<const UIText*>(&e))
    drawText(text, text->text, text->fontSize * canvasScale(e, screen), e.screenRect(screen),
             text->align, text->color);
}

void UiPass::drawImage(const UIImage& image, vec2 screen) {
  Quad q;
  q.rect = image.screenRect(screen);
  q.color = image.color;
  if (auto* b = dynamic_cast<const UIButton*>(&image)) {
    // This shade adds to the overlay drawn later: an opaque white face goes to 0.8 here and to 0.8
    // * 0.7 = 0.56 under the overlay.
    if (b->pressed) q.color = Color(vec3(q.color) * kPressedShade, q.color.a);
    if (!b->clickable) q.color.a *= kDisabledAlpha;
  }
  // An unknown shape name falls back to a rectangle, and an unknown fill direction to no fill.
  q.shape = image.shape == "circle" ? kCircle : image.shape == "ring" ? kRing : kRect;
  const std::string& m = image.fillDirection;
  q.fill = m == "horizontal" ? kHorizontal : m == "vertical" ? kVertical : m == "radial" ? kRadial : kNoFill;
  q.amount = std::clamp(image.fill, 0.0f, 1.0f);
  q.ringWidth = std::clamp(image.ringWidth, 0.0f, 1.0f);
  drawQuad(q);
}

// A dark rim round an on-screen control, so that a pale one still reads
// on sand or snow.
void UiPass::drawRim(const Rect& r) {
  const float w = std::max(2.0f, 0.04f * std::min(r.size().x, r.size().y));
  Quad rim;
  rim.rect = {r.min - vec2(w), r.max + vec2(w)};
  rim.shape = kRing;
  // Ring width is a share of the outer radius. For a 100 pixel control w is 4, the outer radius 54
  // and the share 4 / 54, so the hole has radius 50 and meets the control's edge.
  rim.ringWidth = w / (0.5f * std::min(rim.rect.size().x, rim.rect.size().y));
  rim.color = kRimColor;
  drawQuad(rim);
}

void UiPass::drawJoystick(const VirtualJoystick& stick, vec2 screen) {
  const Rect r = stick.screenRect(screen);
  const float radius = 0.5f * std::min(r.size().x, r.size().y);
  drawRim(r);
  Quad base;
  base.rect = r;
  base.color = stick.color;
  base.shape = kCircle;
  drawQuad(base);
  const float knob = radius * kKnobFraction;
  const vec2 v = glm::clamp(stick.value, vec2(-1.0f), vec2(1.0f));
  // The knob travels by the radius less its own, so a full push along one axis brings it just to
  // the rim: radius 100 gives a knob of 40 and a travel of 60.
  const vec2 centre = r.center() + v * (radius - knob);
  Quad top = base;
  top.rect = {centre - vec2(knob), centre + vec2(knob)};
  top.color = boosted(stick.color, kHeldBoost);
  drawQuad(top);
}

void UiPass::drawButton(const VirtualButton& button, vec2 screen) {
  Quad q;
  q.rect = button.screenRect(screen);
  q.shape = kCircle;
  q.color = button.held ? boosted(button.color, kHeldBoost) : button.color;
  drawRim(q.rect);
  drawQuad(q);
  // The label keeps inside the round face, dark on a pale face and light
  // on a dark one.
  const float size = std::min(q.rect.size().x, q.rect.size().y) * kLabelFraction;
  // Takes a tenth of the size off each side, leaving 80 of 100 pixels for the label.
  const vec2 inset = q.rect.size() * (0.5f * (1.0f - kLabelWidth));
  const Rect box{q.rect.min + inset, q.rect.max - inset};
  // Estimates how bright the translucent face looks over a backdrop assumed to be 0.6 bright.
  // White at alpha 0.3 gives 0.3 + 0.42 = 0.72, which is pale and gets dark ink; black gives 0.42
  // and gets light ink. It reads button.color rather than the boosted colour, so the ink does not
  // flip while the button is held.
  const float light = glm::dot(vec3(button.color), vec3(0.3f, 0.59f, 0.11f));
  const bool pale = light * button.color.a + (1.0f - button.color.a) * 0.6f > 0.55f;
  const Color ink = pale ? Color(0.1f, 0.1f, 0.12f, 0.9f) : Color(1.0f, 1.0f, 1.0f, 0.95f);
  drawText(&button, button.label, size, box, "center", ink);
}

void UiPass::drawText(const void* owner, const std::string& text, float pixelSize, const Rect& rect,
                      std::string_view align, Color color) {
  const TextAlign how = align == "left"    ? TextAlign::Left
                        : align == "right" ? TextAlign::Right
                                           : TextAlign::Center;
  const vec2 box = glm::max(rect.size(), vec2(0.0f));
  const TextImage* t = text_.get(owner, text, static_cast<int>(std::lround(pixelSize)), how, box);
  if (!t) return;
  const vec2 size = t->drawn;
  float x = rect.center().x - size.x * 0.5f;
  if (how == TextAlign::Left) x = rect.min.x;
  if (how == TextAlign::Right) x = rect.max.x - size.x;
  const vec2 origin(std::round(x), std::round(rect.center().y - size.y * 0.5f));
  Quad q;
  q.rect = {origin, origin + size};
  q.color = color;
  q.shape = kTexture;
  q.text = t;
  drawQuad(q);
  textsDrawn_.push_back({text, q.rect, t->pixelSize, t->lines});
}

void UiPass::drawQuad(const Quad& quad) {
  Quad q = quad;
  const vec2 size = q.rect.size();
  if (size.x <= 0.0f || size.y <= 0.0f || q.color.a <= 0.0f) return;
  if (q.fill == kRadial && q.amount <= 0.0f) return;
  // A straight fill keeps the part of the quad below its amount.
  q.drawn = q.rect;
  const vec2 whole = glm::max(size, vec2(1.0f));
  if (q.fill == kHorizontal) q.drawn.max.x = std::min(q.drawn.max.x, q.rect.min.x + q.amount * whole.x);
  if (q.fill == kVertical) q.drawn.max.y = std::min(q.drawn.max.y, q.rect.min.y + q.amount * whole.y);
  if (q.drawn.max.x <= q.drawn.min.x || q.drawn.max.y <= q.drawn.min.y) return;
  quads_.push_back(q);
}

// An opaque flat rectangle hides whatever was drawn under it.
bool UiPass::hides(const Quad& q) { return q.shape == kRect && q.color.a >= 1.0f; }

// What a later opaque rectangle covers of quad `i` never shows (a panel under
// its buttons' faces, a button's rim under its face): it is cut away, and
// the rest drawn as up to four rectangles round each cover. The pieces meet
// the cover on its own edges, so every pixel is drawn as before or hidden.
void UiPass::emitVisible(size_t i) {
  constexpr size_t kMaxPieces = 32;  // past this, the rest is drawn uncut
  pieces_.assign(1, quads_[i].drawn);
  for (size_t j = i + 1; j < quads_.size() && !pieces_.empty() && pieces_.size() <= kMaxPieces; ++j) {
    if (!hides(quads_[j])) continue;
    const Rect c = quads_[j].drawn;
    cut_.clear();
    for (const Rect& p : pieces_) {
      const Rect o{glm::max(p.min, c.min), glm::min(p.max, c.max)};
      if (o.min.x >= o.max.x || o.min.y >= o.max.y) {
        cut_.push_back(p);
        continue;
      }
      if (p.min.y < o.min.y) cut_.push_back({p.min, {p.max.x, o.min.y}});
      if (o.max.y < p.max.y) cut_.push_back({{p.min.x, o.max.y}, p.max});
      if (p.min.x < o.min.x) cut_.push_back({{p.min.x, o.min.y}, {o.min.x, o.max.y}});
      if (o.max.x < p.max.x) cut_.push_back({{o.max.x, o.min.y}, {p.max.x, o.max.y}});
    }
    pieces_.swap(cut_);
  }
  for (const Rect& r : pieces_) emit(quads_[i], r);
}

void UiPass::emit(const Quad& q, const Rect& drawn) {
  const vec2 size = q.rect.size();
  const Kind kind = q.shape == kTexture ? kText : q.shape == kRect ? kFlat : kRound;
  const vec4 shape(size, q.shape == kRing ? q.ringWidth : kNoRing,
                   q.fill == kRadial ? q.amount : kNoRadialFill);
  auto vertex = [&](vec2 pixel) {
    const vec2 local = pixel - q.rect.min;
    vec2 uv(0.0f);
    if (q.text) {
      // Atlas rows run top-down; the quad's y runs up.
      const float n = static_cast<float>(TextCache::kAtlasSize);
      const vec2 texel = vec2(static_cast<float>(q.text->width), static_cast<float>(q.text->height)) / size;
      uv = vec2((static_cast<float>(q.text->x) + local.x * texel.x) / n,
                (static_cast<float>(q.text->y) + (size.y - local.y) * texel.y) / n);
    }
    return Vertex{pixel, local, uv, q.color, shape};
  };
  const Vertex a = vertex(drawn.min), b = vertex({drawn.max.x, drawn.min.y}),
               c = vertex(drawn.max), d = vertex({drawn.min.x, drawn.max.y});
  const bool smooth = q.text && (q.text->drawn.x != static_cast<float>(q.text->width) ||
                                 q.text->drawn.y != static_cast<float>(q.text->height));
  if (runs_.empty() || runs_.back().kind != kind || runs_.back().smooth != smooth)
    runs_.push_back({kind, static_cast<GLint>(vertices_.size()), 0, smooth});
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  runs_.back().count += 6;
  ++lastQuads_;
}

}  // namespace rs
