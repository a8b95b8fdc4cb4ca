// Low-poly meshes built from the primitives that templates name.
//
// Every mesh is built once per shape and segment count at unit extents
// (1 along x, y and z, centred on the origin; cylinders, cones and capsules
// stand along y; a plane lies in x-z) and scaled by the renderer's size when
// drawn. Triangles wind counter-clockwise seen from outside; a plane has a
// face on each side. For drawing, flatFaces() gives every triangle vertices of
// its own carrying the face's normal, so that lighting is worked out once a
// vertex and held flat over the face.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace rs {

enum class Primitive { Box, Cylinder, Cone, Sphere, Capsule, Plane };

// False for a name that is not a primitive.
bool primitiveFromName(std::string_view name, Primitive* out);

inline constexpr int kMinSegments = 3;
inline constexpr int kMaxSegments = 64;
int clampSegments(int segments);

struct MeshData {
  std::vector<vec3> positions;
  std::vector<uint32_t> indices;  // three per triangle
};

struct FaceVertex {
  vec3 position;
  vec3 normal;  // the face's, of unit length (zero for a degenerate face)
};

// Three vertices a triangle, in the mesh's order and winding.
std::vector<FaceVertex> flatFaces(const MeshData& mesh);

// `capsuleHeight` is the capsule's total height over its diameter (>= 1);
// other shapes ignore it.
MeshData buildPrimitive(Primitive shape, int segments, float capsuleHeight = 1.0f);

}  // namespace rs
