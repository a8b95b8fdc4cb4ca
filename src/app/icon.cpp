#include "app/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {
namespace {

constexpr float kCanvas = 256;  // the art is drawn on a 256 x 256 canvas, y down
constexpr float kPi = 3.14159265358979f;

struct Point {
  float x, y;
};

struct Color {
  float r, g, b, a;
};

// A filled polygon (nonzero winding). The first shape is the tile: it is
// drawn as it is and clips every shape after it.
struct Shape {
  // The last point is not a repeat of the first: coverage() and pathData() close the outline
  // themselves.
  std::vector<Point> points;
  Color color;
};

// The player helicopter's and the landscape's own colours.
constexpr Color kMeadow{0.58f, 0.84f, 0.38f, 1};
constexpr Color kSand{0.98f, 0.94f, 0.70f, 1};
constexpr Color kRiver{0.33f, 0.71f, 0.98f, 1};
constexpr Color kTree{0.13f, 0.50f, 0.22f, 1};
constexpr Color kShadow{0.05f, 0.15f, 0.05f, 0.30f};
constexpr Color kBody{0.15f, 0.42f, 0.85f, 1};
constexpr Color kStripe{0.92f, 0.94f, 0.96f, 1};
constexpr Color kCockpit{0.45f, 0.85f, 1.0f, 1};
constexpr Color kDark{0.16f, 0.17f, 0.19f, 1};
constexpr Color kGrey{0.45f, 0.47f, 0.50f, 1};
constexpr Color kTip{1.0f, 0.78f, 0.10f, 1};
constexpr Color kRotorDisc{1, 1, 1, 0.16f};

std::vector<Point> ellipse(float cx, float cy, float rx, float ry, int segments = 48) {
  std::vector<Point> p;
  for (int i = 0; i < segments; ++i) {
    float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return p;
}

// A w x h rectangle centred on (cx, cy), turned by degrees clockwise.
std::vector<Point> box(float cx, float cy, float w, float h, float degrees = 0) {
  // With y down a positive angle turns clockwise: at 90 degrees the right end of the box moves to
  // the bottom.
  float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  std::vector<Point> p;
  for (auto [u, v] : {Point{-w / 2, -h / 2}, Point{w / 2, -h / 2}, Point{w / 2, h / 2}, Point{-w / 2, h / 2}})
    p.push_back({cx + u * c - v * s, cy + u * s + v * c});
  return p;
}

std::vector<Point> roundedSquare(float x0, float x1, float radius) {
  std::vector<Point> p;
  const Point corners[] = {{x1 - radius, x0 + radius}, {x1 - radius, x1 - radius},
                           {x0 + radius, x1 - radius}, {x0 + radius, x0 + radius}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= 12; ++i) {
      // Corner c sweeps from (c - 1) * 90 to c * 90 degrees, starting at the top right. The
      // straight sides come from joining one arc's last point to the next arc's first.
      float t = (static_cast<float>(c) - 1 + static_cast<float>(i) / 12) * kPi / 2;
      p.push_back({corners[c].x + radius * std::cos(t), corners[c].y + radius * std::sin(t)});
    }
  }
  return p;
}

// A band of the given width along the line through a and b, long enough to
// cross the whole tile.
std::vector<Point> band(Point a, Point b, float width) {
  // a and b must differ, or the division by len fails. The band is cut square at both points, so
  // they have to lie outside the tile, as the river's x of -20 and 276 do.
  float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

std::vector<Point> tree(float cx, float cy, float r) {
  return {{cx, cy - r}, {cx + r * 0.8f, cy + r * 0.7f}, {cx - r * 0.8f, cy + r * 0.7f}};
}

std::vector<Point> moved(std::vector<Point> p, float dx, float dy) {
  for (auto& q : p) q = {q.x + dx, q.y + dy};
  return p;
}

// The helicopter's hull (boom, fin and body), nose up, hub at (128, 112).
std::vector<std::vector<Point>> hull() {
  // art() repeats these three shapes with the same numbers for the body, so a change here must be
  // made there too or the shadow no longer matches.
  return {box(128, 178, 16, 96), box(128, 222, 50, 12), ellipse(128, 112, 36, 56)};
}

// The maskable icon's helicopter fits the circle a launcher may cut out of
// it (radius 0.4 of the icon): rotor tips included, 0.75 of its size.
constexpr float kMaskableScale = 0.75f;

std::vector<Shape> art(IconShape shape) {
  const bool maskable = shape == IconShape::Maskable;
  // The helicopter and its shadow, smaller about the middle on a maskable icon.
  auto heli = [&](std::vector<Point> p) {
    if (maskable)
      for (auto& q : p) q = {kCanvas / 2 + (q.x - kCanvas / 2) * kMaskableScale, kCanvas / 2 + (q.y - kCanvas / 2) * kMaskableScale};
    return p;
  };
  std::vector<Shape> s;
  // The tile: rounded, or the whole square for a launcher to cut its own shape from.
  s.push_back({maskable ? box(kCanvas / 2, kCanvas / 2, kCanvas, kCanvas) : roundedSquare(8, 248, 44), kMeadow});
  const Point riverFrom{-20, 214}, riverTo{276, 96};
  s.push_back({band(riverFrom, riverTo, 74), kSand});
  s.push_back({band(riverFrom, riverTo, 54), kRiver});
  s.push_back({tree(46, 50, 24), kTree});
  s.push_back({tree(214, 206, 22), kTree});
  s.push_back({tree(220, 46, 16), kTree});
  for (auto& part : hull()) s.push_back({heli(moved(part, 12, 14)), kShadow});
  s.push_back({heli(box(86, 118, 8, 86)), kDark});  // skids
  s.push_back({heli(box(170, 118, 8, 86)), kDark});
  s.push_back({heli(box(128, 178, 16, 96)), kBody});
  s.push_back({heli(box(128, 222, 50, 12)), kBody});
  s.push_back({heli(box(149, 222, 8, 12)), kTip});
  s.push_back({heli(box(107, 222, 8, 12)), kTip});
  s.push_back({heli(ellipse(128, 112, 36, 56)), kBody});
  s.push_back({heli(box(128, 130, 72, 12)), kStripe});
  s.push_back({heli(ellipse(128, 84, 25, 24)), kCockpit});
  s.push_back({heli(ellipse(128, 112, 104, 104, 64)), kRotorDisc});
  s.push_back({heli(box(128, 112, 226, 14, 28)), kDark});
  s.push_back({heli(box(128, 112, 226, 14, 118)), kDark});
  s.push_back({heli(ellipse(128, 112, 11, 11, 24)), kGrey});
  return s;
}

constexpr int kSubRows = 16;  // vertical samples a pixel; horizontal coverage is exact

// Coverage of each pixel by a polygon, 0..1: scanlines at sub-pixel rows,
// spans of nonzero winding added with their exact fractional ends.
std::vector<float> coverage(const std::vector<Point>& poly, int size, float scale) {
  std::vector<float> cov(static_cast<size_t>(size) * size, 0.0f);
  struct Crossing {
    float x;
    int dir;
  };
  std::vector<Crossing> xs;
  for (int row = 0; row < size * kSubRows; ++row) {
    // Samples lie in the middle of each sub-row, the first at y = 0.03125.
    float y = (static_cast<float>(row) + 0.5f) / kSubRows;
    xs.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      Point a = poly[i], b = poly[(i + 1) % poly.size()];
      float ay = a.y * scale, by = b.y * scale;
      // Keeps edges with just one end above the scanline. Horizontal edges drop out, so the
      // division below cannot be by zero, and a corner lying on the scanline is not counted twice
      // where the outline passes through it.
      if ((ay <= y) == (by <= y)) continue;
      float t = (y - ay) / (by - ay);
      xs.push_back({(a.x + t * (b.x - a.x)) * scale, by > ay ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    float* line = &cov[static_cast<size_t>(row / kSubRows) * size];
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += xs[i].dir;
      // The span from crossing i to the next is inside while the winding is nonzero. After the
      // last crossing of a closed outline it is back to zero, so no span starts there.
      if (winding == 0) continue;
      // Parts beyond the canvas shrink to zero width here, so shapes may overhang it sideways.
      float x0 = std::clamp(xs[i].x, 0.0f, static_cast<float>(size));
      float x1 = std::clamp(xs[i + 1].x, 0.0f, static_cast<float>(size));
      for (int px = static_cast<int>(x0); px < size && static_cast<float>(px) < x1; ++px) {
        // A span from 2.25 to 4.5 adds 0.75, 1 and 0.5 sixteenths to pixels 2, 3 and 4.
        float in = std::min(x1, static_cast<float>(px + 1)) - std::max(x0, static_cast<float>(px));
        line[px] += in / kSubRows;
      }
    }
  }
  return cov;
}

// Clamped first, as a value above 255 would wrap in the cast.
uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Alpha is left out; iconSvg() writes it as fill-opacity.
std::string hex(const Color& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// No fill rule is written: SVG's default is nonzero, the same as in coverage().
std::string pathData(const std::vector<Point>& poly) {
  std::string d;
  char buf[48];
  for (size_t i = 0; i < poly.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%s%.2f %.2f", i == 0 ? "M" : " L", poly[i].x, poly[i].y);
    d += buf;
  }
  return d + " Z";
}

}  // namespace

std::vector<uint8_t> drawIcon(int size, IconShape shape) {
  if (size <= 0) return {};
  const float scale = static_cast<float>(size) / kCanvas;
  const auto shapes = art(shape);
  const size_t pixels = static_cast<size_t>(size) * size;
  std::vector<float> out(pixels * 4, 0.0f);  // premultiplied RGBA
  const std::vector<float> clip = coverage(shapes[0].points, size, scale);
  for (size_t s = 0; s < shapes.size(); ++s) {
    const Color& c = shapes[s].color;
    const std::vector<float> cov = s == 0 ? clip : coverage(shapes[s].points, size, scale);
    for (size_t i = 0; i < pixels; ++i) {
      float a = c.a * std::min(cov[i], 1.0f) * (s == 0 ? 1.0f : std::min(clip[i], 1.0f));
      float* p = &out[i * 4];
      p[0] = c.r * a + p[0] * (1 - a);
      p[1] = c.g * a + p[1] * (1 - a);
      p[2] = c.b * a + p[2] * (1 - a);
      p[3] = a + p[3] * (1 - a);
    }
  }
  std::vector<uint8_t> rgba(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    const float* p = &out[i * 4];
    float a = p[3];
    for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = byte(a > 0 ? p[k] / a : 0);
    rgba[i * 4 + 3] = byte(a);
  }
  return rgba;
}

std::string iconSvg() {
  const auto shapes = art(IconShape::Rounded);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      "<defs><clipPath id=\"tile\"><path d=\"" + pathData(shapes[0].points) + "\"/></clipPath></defs>\n"
      "<path fill=\"" + hex(shapes[0].color) + "\" d=\"" + pathData(shapes[0].points) + "\"/>\n"
      "<g clip-path=\"url(#tile)\">\n";
  char opacity[32];
  for (size_t s = 1; s < shapes.size(); ++s) {
    const Color& c = shapes[s].color;
    std::snprintf(opacity, sizeof opacity, " fill-opacity=\"%.2f\"", c.a);
    svg += "<path fill=\"" + hex(c) + "\"" + (c.a < 1 ? opacity : "") + " d=\"" + pathData(shapes[s].points) + "\"/>\n";
  }
  return svg + "</g>\n</svg>\n";
}

}  // namespace app
