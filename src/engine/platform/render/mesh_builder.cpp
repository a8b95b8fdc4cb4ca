#include "engine/platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace rs {

bool primitiveFromName(std::string_view name, Primitive* out) {
  static const struct {
    const char* name;
    Primitive shape;
  } kNames[] = {{"box", Primitive::Box},         {"cylinder", Primitive::Cylinder},
                {"cone", Primitive::Cone},       {"sphere", Primitive::Sphere},
                {"capsule", Primitive::Capsule}, {"plane", Primitive::Plane}};
  for (const auto& n : kNames)
    if (name == n.name) {
      *out = n.shape;
      return true;
    }
  return false;
}

int clampSegments(int segments) { return std::clamp(segments, kMinSegments, kMaxSegments); }

namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Builder {
  MeshData mesh;
  uint32_t add(vec3 p) {
    mesh.positions.push_back(p);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d counter-clockwise
    tri(a, b, c);
    tri(a, c, d);
  }
};

// A ring of `n` points of radius r at height y, counter-clockwise seen from
// above (+y).
uint32_t ring(Builder& b, int n, float r, float y) {
  const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
  for (int i = 0; i < n; ++i) {
    const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
    b.add({r * std::cos(a), y, -r * std::sin(a)});
  }
  return first;
}

// Side quads between two rings (lower first), winding outwards.
void stitch(Builder& b, int n, uint32_t lower, uint32_t upper) {
  for (int i = 0; i < n; ++i) {
    const uint32_t j = static_cast<uint32_t>((i + 1) % n), k = static_cast<uint32_t>(i);
    b.quad(lower + k, lower + j, upper + j, upper + k);
  }
}

// A fan from `centre` to a ring; `up` selects the winding for a face seen from +y.
void fan(Builder& b, int n, uint32_t centre, uint32_t first, bool up) {
  for (int i = 0; i < n; ++i) {
    const uint32_t k = first + static_cast<uint32_t>(i);
    const uint32_t j = first + static_cast<uint32_t>((i + 1) % n);
    if (up)
      b.tri(centre, k, j);
    else
      b.tri(centre, j, k);
  }
}

MeshData box() {
  Builder b;
  for (int i = 0; i < 8; ++i)
    b.add({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  b.quad(0, 4, 6, 2);  // -x
  b.quad(1, 3, 7, 5);  // +x
  b.quad(0, 1, 5, 4);  // -y
  b.quad(2, 6, 7, 3);  // +y
  b.quad(0, 2, 3, 1);  // -z
  b.quad(4, 5, 7, 6);  // +z
  return std::move(b.mesh);
}

MeshData plane() {
  Builder b;
  const uint32_t a = b.add({-0.5f, 0, -0.5f}), c = b.add({0.5f, 0, -0.5f});
  const uint32_t d = b.add({0.5f, 0, 0.5f}), e = b.add({-0.5f, 0, 0.5f});
  b.quad(a, e, d, c);  // facing +y
  b.quad(a, c, d, e);  // and -y: a plane is seen from both sides
  return std::move(b.mesh);
}

MeshData cylinder(int n) {
  Builder b;
  const uint32_t lower = ring(b, n, 0.5f, -0.5f), upper = ring(b, n, 0.5f, 0.5f);
  stitch(b, n, lower, upper);
  fan(b, n, b.add({0, -0.5f, 0}), lower, false);
  fan(b, n, b.add({0, 0.5f, 0}), upper, true);
  return std::move(b.mesh);
}

MeshData cone(int n) {
  Builder b;
  const uint32_t base = ring(b, n, 0.5f, -0.5f);
  fan(b, n, b.add({0, 0.5f, 0}), base, true);
  fan(b, n, b.add({0, -0.5f, 0}), base, false);
  return std::move(b.mesh);
}

// A sphere of radius 0.5 whose upper half is lifted by `stretch` and lower
// half lowered by it: a capsule, or a plain sphere with 0. The band count is
// even, so the equator is a ring, doubled in a capsule for its straight part.
MeshData roundShape(int n, float stretch) {
  Builder b;
  const int bands = std::max(2, (n / 2 + 1) / 2 * 2);
  std::vector<uint32_t> rings;
  for (int i = 1; i < bands; ++i) {
    const float lat = kTwoPi * 0.5f * (static_cast<float>(i) / static_cast<float>(bands) - 0.5f);
    const float y = 0.5f * std::sin(lat), r = 0.5f * std::cos(lat);
    if (2 * i == bands) {
      rings.push_back(ring(b, n, r, -stretch));
      if (stretch > 0) rings.push_back(ring(b, n, r, stretch));
    } else {
      rings.push_back(ring(b, n, r, y < 0 ? y - stretch : y + stretch));
    }
  }
  fan(b, n, b.add({0, -0.5f - stretch, 0}), rings.front(), false);
  for (size_t i = 0; i + 1 < rings.size(); ++i) stitch(b, n, rings[i], rings[i + 1]);
  fan(b, n, b.add({0, 0.5f + stretch, 0}), rings.back(), true);
  return std::move(b.mesh);
}

}  // namespace

MeshData buildPrimitive(Primitive shape, int segments, float capsuleHeight) {
  const int n = clampSegments(segments);
  switch (shape) {
    case Primitive::Box: return box();
    case Primitive::Plane: return plane();
    case Primitive::Cylinder: return cylinder(n);
    case Primitive::Cone: return cone(n);
    case Primitive::Sphere: return roundShape(n, 0.0f);
    case Primitive::Capsule: {
      // Total height capsuleHeight in units of the diameter (1 here).
      const float stretch = 0.5f * (std::max(capsuleHeight, 1.0f) - 1.0f);
      return roundShape(n, stretch);
    }
  }
  return box();
}

std::vector<FaceVertex> flatFaces(const MeshData& mesh) {
  std::vector<FaceVertex> out;
  out.reserve(mesh.indices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
               c = mesh.positions[mesh.indices[i + 2]];
    vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : vec3(0.0f);
    out.insert(out.end(), {{a, n}, {b, n}, {c, n}});
  }
  return out;
}

}  // namespace rs
