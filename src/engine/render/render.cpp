// The field tables of what is drawn (render.h): what scene and template files
// may set, and what the trace prints.
#include "engine/render/render.h"

namespace rs {

// The limits keep the camera math finite: halfHeight divides in the orthographic matrix, and
// nearClip must lie under farClip because the depth terms divide by their difference. Values set
// by code skip these checks, so camera.cpp repairs the planes itself: near 0 becomes 0.01, and far
// 0 then becomes 1.01.
static const Field kCameraFields[] = {
    RS_FIELD(Camera, main, Scene),          RS_FIELD(Camera, orthographic, Scene),
    between(RS_FIELD(Camera, fieldOfView, Scene), 0, 180),
    above(RS_FIELD(Camera, halfHeight, Scene), 0),
    below(above(RS_FIELD(Camera, nearClip, Scene), 0), "farClip"),
    above(RS_FIELD(Camera, farClip, Scene), 0),
    RS_FIELD(Camera, background, Scene),
};
RS_REGISTER(Camera, Component, kCameraFields, kNoMethods)

static const Field kMeshPartFields[] = {
    oneOf(RS_FIELD(MeshPart, mesh, Scene), "box|cylinder|cone|sphere|capsule|plane"),
    atLeast(RS_FIELD(MeshPart, size, Scene), 0),
    RS_FIELD(MeshPart, offset, Scene),
    inRange(RS_FIELD(MeshPart, segments, Scene), 3, 64),
    // The material's main colour: set by files, changed by hit flashes.
    Field{"color", FieldType::Color, Scene,
          [](Component* self) -> void* { return &static_cast<MeshPart*>(self)->material.color; }},
};
// The colour needs its own accessor because it sits inside material, not directly in MeshPart; the
// cast holds only for a MeshPart.
RS_REGISTER(MeshPart, Component, kMeshPartFields, kNoMethods)

static const Field kEnvironmentFields[] = {
    RS_FIELD(Environment, lightDirection, Scene), RS_FIELD(Environment, lightColor, Scene),
    RS_FIELD(Environment, ambient, Scene),        RS_FIELD(Environment, fogColor, Scene),
    RS_FIELD(Environment, fogStart, Scene),       RS_FIELD(Environment, fogEnd, Scene),
};
RS_REGISTER(Environment, Component, kEnvironmentFields, kNoMethods)

static const Field kParticleBurstFields[] = {
    inRange(RS_FIELD(ParticleBurst, count, Scene), 0, 10000),
    RS_FIELD(ParticleBurst, speed, Scene),
    atLeast(RS_FIELD(ParticleBurst, lifetime, Scene), 0),
    atLeast(RS_FIELD(ParticleBurst, size, Scene), 0),
    RS_FIELD(ParticleBurst, color, Scene),    RS_FIELD(ParticleBurst, endColor, Scene),
    RS_FIELD(ParticleBurst, gravity, Scene),  RS_FIELD(ParticleBurst, loop, Scene),
};
// The live particles are left out of the table, since fire() rebuilds them. Its upper limit of
// 10000 matches kMaxParticles there, so change both together. A lifetime of 0 clears a burst in
// its first frame().
RS_REGISTER(ParticleBurst, Role, kParticleBurstFields, kNoMethods)

}  // namespace rs
