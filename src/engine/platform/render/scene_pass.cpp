#include "engine/platform/render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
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
// While a strip of ground is left to the clear colour, instances reaching
// below it discard what it hid (CUT_AT_GROUND): a point below its plane whose
// ray from the eye crosses its rectangle on the way. Only those instances pay
// for it; the rest keep the plain programs.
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
flat out vec4 v_color;
#if defined(CUT_AT_GROUND)
out vec3 v_world;
#endif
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
#if defined(CUT_AT_GROUND)
  v_world = world.xyz;
#endif
}
)";

const char* kFragmentShader = R"(
flat in vec4 v_color;
uniform vec3 u_fogColor;
#if defined(FOG_FLAT) || defined(FOG_NONE)
#elif defined(FOG_PER_FRAGMENT)
in vec3 v_rel;
#if !defined(CUT_AT_GROUND)
uniform vec3 u_eyeForward;
uniform int u_ortho;
#endif
uniform vec2 u_fogRange;
#else
in float v_fog;
#endif
#if defined(CUT_AT_GROUND)
in vec3 v_world;
uniform vec3 u_eye;
uniform vec3 u_eyeForward;
uniform int u_ortho;
uniform float u_groundHeight;
uniform vec4 u_groundRect;  // x0, x1, z0, z1
bool hiddenByGround() {
  if (v_world.y >= u_groundHeight) return false;
  vec3 ray = u_ortho == 1 ? u_eyeForward : v_world - u_eye;
  if (ray.y >= 0.0) return false;
  vec2 q = v_world.xz - ray.xz * ((v_world.y - u_groundHeight) / ray.y);
  return q.x >= u_groundRect.x && q.x <= u_groundRect.y && q.y >= u_groundRect.z && q.y <= u_groundRect.w;
}
#endif
out vec4 o_color;
void main() {
#if defined(CUT_AT_GROUND)
  if (hiddenByGround()) discard;
#endif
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
      for (auto& fog : kind)
        for (Batch& b : fog) {
          if (b.vao) glDeleteVertexArrays(1, &b.vao);
          if (b.buffer) glDeleteBuffers(1, &b.buffer);
        }
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
  };
  for (auto& [key, mesh] : meshes_) freeMesh(*mesh);
  if (particles_) freeMesh(*particles_);
  for (auto& fog : programs_)
    for (Program& p : fog)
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

bool ScenePass::Program::build(const char* name, Fog fog, bool cut, std::string* error) {
  const std::string define = std::string(cut ? "#define CUT_AT_GROUND\n" : "") +
                             (fog == kFogFlat          ? "#define FOG_FLAT\n"
                              : fog == kFogNone        ? "#define FOG_NONE\n"
                              : fog == kFogPerFragment ? "#define FOG_PER_FRAGMENT\n"
                                                       : "");
  const std::string fullName = std::string(name) + (cut ? ", cut at the ground" : "");
  id = buildProgram(fullName.c_str(), (define + kVertexShader).c_str(), (define + kFragmentShader).c_str(),
                    error);
  if (!id) return false;
  groundHeight = glGetUniformLocation(id, "u_groundHeight");
  groundRect = glGetUniformLocation(id, "u_groundRect");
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
  const char* names[kFogs] = {"scene, flat fog", "scene", "scene, fog per fragment", "scene, no fog"};
  for (int fog = 0; fog < kFogs; ++fog)
    for (int cut = 0; cut < 2; ++cut)
      if (!programs_[fog][cut].build(names[fog], static_cast<Fog>(fog), cut == 1, error)) return false;
  particles_ = makeMesh(buildPrimitive(Primitive::Box, 0));
  particles_->prism = true;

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
  made->prism = shape == Primitive::Box || shape == Primitive::Cylinder;
  if (capsuleEighths) made->height = height;
  Mesh& mesh = *made;
  meshes_.emplace(key, std::move(made));
  order_.push_back(&mesh);
  return mesh;
}

void ScenePass::begin(const Camera* camera, float aspect, const Environment& env) {
  auto clear = [](Mesh& m) {
    for (auto& kind : m.batches)
      for (auto& fog : kind)
        for (Batch& b : fog) b.clear();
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
  toWorld_ = glm::inverse(viewProj_);
  for (int i = 0; i < 8; ++i) {
    const vec4 c = toWorld_ * vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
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
  if (shape == Primitive::Plane && kind == kSolid && isLevel(model)) {
    grounds_.push_back({model, r.material.color, depth + radius, fog, &mesh});
    return;
  }
  // The unit mesh lies inside its box: the box's lowest corner.
  const float low = model[3].y - 0.5f * (std::abs(x.y) + height * std::abs(y.y) + std::abs(z.y));
  mesh.batches[kind][fog][kPlain].add(model, r.material.color, depth + radius, low);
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

// The picture at (u, v) is a ray from the near plane to the far one; the
// strip shows there, unfogged, when the ray comes down through its plane
// inside its rectangle no farther than where the fog starts.
bool ScenePass::showsStrip(const Strip& s, float u, float v) const {
  constexpr float kMargin = 1e-3f;
  const vec4 n = toWorld_ * vec4(u, v, -1.0f, 1.0f), f = toWorld_ * vec4(u, v, 1.0f, 1.0f);
  if (std::abs(n.w) < 1e-12f || std::abs(f.w) < 1e-12f) return false;
  const vec3 nearPoint = vec3(n) / n.w, farPoint = vec3(f) / f.w;
  if (nearPoint.y < s.height || farPoint.y > s.height) return false;
  const float t = (nearPoint.y - s.height) / std::max(nearPoint.y - farPoint.y, 1e-12f);
  const vec3 p = nearPoint + (farPoint - nearPoint) * t;
  return p.x >= s.x0 + kMargin && p.x <= s.x1 - kMargin && p.z >= s.z0 + kMargin &&
         p.z <= s.z1 - kMargin && depthOf(p) <= env_->fogStart;
}

// What the picture shows of the strip unfogged is convex (the rectangle, the
// ground nearer than the fog and the part between the near and far planes
// are convex, and so is their picture), so a line across the picture shows
// it all along when it does at both ends, and the lines that do are side by
// side. When the picture's bottom edge shows it, the rows up to the last that
// shows it whole are left out of the band, and so on for each edge.
bool ScenePass::findBand(Strip& s) const {
  struct Edge {
    vec2 start, across;  // a point at one end of the edge, and the way to the other end
    vec2 inwards;        // towards the opposite edge
  };
  static constexpr Edge kEdges[] = {{{-1, -1}, {2, 0}, {0, 2}},
                                    {{-1, 1}, {2, 0}, {0, -2}},
                                    {{-1, -1}, {0, 2}, {2, 0}},
                                    {{1, -1}, {0, 2}, {-2, 0}}};
  auto shownWhole = [&](const Edge& e, float t) {
    const vec2 a = e.start + e.inwards * t, b = a + e.across;
    return showsStrip(s, a.x, a.y) && showsStrip(s, b.x, b.y);
  };
  for (const Edge& e : kEdges) {
    if (!shownWhole(e, 0.0f)) continue;
    if (shownWhole(e, 1.0f)) {
      s.bandMin = s.bandMax = vec2(0.0f);  // the ground fills the picture
      return true;
    }
    float shown = 0.0f, notShown = 1.0f;
    for (int i = 0; i < 16; ++i) {
      const float mid = 0.5f * (shown + notShown);
      (shownWhole(e, mid) ? shown : notShown) = mid;
    }
    // From the last line shown whole to the opposite edge.
    const vec2 a = e.start + e.inwards * shown, b = e.start + e.inwards + e.across;
    s.bandMin = glm::min(a, b);
    s.bandMax = glm::max(a, b);
    return true;
  }
  return false;
}

// The ground is most of the picture's pixels: of the strips of level planes
// of one colour and height, side by side along z and overlapping, the one
// that leaves most of the picture unfogged is left to the clear colour.
void ScenePass::pickGround() {
  if (!camera_ || grounds_.empty()) return;
  std::sort(grounds_.begin(), grounds_.end(), [](const Ground& a, const Ground& b) {
    return std::tie(a.height, a.x0, a.x1, a.color.r, a.color.g, a.color.b, a.z0) <
           std::tie(b.height, b.x0, b.x1, b.color.r, b.color.g, b.color.b, b.z0);
  });
  size_t pickedFirst = 0, pickedLast = 0;
  for (size_t first = 0; first < grounds_.size();) {
    const Ground& g = grounds_[first];
    size_t last = first;
    float z1 = g.z1;
    while (last + 1 < grounds_.size() && grounds_[last + 1].sameStrip(g) && grounds_[last + 1].z0 <= z1)
      z1 = std::max(z1, grounds_[++last].z1);
    Strip s;
    s.height = g.height;
    s.x0 = g.x0;
    s.x1 = g.x1;
    s.z0 = g.z0;
    s.z1 = z1;
    if (eye_.y > s.height && findBand(s) && (!groundFill_ || s.bandArea() < ground_.bandArea())) {
      groundFill_ = true;
      ground_ = s;
      groundColor_ = litColor(g.color);
      pickedFirst = first;
      pickedLast = last;
    }
    first = last + 1;
  }
  for (size_t i = 0; i < grounds_.size(); ++i) {
    const Ground& g = grounds_[i];
    const bool picked = groundFill_ && i >= pickedFirst && i <= pickedLast;
    if (picked && !ground_.hasBand()) continue;
    g.mesh->batches[kSolid][g.fog][picked ? kInBand : kPlain].add(g.model, g.color, g.key, g.height);
  }
}

bool ScenePass::hiddenByStrip(vec3 p) const {
  // Corners on the strip's own edge count (a road as long as its tile).
  constexpr float kMargin = -1e-3f;
  const vec3 ray = camera_->orthographic ? eyeForward_ : p - eye_;
  if (ray.y >= 0.0f) return false;
  const vec3 q = p - ray * ((p.y - ground_.height) / ray.y);
  return q.x >= ground_.x0 + kMargin && q.x <= ground_.x1 - kMargin && q.z >= ground_.z0 + kMargin &&
         q.z <= ground_.z1 - kMargin;
}

// The part below the strip is a box (or cylinder) whose corners' sight lines
// all cross the strip: so do those of all its points.
bool ScenePass::shortenToGround(mat4& model) const {
  const vec3 x(model[0]), y(model[1]), z(model[2]), centre(model[3]);
  const float tiny = 1e-6f * (std::abs(x.x) + std::abs(x.z) + std::abs(y.y) + std::abs(z.x) + std::abs(z.z));
  if (std::abs(x.y) > tiny || std::abs(z.y) > tiny || std::abs(y.x) > tiny || std::abs(y.z) > tiny) return false;
  const float bottom = centre.y - 0.5f * std::abs(y.y), top = centre.y + 0.5f * std::abs(y.y);
  if (top <= ground_.height) return false;  // wholly below: the shader cuts it
  for (int i = 0; i < 8; ++i) {
    const vec3 c = centre + x * (i & 1 ? 0.5f : -0.5f) + z * (i & 2 ? 0.5f : -0.5f);
    if (!hiddenByStrip({c.x, i & 4 ? ground_.height - 1e-4f : bottom, c.z})) return false;
  }
  model[1] *= (top - ground_.height) / std::abs(y.y);
  model[3].y = 0.5f * (top + ground_.height);
  return true;
}

void ScenePass::cutAtGround() {
  auto cut = [&](Mesh& m) {
    for (int kind = 0; kind < kKinds; ++kind)
      for (auto& fog : m.batches[kind]) {
        Batch& plain = fog[kPlain];
        bool left = false;  // reaching below and not shortened
        for (size_t i = 0; i < plain.instances.size(); ++i) {
          if (plain.lows[i] >= ground_.height) continue;
          // Both faces of a see-through part show: its new floor would too.
          if (m.prism && kind != kBlended && shortenToGround(plain.instances[i].model))
            plain.lows[i] = ground_.height;
          else
            left = true;
        }
        if (!left) continue;
        Batch& cut = fog[kCut];
        size_t kept = 0;
        for (size_t i = 0; i < plain.instances.size(); ++i) {
          if (kind == kBlended || plain.lows[i] < ground_.height) {
            cut.add(plain.instances[i].model, plain.instances[i].color, plain.keys[i], plain.lows[i]);
            continue;
          }
          plain.instances[kept] = plain.instances[i];
          plain.keys[kept] = plain.keys[i];
          plain.lows[kept] = plain.lows[i];
          ++kept;
        }
        plain.instances.resize(kept);
        plain.keys.resize(kept);
        plain.lows.resize(kept);
      }
  };
  for (Mesh* m : order_) cut(*m);
  cut(*particles_);
}

void ScenePass::end() {
  pickGround();
  if (groundFill_) cutAtGround();
}

uint64_t ScenePass::wholeLook() const {
  if (!camera_) return 0;
  uint64_t h = hashBytes(&viewProj_, sizeof viewProj_);
  h = hashBytes(&eye_, sizeof eye_, h);
  h = hashBytes(&eyeForward_, sizeof eyeForward_, h);
  const Environment& e = *env_;
  const float light[] = {e.lightDirection.x, e.lightDirection.y, e.lightDirection.z, e.lightColor.r,
                         e.lightColor.g, e.lightColor.b, e.ambient.r, e.ambient.g, e.ambient.b,
                         e.fogColor.r, e.fogColor.g, e.fogColor.b, e.fogStart, e.fogEnd};
  h = hashBytes(light, sizeof light, h);
  const float ground[] = {groundFill_ ? 1.0f : 0.0f, ground_.height, ground_.x0, ground_.x1, ground_.z0,
                          ground_.z1, ground_.bandMin.x, ground_.bandMin.y, ground_.bandMax.x,
                          ground_.bandMax.y, groundColor_.r, groundColor_.g, groundColor_.b};
  return hashBytes(ground, sizeof ground, h);
}

// An instance's pixels lie inside the picture of its box's corners; a box
// reaching behind the eye may cover anything.
void ScenePass::describe(PictureChanges& changes, ivec2 pixels) const {
  const vec2 size(pixels);
  auto list = [&](const Mesh& m, const Batch& b) {
    changes.beginList();
    for (size_t i = 0; i < b.instances.size(); ++i) {
      const Instance& in = b.instances[i];
      const mat4 toClip = viewProj_ * in.model;
      vec2 lo(1.0f), hi(-1.0f);
      bool behind = false;
      for (int c = 0; c < 8 && !behind; ++c) {
        const vec4 p = toClip * vec4(c & 1 ? 0.5f : -0.5f, (c & 2 ? 0.5f : -0.5f) * m.height,
                                     c & 4 ? 0.5f : -0.5f, 1.0f);
        behind = p.w < 1e-4f;
        lo = glm::min(lo, vec2(p) / p.w);
        hi = glm::max(hi, vec2(p) / p.w);
      }
      PixelBox box{ivec2(0), pixels};
      if (!behind) {
        box.min = ivec2(glm::floor((glm::clamp(lo, -1.0f, 1.0f) + 1.0f) * 0.5f * size)) - 1;
        box.max = ivec2(glm::ceil((glm::clamp(hi, -1.0f, 1.0f) + 1.0f) * 0.5f * size)) + 1;
      }
      changes.add(hashBytes(&in, sizeof in), box);
    }
  };
  auto lists = [&](const Mesh& m) {
    for (const auto& kind : m.batches)
      for (const auto& fog : kind)
        for (const Batch& b : fog) list(m, b);
  };
  for (const Mesh* m : order_) lists(*m);
  lists(*particles_);
}

float ScenePass::groundCleared() const { return groundFill_ ? 1.0f - ground_.bandArea() : 0.0f; }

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

void ScenePass::Batch::add(const mat4& model, Color color, float key, float low) {
  instances.push_back({model, color});
  keys.push_back(key);
  lows.push_back(low);
}

void ScenePass::Batch::clear() {
  instances.clear();
  keys.clear();
  lows.clear();
}

size_t ScenePass::heldBytes() const {
  size_t bytes = items_.capacity() * sizeof(Item) + sortOrder_.capacity() * sizeof(uint32_t) +
                 sorted_.capacity() * sizeof(Instance);
  auto count = [&](const Mesh& m) {
    for (const auto& kind : m.batches)
      for (const auto& fog : kind)
        for (const Batch& b : fog)
          bytes += b.instances.capacity() * sizeof(Instance) +
                   (b.keys.capacity() + b.lows.capacity()) * sizeof(float);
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
    particles_->batches[kBlended][fogFor(depth, size)][kPlain].add(
        model, glm::mix(burst.color, burst.endColor, t), depth, model[3].y - 0.5f * size);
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
  if (p.groundHeight >= 0) {
    glUniform1f(p.groundHeight, ground_.height);
    glUniform4f(p.groundRect, ground_.x0, ground_.x1, ground_.z0, ground_.z1);
  }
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

void ScenePass::scissorBand(ivec2 pixels) const {
  const vec2 size(pixels);
  // Whole pixels round the band, one more each way for the rasteriser's rounding.
  const ivec2 lo = glm::max(ivec2(glm::floor((ground_.bandMin + 1.0f) * 0.5f * size)) - 1, ivec2(0));
  const ivec2 hi = glm::min(ivec2(glm::ceil((ground_.bandMax + 1.0f) * 0.5f * size)) + 1, pixels);
  ivec2 from = lo, to = hi;
  if (glIsEnabled(GL_SCISSOR_TEST)) {
    GLint outer[4];
    glGetIntegerv(GL_SCISSOR_BOX, outer);
    from = glm::max(from, ivec2(outer[0], outer[1]));
    to = glm::min(to, ivec2(outer[0] + outer[2], outer[1] + outer[3]));
  }
  const ivec2 extent = glm::max(to - from, ivec2(0));
  glScissor(from.x, from.y, extent.x, extent.y);
}

// The strip's planes where the band needs them, and then the background
// where nothing at all was drawn there (the world's edge).
void ScenePass::drawGroundBand(Color background, ivec2 pixels) {
  GLint outer[4] = {0, 0, pixels.x, pixels.y};
  const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
  if (scissored) glGetIntegerv(GL_SCISSOR_BOX, outer);
  scissorBand(pixels);
  glEnable(GL_SCISSOR_TEST);
  for (int fog = 0; fog < kFogs; ++fog) {
    glUseProgram(programs_[fog][0].id);
    for (Mesh* m : order_) drawBatch(*m, m->batches[kSolid][fog][kInBand], true);
  }
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(backgroundProgram_);
  glUniform4f(uBackgroundColor_, background.r, background.g, background.b, 1.0f);
  glBindVertexArray(backgroundVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++lastDrawCalls_;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  if (scissored)
    glScissor(outer[0], outer[1], outer[2], outer[3]);
  else
    glDisable(GL_SCISSOR_TEST);
}

void ScenePass::draw(Color background, ivec2 pixels, FrameProfile* profile) {
  lastInstances_ = lastTriangles_ = lastDrawCalls_ = 0;
  if (!camera_) return;
  for (auto& fog : programs_)
    for (const Program& p : fog) setUniforms(p, *env_);

  // Solid parts nearest first, so that the depth test stops hidden fragments
  // before they are shaded: batches by their nearest instance, and the
  // instances of each by the far side of their bounding spheres (the ground
  // comes after what stands on it).
  // A batch split in two where the ground is cut keeps its place in that
  // order (both halves by its nearest instance, the plain one first), so
  // that faces at one depth keep the face that won before.
  items_.clear();
  for (Mesh* m : order_)
    for (Kind kind : {kSolid, kMirrored})
      for (int fog = 0; fog < kFogs; ++fog) {
        float nearest = std::numeric_limits<float>::infinity();
        for (const Batch& b : m->batches[kind][fog])
          if (!b.keys.empty()) nearest = std::min(nearest, *std::min_element(b.keys.begin(), b.keys.end()));
        for (Share share : {kPlain, kCut}) {
          Batch& b = m->batches[kind][fog][share];
          if (!b.instances.empty()) items_.push_back({m, &b, kind, fog, share, nearest});
        }
      }
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.key != b.key ? a.key < b.key : a.share < b.share;
  });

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
  if (profile) profile->beginFragments(Fragments::Solid);
  GLuint program = 0;
  auto use = [&](const Program& p) {
    if (p.id != program) glUseProgram(program = p.id);
  };
  for (const Item& item : items_) {
    use(programs_[item.fog][item.share == kCut]);
    glFrontFace(item.kind == kMirrored ? GL_CCW : GL_CW);
    drawBatch(*item.mesh, *item.batch, true);
  }
  glFrontFace(GL_CW);
  if (groundFill_ && ground_.hasBand()) drawGroundBand(background, pixels);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  if (profile) profile->endFragments();

  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // Under a ground left to the clear colour no background shows but in its
  // band (drawn there).
  if (!groundFill_) drawBackground(background);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (profile) profile->beginFragments(Fragments::SeeThrough);
  program = 0;  // the band and the background used programs of their own
  // A see-through batch is plain or cut as a whole, so the order holds.
  for (int fog = 0; fog < kFogs; ++fog) {
    for (Mesh* m : order_)
      for (Share share : {kPlain, kCut}) {
        Batch& b = m->batches[kBlended][fog][share];
        if (b.instances.empty()) continue;
        use(programs_[fog][share == kCut]);
        drawBatch(*m, b, false);
      }
    for (Share share : {kPlain, kCut}) {
      const Program& p = programs_[fog][share == kCut];
      glUseProgram(program = p.id);
      glUniform1i(p.unlit, 1);
      drawBatch(*particles_, particles_->batches[kBlended][fog][share], false);
    }
  }
  if (profile) profile->endFragments();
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
