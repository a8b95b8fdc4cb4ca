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

const char* kVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in mat4 a_model;
layout(location = 5) in vec4 a_color;
uniform mat4 u_viewProj;
out vec3 v_world;
out vec4 v_color;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_color = a_color;
  gl_Position = u_viewProj * world;
}
)";

// Flat shading: the face normal is the cross product of the position's
// screen-space slopes, turned towards the camera.
const char* kFragmentShader = R"(
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_eye;
uniform vec3 u_eyeForward;
uniform int u_ortho;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform int u_unlit;
out vec4 o_color;
void main() {
  vec3 towards = u_ortho == 1 ? u_eyeForward : v_world - u_eye;
  vec3 rgb = v_color.rgb;
  if (u_unlit == 0) {
    vec3 n = cross(dFdx(v_world), dFdy(v_world));
    n = dot(n, n) > 1e-20 ? normalize(n) : -normalize(towards);
    if (dot(n, towards) > 0.0) n = -n;
    rgb *= u_ambient + u_lightColor * max(dot(n, -u_lightDir), 0.0);
  }
  float dist = u_ortho == 1 ? dot(v_world - u_eye, u_eyeForward) : length(v_world - u_eye);
  float fog = clamp((dist - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  o_color = vec4(mix(rgb, u_fogColor, fog), v_color.a);
}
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

constexpr int kPositionAttrib = 0, kModelAttrib = 1, kColorAttrib = 5;
constexpr float kOpaqueAlpha = 0.999f;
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
    for (Batch* b : {&m.solid, &m.mirrored, &m.blended}) {
      glDeleteVertexArrays(1, &b->vao);
      glDeleteBuffers(1, &b->buffer);
    }
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  };
  for (auto& [key, mesh] : meshes_) freeMesh(*mesh);
  if (particles_) freeMesh(*particles_);
  if (program_) glDeleteProgram(program_);
  if (lineProgram_) glDeleteProgram(lineProgram_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &lineBuffer_);
}

bool ScenePass::init(std::string* error) {
  program_ = buildProgram("scene", kVertexShader, kFragmentShader, error);
  if (!program_) return false;
  uViewProj_ = glGetUniformLocation(program_, "u_viewProj");
  uEye_ = glGetUniformLocation(program_, "u_eye");
  uEyeForward_ = glGetUniformLocation(program_, "u_eyeForward");
  uOrtho_ = glGetUniformLocation(program_, "u_ortho");
  uLightDir_ = glGetUniformLocation(program_, "u_lightDir");
  uLightColor_ = glGetUniformLocation(program_, "u_lightColor");
  uAmbient_ = glGetUniformLocation(program_, "u_ambient");
  uFogColor_ = glGetUniformLocation(program_, "u_fogColor");
  uFogRange_ = glGetUniformLocation(program_, "u_fogRange");
  uUnlit_ = glGetUniformLocation(program_, "u_unlit");
  particles_ = makeMesh(buildPrimitive(Primitive::Box, 0));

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
  glGenBuffers(1, &mesh->vertices);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.positions.size() * sizeof(vec3)),
               data.positions.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &mesh->indices);
  mesh->indexCount = static_cast<GLsizei>(data.indices.size());
  // The index buffer binding belongs to each VAO: bind it inside each.
  for (Batch* b : {&mesh->solid, &mesh->mirrored, &mesh->blended}) {
    makeBatch(*mesh, *b);
    glBindVertexArray(b->vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indices);
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return mesh;
}

void ScenePass::makeBatch(Mesh& mesh, Batch& batch) {
  glGenVertexArrays(1, &batch.vao);
  glBindVertexArray(batch.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glEnableVertexAttribArray(kPositionAttrib);
  glVertexAttribPointer(kPositionAttrib, 3, GL_FLOAT, GL_FALSE, sizeof(vec3), nullptr);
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

void ScenePass::begin(const Camera* camera, float aspect) {
  for (Mesh* m : order_)
    for (Batch* b : {&m->solid, &m->mirrored, &m->blended}) b->instances.clear();
  particles_->blended.instances.clear();
  camera_ = camera;
  if (!camera) return;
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
  Batch& batch = r.material.color.a < kOpaqueAlpha ? mesh.blended
                 : mirrored                        ? mesh.mirrored
                                                   : mesh.solid;
  batch.instances.push_back({model, r.material.color});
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
    particles_->blended.instances.push_back({model, glm::mix(burst.color, burst.endColor, t)});
  }
}

void ScenePass::drawBatch(const Mesh& mesh, Batch& batch) {
  const size_t count = batch.instances.size();
  if (count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
  if (count > batch.capacity) {
    batch.capacity = std::max<size_t>({count, batch.capacity * 2, 16});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.capacity * sizeof(Instance)),
                 nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Instance)),
                  batch.instances.data());
  glBindVertexArray(batch.vao);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
  lastInstances_ += count;
}

void ScenePass::draw(const Environment& env) {
  lastInstances_ = 0;
  if (!camera_) return;
  const Camera& camera = *camera_;
  const mat4& viewProj = viewProj_;
  const Object& eye = camera.object();
  vec3 light = env.lightDirection;
  light = glm::dot(light, light) > 1e-12f ? glm::normalize(light) : vec3(0, -1, 0);

  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
  const vec3 eyePos = eye.position(), eyeForward = eye.forward();
  glUniform3fv(uEye_, 1, &eyePos[0]);
  glUniform3fv(uEyeForward_, 1, &eyeForward[0]);
  glUniform1i(uOrtho_, camera.orthographic ? 1 : 0);
  glUniform3fv(uLightDir_, 1, &light[0]);
  glUniform3fv(uLightColor_, 1, &env.lightColor[0]);
  glUniform3fv(uAmbient_, 1, &env.ambient[0]);
  glUniform3fv(uFogColor_, 1, &env.fogColor[0]);
  glUniform2f(uFogRange_, env.fogStart, env.fogEnd);
  glUniform1i(uUnlit_, 0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The view is left-handed: faces wound counter-clockwise seen from outside
  // come out clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  for (Mesh* m : order_) drawBatch(*m, m->solid);
  glFrontFace(GL_CCW);
  for (Mesh* m : order_) drawBatch(*m, m->mirrored);
  glDisable(GL_CULL_FACE);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (Mesh* m : order_) drawBatch(*m, m->blended);
  glUniform1i(uUnlit_, 1);
  drawBatch(*particles_, particles_->blended);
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
