// The 3D pass: every mesh renderer and particle burst of the frame, drawn
// with one instanced draw per mesh and kind (solid, mirrored, see-through),
// lit by the scene's environment.
//
// Each frame: begin() with the camera and environment, add() every renderer
// and burst of the world (those outside the camera's view are dropped
// there), end(), draw(). The per-mesh instance lists keep their memory from frame to
// frame, so a steady scene allocates nothing; GPU meshes are built the first
// time a shape is seen. Solid meshes are drawn nearest first with back faces
// culled (mirrored instances, whose negative scale turns their winding over,
// have a batch of their own), then the background fills what they left
// uncovered, then the see-through parts are blended over, in the order given.
// A ground that fills the picture (level, unfogged planes of one colour) is
// not drawn at all: the colour buffer is cleared to its colour, and what lies
// below it is clipped away.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/render/render.h"
#include "engine/platform/profile.h"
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
  void begin(const Camera* camera, float aspect, const Environment& env);
  void add(const MeshPart& renderer);
  void add(const ParticleBurst& burst);
  // After the last add(): picks the ground that fills the picture, if any.
  void end();
  // Must the colour buffer be cleared before draw()? To the ground's colour
  // (set in *colour) while a ground fills the picture; to the background
  // (*colour as given) unless the solid parts have been covering it all.
  bool colourClear(Color* colour) const;
  // Draws everything added, with `background` where nothing covers it;
  // `profile`, if given, counts the fragments.
  void draw(Color background, FrameProfile* profile = nullptr);
  // Debug rays, unlit, over the scene (drawn only when there are any).
  void drawLines(const std::vector<Engine::DebugLine>& lines);

  // What the last frame drew (the profile, the benchmark and tests read it).
  size_t instanceCount() const { return lastInstances_; }
  size_t triangleCount() const { return lastTriangles_; }
  size_t drawCallCount() const { return lastDrawCalls_; }
  // Bytes the frame's lists hold (instances, sort keys, the sorted copy):
  // kept from frame to frame, so a steady scene's stays the same.
  size_t heldBytes() const;

 private:
  struct Instance {
    mat4 model;
    Color color;
  };
  struct Batch {
    GLuint vao = 0, buffer = 0;
    size_t capacity = 0;  // instances the buffer holds
    std::vector<Instance> instances;
    std::vector<float> keys;  // per instance: how far its far side is
    void add(const mat4& model, Color color, float key);
  };
  enum Kind { kSolid, kMirrored, kBlended, kKinds };
  // How the fog is worked out: once an instance, per vertex, per fragment;
  // or not at all, where the part in view lies before the fog.
  enum Fog { kFogFlat, kFogPerVertex, kFogPerFragment, kFogNone, kFogs };
  struct Mesh {
    GLuint vertices = 0;
    GLsizei vertexCount = 0;
    Batch batches[kKinds][kFogs];
  };
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, eye = -1, eyeForward = -1, ortho = -1, lightDir = -1, lightColor = -1,
          ambient = -1, fogColor = -1, fogRange = -1, unlit = -1, groundPlane = -1;
    // `clip`: with the clip plane of a ground left to the clear colour.
    bool build(const char* name, Fog fog, bool clip, std::string* error);
  };
  // A level plane that may be the ground: drawn as a solid part unless it
  // fills the picture with others of its strip.
  struct Ground {
    mat4 model;
    Color color;
    float key;
    int fog;
    Mesh* mesh;
    float height, x0, x1, z0, z1;  // its rectangle in the world
    Ground(const mat4& model, Color color, float key, int fog, Mesh* mesh);
    // Of one height, width and colour: tiles of one strip along z.
    bool sameStrip(const Ground& other) const;
  };
  struct Item {  // a solid batch in the drawing order
    Mesh* mesh;
    Batch* batch;
    Kind kind;
    int fog;
    float key;
  };
  using MeshKey = std::tuple<int, int, int>;  // shape, segments, capsule height in eighths

  Mesh& meshFor(Primitive shape, int segments, int capsuleEighths);
  std::unique_ptr<Mesh> makeMesh(const MeshData& data);
  // The batch's vertex array and instance buffer, made when first drawn.
  void makeBatch(const Mesh& mesh, Batch& batch);
  void drawBatch(const Mesh& mesh, Batch& batch, bool nearestFirst);
  void drawBackground(Color background);
  void readBackgroundQuery();
  void setUniforms(const Program& p, const Environment& env) const;
  // Distance from the eye as the fog measures it.
  float depthOf(vec3 point) const;
  // The cheapest fog that looks right on a sphere's faces.
  Fog fogFor(float depth, float radius) const;
  // Is a sphere in the view (inside all six planes, or touching one)?
  bool inView(vec3 centre, float radius) const;
  // How far (as the fog measures) the farthest point of the unit box through
  // `model` (`height` tall) inside the view lies; below 0 when none is.
  float farthestInView(const mat4& model, float height) const;
  static bool isLevel(const mat4& model);
  bool fillsView(float height, float x0, float x1, float z0, float z1) const;
  Color litColor(Color color) const;
  vec3 lightDirection() const;

  Program programs_[kFogs];
  GLuint backgroundProgram_ = 0, backgroundVao_ = 0, backgroundBuffer_ = 0;
  GLint uBackgroundColor_ = -1;
  GLuint backgroundQuery_ = 0;
  static constexpr int kProbeFrames = 30;
  bool covered_ = false, queryPending_ = false;
  int framesSinceProbe_ = 0;
  std::map<MeshKey, std::unique_ptr<Mesh>> meshes_;
  std::vector<Mesh*> order_;  // meshes in the order they were made
  std::vector<Item> items_;
  std::vector<uint32_t> sortOrder_;
  std::vector<Instance> sorted_;
  std::vector<Ground> grounds_;
  bool canClip_ = false;  // can the scene's programs clip (see Ground)?
  bool groundFill_ = false;
  float groundHeight_ = 0.0f;
  Color groundColor_;
  const Camera* camera_ = nullptr;
  const Environment* env_ = nullptr;
  vec3 eye_{0.0f}, eyeForward_{0.0f, 0.0f, 1.0f};
  mat4 viewProj_{1.0f};
  vec4 planes_[6];  // the view's planes, normals inwards and of unit length
  vec3 viewCorners_[8];  // the view's corners in the world
  GLuint lineProgram_ = 0, lineVao_ = 0, lineBuffer_ = 0;
  GLint uLineViewProj_ = -1;
  size_t lineCapacity_ = 0;
  struct LineVertex {
    vec3 position;
    Color color;
  };
  std::vector<LineVertex> lineVertices_;
  std::unique_ptr<Mesh> particles_;  // a cube of its own, drawn unlit and see-through
  size_t lastInstances_ = 0, lastTriangles_ = 0, lastDrawCalls_ = 0;
};

}  // namespace rs
