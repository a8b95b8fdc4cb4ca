#include "engine/platform/render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/log.h"
#include "engine/objects/object.h"
#include "engine/platform/render/shader.h"

namespace rs {

namespace {

// Lighting is worked out per vertex and held flat over each face (every
// face's vertices carry its normal, and the colour is a flat varying), so
// the fragment shader does little more than mix in the fog. The normal goes
// to the world by the cofactors of the model matrix (right under any scale,
// mirrored too) and is turned towards the camera.
//
// Fog, in four programs: an instance wholly before or beyond the fog band has
// the same fog all over, worked out per vertex into the flat colour
// (FOG_FLAT); one whose part in view lies before the band has none there
// (FOG_NONE: a large ground tile that reaches into the band only outside the
// view); the distance is linear over a face only approximately, so
// instances large enough to show it across the band have it measured per
// fragment (FOG_PER_FRAGMENT); the others take the fog from their vertices,
// unclamped, and clamp it per fragment.
//
// While the ground is left to the clear colour, everything is clipped at
// its plane (CLIP_TO_GROUND), as the ground's depth would have hidden it.
const char* kVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 6) in vec3 a_normal;
layout(location = 1) in mat4 a_model;
layout(location = 5) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_eye;
uniform vec3 u_eyeForward;
uniform int u_ortho;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec2 u_fogRange;
uniform vec3 u_fogColor;
uniform int u_unlit;
#if defined(CLIP_TO_GROUND)
uniform vec4 u_groundPlane;
#endif
flat out vec4 v_color;
#if defined(FOG_PER_FRAGMENT)
out vec3 v_rel;
#elif !defined(FOG_FLAT) && !defined(FOG_NONE)
out float v_fog;
#endif
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  vec3 rel = world.xyz - u_eye;
  vec3 towards = u_ortho == 1 ? u_eyeForward : rel;
  vec3 rgb = a_color.rgb;
  if (u_unlit == 0) {
    mat3 m = mat3(a_model);
    vec3 n = cross(m[1], m[2]) * a_normal.x + cross(m[2], m[0]) * a_normal.y +
             cross(m[0], m[1]) * a_normal.z;
    n = dot(n, n) > 1e-20 ? normalize(n) : -normalize(towards);
    if (dot(n, towards) > 0.0) n = -n;
    rgb *= u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0);
  }
#if defined(FOG_PER_FRAGMENT)
  v_rel = rel;
#elif !defined(FOG_NONE)
  float dist = u_ortho == 1 ? dot(rel, u_eyeForward) : length(rel);
  float fog = (dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001);
#if defined(FOG_FLAT)
  rgb = mix(rgb, u_fogColor, clamp(fog, 0.0, 1.0));
#else
  v_fog = fog;
#endif
#endif
  v_color = vec4(rgb, a_color.a);
  gl_Position = u_viewProj * world;
#if defined(CLIP_TO_GROUND)
  gl_ClipDistance[0] = dot(world, u_groundPlane);
#endif
}
)";

const char* kFragmentShader = R"(
flat in vec4 v_color;
uniform vec3 u_fogColor;
#if defined(FOG_FLAT) || defined(FOG_NONE)
#elif defined(FOG_PER_FRAGMENT)
in vec3 v_rel;
uniform vec3 u_eyeForward;
uniform int u_ortho;
uniform vec2 u_fogRange;
#else
in float v_fog;
#endif
out vec4 o_color;
void main() {
#if defined(FOG_FLAT) || defined(FOG_NONE)
  o_color = v_color;
#else
#if defined(FOG_PER_FRAGMENT)
  float dist = u_ortho == 1 ? dot(v_rel, u_eyeForward) : length(v_rel);
  float fog = clamp((dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
#else
  float fog = clamp(v_fog, 0.0, 1.0);
#endif
  o_color = vec4(mix(v_color.rgb, u_fogColor, fog), v_color.a);
#endif
}
)";

// Where nothing was drawn: the camera's background, a quad on the far plane
// drawn after the solid parts, so the depth test keeps it to the pixels they
// left uncovered (and the colour buffer needs no clearing).
const char* kBackgroundVertexShader = R"(
layout(location = 0) in vec2 a_corner;
void main() { gl_Position = vec4(a_corner, 1.0, 1.0); }
)";

const char* kBackgroundFragmentShader = R"(
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; }
)";

const char* kLineVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* kLineFragmentShader = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Clip distances are core in desktop GL 3.3; OpenGL ES has them by extension.
constexpr const char* kClipExtension = "GL_EXT_clip_cull_distance";
constexpr GLenum kClipDistance0 = 0x3000;  // GL_CLIP_DISTANCE0, _EXT on OpenGL ES
constexpr int kPositionAttrib = 0, kModelAttrib = 1, kColorAttrib = 5, kNormalAttrib = 6;
constexpr float kOpaqueAlpha = 0.999f;
// How far the distance, taken linearly over a face, may be off the true one,
// as a share of the fog band, before the fog is worked out per fragment.
constexpr float kFogError = 0.01f;
constexpr int kCapsuleSteps = 8;  // capsule height ratios are kept in eighths
constexpr int kMaxCapsuleEighths = 16 * kCapsuleSteps;

void warnUnknownMesh(const std::string& name) {
  static std::set<std::string> warned;
  if (warned.insert(name).second)
    log::warning("mesh \"" + name + "\" is not a primitive (box, cylinder, cone, sphere, capsule, plane); drawn as a box");
}

}  // namespace

ScenePass::~ScenePass() {
  auto freeMesh = [](Mesh& m) {
    for (auto& kind : m.batches)
      for (Batch& b : kind) {
        if (b.vao) glDeleteVertexArrays(1, &b.vao);
        if (b.buffer) glDeleteBuffers(1, &b.buffer);
      }
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
  };
  for (auto& [key, mesh] : meshes_) freeMesh(*mesh);
  if (particles_) freeMesh(*particles_);
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  for (GLuint p : {lineProgram_, backgroundProgram_})
    if (p) glDeleteProgram(p);
  // Only what was made: a window whose context never came has no GL to call.
  for (GLuint* vao : {&lineVao_, &backgroundVao_})
    if (*vao) glDeleteVertexArrays(1, vao);
  for (GLuint* buffer : {&lineBuffer_, &backgroundBuffer_})
    if (*buffer) glDeleteBuffers(1, buffer);
  if (backgroundQuery_) glDeleteQueries(1, &backgroundQuery_);
}

bool ScenePass::Program::build(const char* name, Fog fog, bool clip, std::string* error) {
  const std::string define = fog == kFogFlat          ? "#define FOG_FLAT\n"
                             : fog == kFogNone        ? "#define FOG_NONE\n"
                             : fog == kFogPerFragment ? "#define FOG_PER_FRAGMENT\n"
                                                      : "";
  const std::string vertex = (clip ? "#define CLIP_TO_GROUND\n" : "") + define + kVertexShader;
  id = buildProgram(name, vertex.c_str(), (define + kFragmentShader).c_str(), error,
                    clip ? kClipExtension : nullptr);
  if (!id) return false;
  groundPlane = glGetUniformLocation(id, "u_groundPlane");
  viewProj = glGetUniformLocation(id, "u_viewProj");
  eye = glGetUniformLocation(id, "u_eye");
  eyeForward = glGetUniformLocation(id, "u_eyeForward");
  ortho = glGetUniformLocation(id, "u_ortho");
  lightDir = glGetUniformLocation(id, "u_lightDir");
  lightColor = glGetUniformLocation(id, "u_lightColor");
  ambient = glGetUniformLocation(id, "u_ambient");
  fogColor = glGetUniformLocation(id, "u_fogColor");
  fogRange = glGetUniformLocation(id, "u_fogRange");
  unlit = glGetUniformLocation(id, "u_unlit");
  return true;
}

bool ScenePass::init(std::string* error) {
  canClip_ = epoxy_is_desktop_gl() || epoxy_has_gl_extension(kClipExtension);
  if (!programs_[kFogFlat].build("scene, flat fog", kFogFlat, canClip_, error) ||
      !programs_[kFogPerVertex].build("scene", kFogPerVertex, canClip_, error) ||
      !programs_[kFogPerFragment].build("scene, fog per fragment", kFogPerFragment, canClip_, error) ||
      !programs_[kFogNone].build("scene, no fog", kFogNone, canClip_, error))
    return false;
  particles_ = makeMesh(buildPrimitive(Primitive::Box, 0));

  backgroundProgram_ = buildProgram("background", kBackgroundVertexShader, kBackgroundFragmentShader, error);
  if (!backgroundProgram_) return false;
  uBackgroundColor_ = glGetUniformLocation(backgroundProgram_, "u_color");
  glGenQueries(1, &backgroundQuery_);
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &backgroundVao_);
  glBindVertexArray(backgroundVao_);
  glGenBuffers(1, &backgroundBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, backgroundBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  lineProgram_ = buildProgram("debug lines", kLineVertexShader, kLineFragmentShader, error);
  if (!lineProgram_) return false;
  uLineViewProj_ = glGetUniformLocation(lineProgram_, "u_viewProj");
  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        reinterpret_cast<const void*>(offsetof(LineVertex, color)));
  glBindVertexArray(0);
  return true;
}

std::unique_ptr<ScenePass::Mesh> ScenePass::makeMesh(const MeshData& data) {
  auto mesh = std::make_unique<Mesh>();
  const std::vector<FaceVertex> faces = flatFaces(data);
  glGenBuffers(1, &mesh->vertices);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(faces.size() * sizeof(FaceVertex)),
               faces.data(), GL_STATIC_DRAW);
  mesh->vertexCount = static_cast<GLsizei>(faces.size());
  return mesh;
}

void ScenePass::makeBatch(const Mesh& mesh, Batch& batch) {
  glGenVertexArrays(1, &batch.vao);
  glBindVertexArray(batch.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glEnableVertexAttribArray(kPositionAttrib);
  glVertexAttribPointer(kPositionAttrib, 3, GL_FLOAT, GL_FALSE, sizeof(FaceVertex),
                        reinterpret_cast<const void*>(offsetof(FaceVertex, position)));
  glEnableVertexAttribArray(kNormalAttrib);
  glVertexAttribPointer(kNormalAttrib, 3, GL_FLOAT, GL_FALSE, sizeof(FaceVertex),
                        reinterpret_cast<const void*>(offsetof(FaceVertex, normal)));
  glGenBuffers(1, &batch.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
  for (int column = 0; column < 4; ++column) {
    const GLuint loc = static_cast<GLuint>(kModelAttrib + column);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(offsetof(Instance, model) + column * sizeof(vec4)));
    glVertexAttribDivisor(loc, 1);
  }
  glEnableVertexAttribArray(kColorAttrib);
  glVertexAttribPointer(kColorAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<const void*>(offsetof(Instance, color)));
  glVertexAttribDivisor(kColorAttrib, 1);
  glBindVertexArray(0);
}

ScenePass::Mesh& ScenePass::meshFor(Primitive shape, int segments, int capsuleEighths) {
  const MeshKey key{static_cast<int>(shape), segments, capsuleEighths};
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return *it->second;
  const float height = static_cast<float>(capsuleEighths) / kCapsuleSteps;
  auto made = makeMesh(buildPrimitive(shape, segments, height));
  Mesh& mesh = *made;
  meshes_.emplace(key, std::move(made));
  order_.push_back(&mesh);
  return mesh;
}

void ScenePass::begin(const Camera* camera, float aspect, const Environment& env) {
  auto clear = [](Mesh& m) {
    for (auto& kind : m.batches)
      for (Batch& b : kind) {
        b.instances.clear();
        b.keys.clear();
      }
  };
  for (Mesh* m : order_) clear(*m);
  clear(*particles_);
  grounds_.clear();
  groundFill_ = false;
  camera_ = camera;
  env_ = &env;
  readBackgroundQuery();
  if (!camera) return;
  eye_ = camera->object().position();
  eyeForward_ = camera->object().forward();
  viewProj_ = camera->projection(aspect) * camera->view();
  // The planes of the clip volume -w <= x, y, z <= w, as rows of viewProj.
  const mat4& m = viewProj_;
  const vec4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                       {m[0][1], m[1][1], m[2][1], m[3][1]},
                       {m[0][2], m[1][2], m[2][2], m[3][2]},
                       {m[0][3], m[1][3], m[2][3], m[3][3]}};
  for (int axis = 0; axis < 3; ++axis) {
    planes_[2 * axis] = row[3] + row[axis];
    planes_[2 * axis + 1] = row[3] - row[axis];
  }
  for (vec4& p : planes_) {
    const float len = glm::length(vec3(p));
    if (len > 1e-12f) p /= len;
  }
  const mat4 toWorld = glm::inverse(viewProj_);
  for (int i = 0; i < 8; ++i) {
    const vec4 c = toWorld * vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
    viewCorners_[i] = std::abs(c.w) > 1e-12f ? vec3(c) / c.w : vec3(c);
  }
}

// The farthest point of the intersection of the box and the view is one of
// its corners: a corner of a box face clipped by the view's planes, or a
// corner of the view inside the box. Distance is convex, so none lies farther.
float ScenePass::farthestInView(const mat4& model, float height) const {
  vec3 corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = vec3(model * vec4(i & 1 ? 0.5f : -0.5f, (i & 2 ? 0.5f : -0.5f) * height,
                                  i & 4 ? 0.5f : -0.5f, 1.0f));
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  // A quad clipped by six planes keeps at most ten corners.
  constexpr int kMaxCorners = 10;
  float farthest = -1.0f;
  for (const auto& face : kFaces) {
    vec3 poly[kMaxCorners], next[kMaxCorners];
    int n = 4;
    for (int i = 0; i < 4; ++i) poly[i] = corner[face[i]];
    for (const vec4& plane : planes_) {
      int m = 0;
      for (int i = 0; i < n && m + 2 <= kMaxCorners; ++i) {
        const vec3 a = poly[i], b = poly[(i + 1) % n];
        const float da = glm::dot(vec3(plane), a) + plane.w, db = glm::dot(vec3(plane), b) + plane.w;
        if (da >= 0.0f) next[m++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) next[m++] = a + (b - a) * (da / (da - db));
      }
      n = m;
      std::copy(next, next + n, poly);
      if (n == 0) break;
    }
    for (int i = 0; i < n; ++i) farthest = std::max(farthest, depthOf(poly[i]));
  }
  const vec3 x(model[0]), y(model[1] * height), z(model[2]), centre(model[3]);
  const glm::mat3 axes(x, y, z);
  if (std::abs(glm::determinant(axes)) > 1e-12f) {
    const glm::mat3 toBox = glm::inverse(axes);
    for (const vec3& c : viewCorners_) {
      const vec3 local = toBox * (c - centre);
      if (std::abs(local.x) <= 0.5f && std::abs(local.y) <= 0.5f && std::abs(local.z) <= 0.5f)
        farthest = std::max(farthest, depthOf(c));
    }
  }
  return farthest;
}

bool ScenePass::inView(vec3 centre, float radius) const {
  for (const vec4& p : planes_)
    if (glm::dot(vec3(p), centre) + p.w < -radius) return false;
  return true;
}

void ScenePass::add(const MeshPart& r) {
  if (!camera_) return;
  Primitive shape;
  if (!primitiveFromName(r.mesh, &shape)) {
    warnUnknownMesh(r.mesh);
    shape = Primitive::Box;
  }
  // Only shapes with round parts depend on the segment count.
  const bool round = shape != Primitive::Box && shape != Primitive::Plane;
  const int segments = round ? clampSegments(r.segments) : 0;
  vec3 scale = r.size;
  int eighths = 0;
  if (shape == Primitive::Capsule) {
    // A capsule keeps round ends: its height over its diameter picks the mesh.
    const float diameter = std::max({std::abs(r.size.x), std::abs(r.size.z), 1e-4f});
    const float ratio = std::abs(r.size.y) / diameter;
    eighths = std::clamp(static_cast<int>(std::lround(ratio * kCapsuleSteps)), kCapsuleSteps,
                         kMaxCapsuleEighths);
    scale.y = r.size.y * kCapsuleSteps / static_cast<float>(eighths);
  }
  mat4 model = glm::translate(r.object().localToWorld(), r.offset);
  model = glm::scale(model, scale);
  // The unit mesh fits in a sphere through the corners of its box.
  const float height = eighths ? static_cast<float>(eighths) / kCapsuleSteps : 1.0f;
  const vec3 x(model[0]), y(model[1]), z(model[2]);
  const float radius = 0.5f * std::sqrt(glm::dot(x, x) + height * height * glm::dot(y, y) + glm::dot(z, z));
  if (!inView(vec3(model[3]), radius)) return;

  Mesh& mesh = meshFor(shape, segments, eighths);
  const bool mirrored = glm::dot(glm::cross(x, y), z) < 0.0f;
  const Kind kind = r.material.color.a < kOpaqueAlpha ? kBlended : mirrored ? kMirrored : kSolid;
  const float depth = depthOf(vec3(model[3]));
  Fog fog = fogFor(depth, radius);
  // Only solid parts: the see-through ones keep their order of drawing.
  if (fog != kFogFlat && kind != kBlended && farthestInView(model, height) <= env_->fogStart)
    fog = kFogNone;
  const bool unfogged = fog == kFogNone || (fog == kFogFlat && depth + radius <= env_->fogStart);
  if (shape == Primitive::Plane && kind == kSolid && unfogged && isLevel(model)) {
    grounds_.push_back({model, r.material.color, depth + radius, fog, &mesh});
    return;
  }
  mesh.batches[kind][fog].add(model, r.material.color, depth + radius);
}

// Axis-aligned and not mirrored: its top faces straight up, its lighting is
// the same all over, and its outline is a rectangle of the world's x and z.
bool ScenePass::isLevel(const mat4& model) {
  const vec3 x(model[0]), z(model[2]);
  const float tiny = 1e-6f * (std::abs(x.x) + std::abs(z.z));
  return x.x > 0.0f && z.z > 0.0f && std::abs(x.y) <= tiny && std::abs(x.z) <= tiny &&
         std::abs(z.x) <= tiny && std::abs(z.y) <= tiny;
}

ScenePass::Ground::Ground(const mat4& m, Color c, float k, int f, Mesh* mesh)
    : model(m), color(c), key(k), fog(f), mesh(mesh), height(m[3].y),
      x0(m[3].x - 0.5f * m[0].x), x1(m[3].x + 0.5f * m[0].x),
      z0(m[3].z - 0.5f * m[2].z), z1(m[3].z + 0.5f * m[2].z) {}

// Does the rectangle at `height` fill the whole picture? The picture's
// corners are rays from the near plane to the far one; the part of a level
// rectangle between those planes is convex and in front of the eye, so it
// fills the picture when it holds the four points where those rays meet it.
bool ScenePass::fillsView(float height, float x0, float x1, float z0, float z1) const {
  constexpr float kMargin = 1e-3f;
  if (eye_.y <= height) return false;
  for (int i = 0; i < 4; ++i) {
    const vec3 nearCorner = viewCorners_[i], farCorner = viewCorners_[i + 4];
    if (nearCorner.y < height || farCorner.y > height) return false;
    const float t = (nearCorner.y - height) / std::max(nearCorner.y - farCorner.y, 1e-12f);
    const vec3 p = nearCorner + (farCorner - nearCorner) * t;
    if (p.x < x0 + kMargin || p.x > x1 - kMargin || p.z < z0 + kMargin || p.z > z1 - kMargin)
      return false;
  }
  return true;
}

// The ground is most of the picture's pixels: when level planes of one
// colour and height, side by side along z and overlapping, fill the picture,
// they are left out and the colour buffer is cleared to their lit colour.
void ScenePass::end() {
  if (canClip_ && camera_ && !grounds_.empty()) {
    std::sort(grounds_.begin(), grounds_.end(), [](const Ground& a, const Ground& b) {
      return std::tie(a.height, a.x0, a.x1, a.color.r, a.color.g, a.color.b, a.z0) <
             std::tie(b.height, b.x0, b.x1, b.color.r, b.color.g, b.color.b, b.z0);
    });
    for (size_t first = 0; first < grounds_.size() && !groundFill_;) {
      const Ground& g = grounds_[first];
      size_t last = first;
      float z1 = g.z1;
      while (last + 1 < grounds_.size() && grounds_[last + 1].sameStrip(g) &&
             grounds_[last + 1].z0 <= z1)
        z1 = std::max(z1, grounds_[++last].z1);
      if (fillsView(g.height, g.x0, g.x1, g.z0, z1)) {
        groundFill_ = true;
        groundHeight_ = g.height;
        groundColor_ = litColor(g.color);
        grounds_.erase(grounds_.begin() + static_cast<std::ptrdiff_t>(first),
                       grounds_.begin() + static_cast<std::ptrdiff_t>(last + 1));
      } else {
        first = last + 1;
      }
    }
  }
  for (const Ground& g : grounds_) g.mesh->batches[kSolid][g.fog].add(g.model, g.color, g.key);
}

bool ScenePass::Ground::sameStrip(const Ground& o) const {
  return height == o.height && x0 == o.x0 && x1 == o.x1 && color.r == o.color.r &&
         color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
}

// The vertex shader's lighting of a face turned straight up (and unfogged).
Color ScenePass::litColor(Color c) const {
  const vec3 up(0.0f, 1.0f, 0.0f);
  const vec3 light = lightDirection();
  const vec3 lit = vec3(env_->ambient.r, env_->ambient.g, env_->ambient.b) +
                   vec3(env_->lightColor.r, env_->lightColor.g, env_->lightColor.b) *
                       std::max(glm::dot(up, -light), 0.0f);
  return {c.r * lit.r, c.g * lit.g, c.b * lit.b, c.a};
}

vec3 ScenePass::lightDirection() const {
  const vec3 light = env_->lightDirection;
  return glm::dot(light, light) > 1e-12f ? glm::normalize(light) : vec3(0, -1, 0);
}

bool ScenePass::colourClear(Color* colour) const {
  if (groundFill_) *colour = groundColor_;
  return groundFill_ || !covered_;
}

float ScenePass::depthOf(vec3 point) const {
  const vec3 rel = point - eye_;
  return camera_->orthographic ? glm::dot(rel, eyeForward_) : glm::length(rel);
}

// Over a face of size s at distance d, the distance taken linearly is off by
// about s * s / (8 d); a sphere of radius r holds faces up to 2 r.
ScenePass::Fog ScenePass::fogFor(float depth, float radius) const {
  const float band = std::max(env_->fogEnd - env_->fogStart, 0.001f);
  if (depth + radius <= env_->fogStart || depth - radius >= env_->fogEnd) return kFogFlat;
  if (camera_->orthographic) return kFogPerVertex;  // the distance along the view is linear
  const float nearest = std::max(depth - radius, 1.0f);
  return 4.0f * radius * radius > 8.0f * nearest * kFogError * band ? kFogPerFragment : kFogPerVertex;
}

void ScenePass::Batch::add(const mat4& model, Color color, float key) {
  instances.push_back({model, color});
  keys.push_back(key);
}

size_t ScenePass::heldBytes() const {
  size_t bytes = items_.capacity() * sizeof(Item) + sortOrder_.capacity() * sizeof(uint32_t) +
                 sorted_.capacity() * sizeof(Instance);
  auto count = [&](const Mesh& m) {
    for (const auto& kind : m.batches)
      for (const Batch& b : kind)
        bytes += b.instances.capacity() * sizeof(Instance) + b.keys.capacity() * sizeof(float);
  };
  for (const auto& [key, mesh] : meshes_) count(*mesh);
  if (particles_) count(*particles_);
  return bytes + grounds_.capacity() * sizeof(Ground);
}

void ScenePass::add(const ParticleBurst& burst) {
  if (!camera_ || burst.particles.empty()) return;
  const vec3 origin = burst.object().position();
  const float life = std::max(burst.lifetime, 1e-4f);
  for (const auto& p : burst.particles) {
    const float t = std::clamp(p.age / life, 0.0f, 1.0f);
    const float size = burst.size * (1.0f - 0.5f * t);
    mat4 model = glm::translate(mat4(1.0f), origin + p.position);
    model = glm::scale(model, vec3(size));
    const float depth = depthOf(vec3(model[3]));
    particles_->batches[kBlended][fogFor(depth, size)].add(
        model, glm::mix(burst.color, burst.endColor, t), depth);
  }
}

void ScenePass::drawBatch(const Mesh& mesh, Batch& batch, bool nearestFirst) {
  const size_t count = batch.instances.size();
  if (count == 0) return;
  // Most meshes are drawn in a kind or two only: the others' vertex arrays
  // and buffers are never made.
  if (!batch.vao) makeBatch(mesh, batch);
  const Instance* data = batch.instances.data();
  if (nearestFirst && count > 1) {
    sortOrder_.resize(count);
    for (size_t i = 0; i < count; ++i) sortOrder_[i] = static_cast<uint32_t>(i);
    std::sort(sortOrder_.begin(), sortOrder_.end(),
              [&](uint32_t a, uint32_t b) { return batch.keys[a] < batch.keys[b]; });
    sorted_.clear();
    for (uint32_t i : sortOrder_) sorted_.push_back(batch.instances[i]);
    data = sorted_.data();
  }
  glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
  if (count > batch.capacity) {
    batch.capacity = std::max<size_t>({count, batch.capacity * 2, 16});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.capacity * sizeof(Instance)),
                 nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Instance)), data);
  glBindVertexArray(batch.vao);
  glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertexCount, static_cast<GLsizei>(count));
  lastInstances_ += count;
  lastTriangles_ += count * static_cast<size_t>(mesh.vertexCount / 3);
  ++lastDrawCalls_;
}

void ScenePass::setUniforms(const Program& p, const Environment& env) const {
  const vec3 light = lightDirection();
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
  glUniform3fv(p.eye, 1, &eye_[0]);
  glUniform3fv(p.eyeForward, 1, &eyeForward_[0]);
  glUniform1i(p.ortho, camera_->orthographic ? 1 : 0);
  glUniform3fv(p.lightDir, 1, &light[0]);
  glUniform3fv(p.lightColor, 1, &env.lightColor[0]);
  glUniform3fv(p.ambient, 1, &env.ambient[0]);
  glUniform3fv(p.fogColor, 1, &env.fogColor[0]);
  glUniform2f(p.fogRange, env.fogStart, env.fogEnd);
  glUniform1i(p.unlit, 0);
  // Set every frame: some drivers clip by what the shader writes, enabled or not.
  if (groundFill_)
    glUniform4f(p.groundPlane, 0.0f, 1.0f, 0.0f, -groundHeight_);
  else
    glUniform4f(p.groundPlane, 0.0f, 0.0f, 0.0f, 1.0f);
}

// While the background shows, clearing is cheaper than the quad (a clear
// fills the buffer without shading); once the solid parts cover the picture
// the quad costs only failed depth tests and the colour clear is left out.
// The quad's samples, counted without waiting for them, tell which case
// holds; while clearing, a quad now and then tells when the cover is whole.
void ScenePass::drawBackground(Color background) {
  if (!covered_ && ++framesSinceProbe_ < kProbeFrames) return;
  framesSinceProbe_ = 0;
  glUseProgram(backgroundProgram_);
  glUniform4f(uBackgroundColor_, background.r, background.g, background.b, 1.0f);
  glBindVertexArray(backgroundVao_);
  const bool count = !queryPending_;
  if (count) glBeginQuery(GL_ANY_SAMPLES_PASSED, backgroundQuery_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (count) glEndQuery(GL_ANY_SAMPLES_PASSED);
  queryPending_ = queryPending_ || count;
  ++lastDrawCalls_;
}

void ScenePass::readBackgroundQuery() {
  if (!queryPending_) return;
  GLuint available = 0;
  glGetQueryObjectuiv(backgroundQuery_, GL_QUERY_RESULT_AVAILABLE, &available);
  if (!available) return;
  GLuint shown = 0;
  glGetQueryObjectuiv(backgroundQuery_, GL_QUERY_RESULT, &shown);
  queryPending_ = false;
  covered_ = shown == 0;
}

void ScenePass::draw(Color background, FrameProfile* profile) {
  lastInstances_ = lastTriangles_ = lastDrawCalls_ = 0;
  if (!camera_) return;
  for (const Program& p : programs_) setUniforms(p, *env_);

  // Solid parts nearest first, so that the depth test stops hidden fragments
  // before they are shaded: batches by their nearest instance, and the
  // instances of each by the far side of their bounding spheres (the ground
  // comes after what stands on it).
  items_.clear();
  for (Mesh* m : order_)
    for (Kind kind : {kSolid, kMirrored})
      for (int fog = 0; fog < kFogs; ++fog) {
        Batch& b = m->batches[kind][fog];
        if (b.instances.empty()) continue;
        const float nearest = *std::min_element(b.keys.begin(), b.keys.end());
        items_.push_back({m, &b, kind, fog, nearest});
      }
  std::sort(items_.begin(), items_.end(),
            [](const Item& a, const Item& b) { return a.key < b.key; });

  // Of two faces at one depth (a snow cap on its mountain, a field on its
  // tile) the first drawn, the smaller, stays.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The view is left-handed: faces wound counter-clockwise seen from outside
  // come out clockwise on the screen; mirrored instances turn that over.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (groundFill_) glEnable(kClipDistance0);
  if (profile) profile->beginFragments(Fragments::Solid);
  int program = -1;
  for (const Item& item : items_) {
    if (item.fog != program) glUseProgram(programs_[program = item.fog].id);
    glFrontFace(item.kind == kMirrored ? GL_CCW : GL_CW);
    drawBatch(*item.mesh, *item.batch, true);
  }
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  if (profile) profile->endFragments();

  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // Under a ground that fills the picture no background shows.
  if (!groundFill_) drawBackground(background);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (profile) profile->beginFragments(Fragments::SeeThrough);
  for (int fog = 0; fog < kFogs; ++fog) {
    glUseProgram(programs_[fog].id);
    for (Mesh* m : order_) drawBatch(*m, m->batches[kBlended][fog], false);
    glUniform1i(programs_[fog].unlit, 1);
    drawBatch(*particles_, particles_->batches[kBlended][fog], false);
  }
  if (profile) profile->endFragments();
  if (groundFill_) glDisable(kClipDistance0);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void ScenePass::drawLines(const std::vector<Engine::DebugLine>& lines) {
  if (!camera_ || lines.empty()) return;
  lineVertices_.clear();
  for (const auto& l : lines) {
    lineVertices_.push_back({l.from, l.color});
    lineVertices_.push_back({l.to, l.color});
  }
  glUseProgram(lineProgram_);
  glUniformMatrix4fv(uLineViewProj_, 1, GL_FALSE, &viewProj_[0][0]);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  if (lineVertices_.size() > lineCapacity_) {
    lineCapacity_ = std::max<size_t>(lineVertices_.size(), lineCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity_ * sizeof(LineVertex)),
                 nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(LineVertex)),
                  lineVertices_.data());
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(lineVao_);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices_.size()));
  glBindVertexArray(0);
}

}  // namespace rs
