// What is drawn: cameras, lights, meshes built from primitives, materials,
// particle bursts and the scene's environment. These components are plain
// data that headless runs keep too (visibility, screen rays and colours are
// answered without a GPU); the renderer (render/) draws them in a window.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/component.h"
#include "engine/physics/physics.h"

namespace rs {

class Camera : public Component {
  RS_CLASS(Camera)
 public:
  bool main = false;  // the main camera: screen rays and the zoom act on it
  bool orthographic = false;
  float fieldOfView = 60.0f;  // vertical, degrees
  float halfHeight = 5.0f;  // orthographic: half the view's height in world units
  float nearClip = 0.3f, farClip = 1000.0f;
  Color background{0.5f, 0.7f, 0.9f, 1.0f};

  // The main camera of the running scene, or null.
  static Camera* mainCamera();
  mat4 view() const;
  // On a screen narrower than 3:4 (a phone held upright) the view opens up
  // so that it stays as wide as it would be at 3:4: threats at the sides
  // stay in sight.
  mat4 projection(float aspect) const;
  // tan(half the vertical field of view), or the orthographic half height,
  // at this aspect.
  float halfExtent(float aspect) const;
  // The ray from this camera through a screen point (pixels, origin bottom left).
  Ray screenRay(vec2 screenPoint, vec2 screenSize) const;
  // World point to screen pixels (z: distance in front of the camera).
  vec3 worldToScreen(vec3 world, vec2 screenSize) const;
};

// A material instance: each renderer has its own, so tinting one enemy's
// parts leaves every other copy of the template as it was.
struct Material {
  Color color{1.0f};
  // Properties by name; only "_Color" exists.
  Color getColor(std::string_view property) const;
  void setColor(std::string_view property, Color c);
  bool hasProperty(std::string_view property) const { return property == "_Color"; }
};

class MeshPart : public Component {
  RS_CLASS(MeshPart)
 public:
  // Primitive: "box", "cylinder", "cone", "sphere", "capsule", "plane".
  std::string mesh = "box";
  vec3 size{1.0f};  // extents along x, y, z (cylinders and cones stand along y)
  vec3 offset{0.0f};
  int segments = 12;
  Material material;  // its colour is the field "color" of files and traces

  // Is it inside the view of any active camera now (bounds against frustum)?
  bool isVisible() const;
  // World-space bounding box of the mesh.
  void worldBounds(vec3& lo, vec3& hi) const;
};

// The scene's light and air: one directional light, ambient light and fog.
class Environment : public Component {
  RS_CLASS(Environment)
 public:
  vec3 lightDirection{-0.4f, -1.0f, 0.3f};
  Color lightColor{1.0f, 0.97f, 0.9f, 1.0f};
  Color ambient{0.45f, 0.5f, 0.55f, 1.0f};
  Color fogColor{0.6f, 0.75f, 0.9f, 1.0f};
  float fogStart = 150.0f, fogEnd = 450.0f;
};

// A burst of particles, fired when its object becomes active (death effects,
// muzzle flashes, the helicopter's game-over effect).
class ParticleBurst : public Role {
  RS_CLASS(ParticleBurst)
 public:
  int count = 24;
  float speed = 8.0f;
  float lifetime = 1.0f;
  float size = 0.6f;
  Color color{1.0f, 0.6f, 0.1f, 1.0f};
  Color endColor{0.3f, 0.3f, 0.3f, 0.0f};
  float gravity = -4.0f;
  bool loop = false;  // fire again whenever the last burst has faded

  struct Particle {
    vec3 position, velocity;
    float age;
  };
  std::vector<Particle> particles;

  void start() override;
  void frame() override;
  void playChanged(bool active) override;
  void fire();
};

}  // namespace rs
