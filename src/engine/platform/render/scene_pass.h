// The 3D pass: every mesh renderer and particle burst of the frame, drawn
// with one instanced draw per mesh (and one more for see-through ones), lit
// by the scene's environment.
//
// Each frame: begin() with the camera, add() every renderer and burst of the
// world (those outside the camera's view are dropped there), draw(). The
// per-mesh instance lists keep their memory from frame to frame, so a steady
// scene allocates nothing; GPU meshes are built the first time a shape is seen.
// Solid meshes are drawn with back faces culled; mirrored instances (a
// negative scale turns their winding over) have a batch of their own.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/render/render.h"
#include "engine/platform/render/mesh_builder.h"

namespace rs {

class ScenePass {
 public:
  ScenePass() = default;
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  ~ScenePass();

  bool init(std::string* error);
  // Starts a frame seen by `camera` (null: nothing is drawn).
  void begin(const Camera* camera, float aspect);
  void add(const MeshPart& renderer);
  void add(const ParticleBurst& burst);
  void draw(const Environment& env);
  // Debug rays, unlit, over the scene (drawn only when there are any).
  void drawLines(const std::vector<Engine::DebugLine>& lines);

  // Instances drawn in the last frame (the benchmark and tests read it).
  size_t instanceCount() const { return lastInstances_; }

 private:
  struct Instance {
    mat4 model;
    Color color;
  };
  struct Batch {
    GLuint vao = 0, buffer = 0;
    size_t capacity = 0;  // instances the buffer holds
    std::vector<Instance> instances;
  };
  struct Mesh {
    GLuint vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    Batch solid, mirrored, blended;
  };
  using MeshKey = std::tuple<int, int, int>;  // shape, segments, capsule height in eighths

  Mesh& meshFor(Primitive shape, int segments, int capsuleEighths);
  std::unique_ptr<Mesh> makeMesh(const MeshData& data);
  void makeBatch(Mesh& mesh, Batch& batch);
  void drawBatch(const Mesh& mesh, Batch& batch);
  // Is a sphere in the view (inside all six planes, or touching one)?
  bool inView(vec3 centre, float radius) const;

  GLuint program_ = 0;
  GLint uViewProj_ = -1, uEye_ = -1, uEyeForward_ = -1, uOrtho_ = -1, uLightDir_ = -1,
        uLightColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFogRange_ = -1, uUnlit_ = -1;
  std::map<MeshKey, std::unique_ptr<Mesh>> meshes_;
  std::vector<Mesh*> order_;
  const Camera* camera_ = nullptr;
  mat4 viewProj_{1.0f};
  vec4 planes_[6];  // the view's planes, normals inwards and of unit length
  GLuint lineProgram_ = 0, lineVao_ = 0, lineBuffer_ = 0;
  GLint uLineViewProj_ = -1;
  size_t lineCapacity_ = 0;
  struct LineVertex {
    vec3 position;
    Color color;
  };
  std::vector<LineVertex> lineVertices_;  // meshes in the order they were made
  std::unique_ptr<Mesh> particles_;  // a cube of its own, drawn unlit and see-through
  size_t lastInstances_ = 0;
};

}  // namespace rs
