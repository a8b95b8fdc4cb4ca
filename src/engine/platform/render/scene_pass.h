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
// The ground (level planes of one colour) is not drawn where it shows
// unfogged: the colour buffer is cleared to its colour, the ground is drawn
// only in a band along one edge of the picture that holds the rest (its
// fogged part, the world's edge), and what the ground hid below it is cut
// away in the shader.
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
#include "engine/platform/render/picture_changes.h"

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
  // Draws everything added into a viewport of `pixels`, with `background`
  // where nothing covers it; `profile`, if given, counts the fragments. A
  // scissor box set by the caller is kept.
  void draw(Color background, ivec2 pixels, FrameProfile* profile = nullptr);
  // Debug rays, unlit, over the scene (drawn only when there are any).
  void drawLines(const std::vector<Engine::DebugLine>& lines);

  // What the last frame drew (the profile, the benchmark and tests read it).
  size_t instanceCount() const { return lastInstances_; }
  size_t triangleCount() const { return lastTriangles_; }
  size_t drawCallCount() const { return lastDrawCalls_; }
  // The share of the picture left to the ground's clear colour (0: none).
  float groundCleared() const;
  // After end(): what the frame draws, for a picture drawn again only where
  // it changed: a hash of the view, the light and the ground (`whole`), and
  // a list of pieces a batch, each an instance and the pixels of its box in
  // a viewport of `pixels`.
  uint64_t wholeLook() const;
  void describe(PictureChanges& changes, ivec2 pixels) const;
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
    std::vector<float> lows;  // per instance: the world height of its lowest point
    void add(const mat4& model, Color color, float key, float low);
    void clear();
  };
  enum Kind { kSolid, kMirrored, kBlended, kKinds };
  // How the fog is worked out: once an instance, per vertex, per fragment;
  // or not at all, where the part in view lies before the fog.
  enum Fog { kFogFlat, kFogPerVertex, kFogPerFragment, kFogNone, kFogs };
  // Which instances of a kind and fog: the others; those reaching below a
  // ground left to the clear colour, cut there in the shader; the ground's
  // own planes, drawn only in its band.
  enum Share { kPlain, kCut, kInBand, kShares };
  struct Mesh {
    GLuint vertices = 0;
    GLsizei vertexCount = 0;
    // A box or cylinder standing upright is one of its shape when cut
    // level: below the ground it can be shortened instead of cut per pixel.
    bool prism = false;
    float height = 1.0f;  // of the unit mesh (a capsule's is its own)
    Batch batches[kKinds][kFogs][kShares];
  };
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, eye = -1, eyeForward = -1, ortho = -1, lightDir = -1, lightColor = -1,
          ambient = -1, fogColor = -1, fogRange = -1, unlit = -1, groundHeight = -1, groundRect = -1;
    // `cut`: fragments the ground left to the clear colour hid are discarded.
    bool build(const char* name, Fog fog, bool cut, std::string* error);
  };
  // A level plane that may be the ground: drawn as a solid part unless it
  // shows unfogged with others of its strip.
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
  // The strip left to the clear colour: its rectangle, and the part of the
  // picture (in normalised device coordinates) where it is drawn after all.
  struct Strip {
    float height = 0.0f, x0 = 0.0f, x1 = 0.0f, z0 = 0.0f, z1 = 0.0f;
    vec2 bandMin{0.0f}, bandMax{0.0f};  // empty when the ground fills the picture
    bool hasBand() const { return bandMin.x < bandMax.x && bandMin.y < bandMax.y; }
    float bandArea() const { return hasBand() ? (bandMax.x - bandMin.x) * (bandMax.y - bandMin.y) / 4.0f : 0.0f; }
  };
  struct Item {  // a solid batch in the drawing order
    Mesh* mesh;
    Batch* batch;
    Kind kind;
    int fog;
    Share share;
    float key;
  };
  using MeshKey = std::tuple<int, int, int>;  // shape, segments, capsule height in eighths

  Mesh& meshFor(Primitive shape, int segments, int capsuleEighths);
  std::unique_ptr<Mesh> makeMesh(const MeshData& data);
  // The batch's vertex array and instance buffer, made when first drawn.
  void makeBatch(const Mesh& mesh, Batch& batch);
  void drawBatch(const Mesh& mesh, Batch& batch, bool nearestFirst);
  void drawBackground(Color background);
  void drawGroundBand(Color background, ivec2 pixels);
  // Scissors the band of the strip in a viewport of `pixels`, inside the
  // caller's scissor box if it set one.
  void scissorBand(ivec2 pixels) const;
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
  // Does the picture show the strip, unfogged, at (u, v) (normalised device
  // coordinates)?
  bool showsStrip(const Strip& s, float u, float v) const;
  // Where in the picture the strip must be drawn after all; false when that
  // is all of it (the strip saves nothing).
  bool findBand(Strip& s) const;
  // The strip that leaves most of the picture to the clear colour, if any;
  // its planes move to the band's batches or go.
  void pickGround();
  // Instances reaching below the strip are shortened to what stands above
  // it where the strip hides the rest, or else go to the batches cut at it
  // (a see-through batch whole, to keep its order).
  void cutAtGround();
  // Shortens an upright prism to its part above the strip when the strip
  // hides the rest from the eye; false when it cannot.
  bool shortenToGround(mat4& model) const;
  // Is the point below the strip hidden by it, seen from the eye?
  bool hiddenByStrip(vec3 point) const;
  Color litColor(Color color) const;
  vec3 lightDirection() const;

  Program programs_[kFogs][2];  // plain, cut at the ground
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
  bool groundFill_ = false;  // is a strip left to the clear colour?
  Strip ground_;
  Color groundColor_;
  const Camera* camera_ = nullptr;
  const Environment* env_ = nullptr;
  vec3 eye_{0.0f}, eyeForward_{0.0f, 0.0f, 1.0f};
  mat4 viewProj_{1.0f}, toWorld_{1.0f};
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
