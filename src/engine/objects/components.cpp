// Field tables of the engine's own components: what scene and template files
// may set on them, and what the trace prints.
#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace rs {

// What files may give: sizes are never negative, shapes and kinds are the
// ones the systems know, counts stay within what a frame can afford.
constexpr double kBig = 1e300;
// The upper end, 1e300, lies far beyond the largest float, so for a float field this is in effect
// a lower limit alone. Zero itself is in the range.
constexpr Field atLeast0(Field f) { return inRange(f, 0, kBig); }

static const Field kComponentFields[] = {RS_FIELD(Component, enabled, Scene)};

const ClassInfo& Component::staticInfo() {
  static const ClassInfo info{"Component", nullptr, kComponentFields, kNoMethods, nullptr};
  return info;
}

const ClassInfo& Role::staticInfo() {
  static const ClassInfo info{"Role", nullptr, kNoFields, kNoMethods, &Component::staticInfo()};
  return info;
}

// --- physics ---
static const Field kRigidBodyFields[] = {
    atLeast0(RS_FIELD(RigidBody, mass, Scene)),
    RS_FIELD(RigidBody, kinematic, Scene),
    RS_FIELD(RigidBody, falls, Scene),
    RS_FIELD(RigidBody, freezeRotationX, Scene),
    RS_FIELD(RigidBody, freezeRotationY, Scene),
    RS_FIELD(RigidBody, freezeRotationZ, Scene),
    RS_FIELD(RigidBody, continuous, Scene),
    Field{"velocity", FieldType::Vec3, Private,
          [](Component* self) -> void* { return &static_cast<RigidBody*>(self)->velocity_; }},
};
// velocity is spelled out by hand because its name in the table differs from the member,
// velocity_. It is Private, unlike the fields above it, which are Scene. The static_cast does no
// check: the getter must be given a RigidBody.
RS_REGISTER(RigidBody, Component, kRigidBodyFields, kNoMethods)

static const Field kColliderFields[] = {
    oneOf(RS_FIELD(Collider, shape, Scene), "box|sphere|capsule"),
    atLeast0(RS_FIELD(Collider, size, Scene)),
    RS_FIELD(Collider, center, Scene),
    atLeast0(RS_FIELD(Collider, radius, Scene)),
    atLeast0(RS_FIELD(Collider, height, Scene)),
    RS_FIELD(Collider, trigger, Scene),
};
// The table does not tie the measures to the shape: size, radius and height can each be given
// whichever shape is named. center is an offset, so it has no lower limit.
RS_REGISTER(Collider, Component, kColliderFields, kNoMethods)

// --- rendering ---
static const Field kCameraFields[] = {
    RS_FIELD(Camera, main, Scene),          RS_FIELD(Camera, orthographic, Scene),
    between(RS_FIELD(Camera, fieldOfView, Scene), 0, 180),
    above(RS_FIELD(Camera, halfHeight, Scene), 0),
    below(above(RS_FIELD(Camera, nearClip, Scene), 0), "farClip"),
    above(RS_FIELD(Camera, farClip, Scene), 0),
    RS_FIELD(Camera, background, Scene),
};
// nearClip has two limits, one against 0 and one against another field, which is given by name:
// renaming farClip means changing that string too. A perspective projection breaks down at a field
// of view of 0 or 180 degrees, with a near plane at 0, or with both planes at the same distance.
RS_REGISTER(Camera, Component, kCameraFields, kNoMethods)

static const Field kMeshPartFields[] = {
    oneOf(RS_FIELD(MeshPart, mesh, Scene), "box|cylinder|cone|sphere|capsule|plane"),
    atLeast0(RS_FIELD(MeshPart, size, Scene)),
    RS_FIELD(MeshPart, offset, Scene),
    inRange(RS_FIELD(MeshPart, segments, Scene), 3, 64),
    // The material's main colour: set by files, changed by hit flashes.
    Field{"color", FieldType::Color, Scene,
          [](Component* self) -> void* { return &static_cast<MeshPart*>(self)->material.color; }},
};
// color reaches into the part's material, a member of a member, so its entry is written out with
// its own getter. Three segments are the fewest that close a round outline; the limit of 64 bounds
// the geometry one part can ask for.
RS_REGISTER(MeshPart, Component, kMeshPartFields, kNoMethods)

static const Field kEnvironmentFields[] = {
    RS_FIELD(Environment, lightDirection, Scene), RS_FIELD(Environment, lightColor, Scene),
    RS_FIELD(Environment, ambient, Scene),        RS_FIELD(Environment, fogColor, Scene),
    RS_FIELD(Environment, fogStart, Scene),       RS_FIELD(Environment, fogEnd, Scene),
};
// This table sets no limits: the direction, the colours and the fog distances are entered as plain
// fields.
RS_REGISTER(Environment, Component, kEnvironmentFields, kNoMethods)

static const Field kParticleBurstFields[] = {
    inRange(RS_FIELD(ParticleBurst, count, Scene), 0, 10000),
    RS_FIELD(ParticleBurst, speed, Scene),
    atLeast0(RS_FIELD(ParticleBurst, lifetime, Scene)),
    atLeast0(RS_FIELD(ParticleBurst, size, Scene)),
    RS_FIELD(ParticleBurst, color, Scene),    RS_FIELD(ParticleBurst, endColor, Scene),
    RS_FIELD(ParticleBurst, gravity, Scene),  RS_FIELD(ParticleBurst, loop, Scene),
};
// Its parent is Role, not Component, so it is a component with the frame and start hooks. count is
// capped because each burst costs work by the particle; 0 is allowed. speed and gravity have no
// range here.
RS_REGISTER(ParticleBurst, Role, kParticleBurstFields, kNoMethods)

// --- UI ---
static const Field kCanvasFields[] = {
    above(RS_FIELD(Canvas, referenceSize, Scene), 0),
    RS_FIELD(Canvas, order, Scene),
};
// referenceSize must be above 0, while the sizes of colliders and mesh parts may be 0. order has
// no limit.
RS_REGISTER(Canvas, Component, kCanvasFields, kNoMethods)

static const Field kUIElementFields[] = {
    RS_FIELD(UIElement, spanFrom, Scene), RS_FIELD(UIElement, spanTo, Scene),
    RS_FIELD(UIElement, pivot, Scene),     RS_FIELD(UIElement, position, Scene),
    RS_FIELD(UIElement, size, Scene),      RS_FIELD(UIElement, takesPointer, Scene),
    RS_FIELD(UIElement, touchMargin, Scene), RS_FIELD(UIElement, fullBleed, Scene),
    RS_FIELD(UIElement, handed, Scene),
};
// UIText, UIImage, VirtualJoystick and VirtualButton name this class as their parent below, so
// their own tables leave these fields out. size has no lower limit here, unlike a collider's.
RS_REGISTER(UIElement, Component, kUIElementFields, kNoMethods)

static const Field kPortraitLayoutFields[] = {
    RS_FIELD(PortraitLayout, spanFrom, Scene), RS_FIELD(PortraitLayout, spanTo, Scene),
    RS_FIELD(PortraitLayout, pivot, Scene),    RS_FIELD(PortraitLayout, position, Scene),
    RS_FIELD(PortraitLayout, size, Scene),
};
// Repeats five placement fields of UIElement under the same names, but its parent is Component: it
// is no element itself, and a change to one table does not carry over to the other.
RS_REGISTER(PortraitLayout, Component, kPortraitLayoutFields, kNoMethods)

static const Field kUIMenuFields[] = {
    RS_FIELD(UIMenu, first, Scene), RS_FIELD(UIMenu, back, Scene),
    RS_FIELD(UIMenu, focus, Private), RS_FIELD(UIMenu, shownFrames, Private),
};
// first and back come from the scene; focus and shownFrames are Private, being state of the
// running menu.
RS_REGISTER(UIMenu, Component, kUIMenuFields, kNoMethods)
RS_REGISTER(MouseAsTouch, Component, kNoFields, kNoMethods)

static const Field kUITextFields[] = {
    RS_FIELD(UIText, text, Scene),  atLeast0(RS_FIELD(UIText, fontSize, Scene)),
    RS_FIELD(UIText, color, Scene), oneOf(RS_FIELD(UIText, align, Scene), "left|center|right"),
};
// The choices for align are one string split by '|', so a new alignment has to be added there
// before a scene can name it.
RS_REGISTER(UIText, UIElement, kUITextFields, kNoMethods)

static const Field kUIImageFields[] = {
    RS_FIELD(UIImage, color, Scene),
    oneOf(RS_FIELD(UIImage, shape, Scene), "rect|circle|ring"),
    oneOf(RS_FIELD(UIImage, fillDirection, Scene), "none|horizontal|vertical|radial"),
    RS_FIELD(UIImage, fill, Scene),
    RS_FIELD(UIImage, ringWidth, Scene),
};
// "none" is a choice of its own for fillDirection, so an image without a fill direction has a word
// to say so. fill and ringWidth are given no range.
RS_REGISTER(UIImage, UIElement, kUIImageFields, kNoMethods)

static const Field kUIButtonFields[] = {
    RS_FIELD(UIButton, target, Scene), RS_FIELD(UIButton, component, Scene),
    RS_FIELD(UIButton, method, Scene), RS_FIELD(UIButton, arg, Scene),
    RS_FIELD(UIButton, shortcut, Scene),
    RS_FIELD(UIButton, clickable, Scene), RS_FIELD(UIButton, clickSound, Scene),
    RS_FIELD(UIButton, clicks, Private), RS_FIELD(UIButton, focused, Private),
};
// The parent is UIImage, so the chain runs UIButton, UIImage, UIElement, Component, and a button
// has a shape and colour without listing them here. clicks and focused are Private, as they change
// while the game runs.
RS_REGISTER(UIButton, UIImage, kUIButtonFields, kNoMethods)

static const Field kVirtualJoystickFields[] = {
    RS_FIELD(VirtualJoystick, axisX, Scene),    RS_FIELD(VirtualJoystick, axisY, Scene),
    RS_FIELD(VirtualJoystick, deadZone, Scene), RS_FIELD(VirtualJoystick, color, Scene),
    RS_FIELD(VirtualJoystick, value, Private),
};
// axisX and axisY are set by the scene, and on-screen controls are read by name, so they have to
// agree with the names game code asks Input for. value is the running state and is Private.
RS_REGISTER(VirtualJoystick, UIElement, kVirtualJoystickFields, kNoMethods)

static const Field kVirtualButtonFields[] = {
    RS_FIELD(VirtualButton, button, Scene), RS_FIELD(VirtualButton, label, Scene),
    RS_FIELD(VirtualButton, color, Scene),  RS_FIELD(VirtualButton, held, Private),
};
// color is listed here because the parent is UIElement, which has none; UIImage's is not
// inherited.
RS_REGISTER(VirtualButton, UIElement, kVirtualButtonFields, kNoMethods)

// --- audio ---
static const Field kSoundSourceFields[] = {
    RS_FIELD(SoundSource, volume, Scene),
    RS_FIELD(SoundSource, pitch_spread, Scene),
    RS_FIELD(SoundSource, played, Private),
};
// played is Private, the other two are Scene; neither volume nor pitch_spread has a range.
RS_REGISTER(SoundSource, Component, kSoundSourceFields, kNoMethods)

static const Field kMusicFields[] = {RS_FIELD(Music, track, Scene)};
RS_REGISTER(Music, Component, kMusicFields, kNoMethods)

// --- effects ---
RS_REGISTER_ABSTRACT(Animation, Role, kNoFields, kNoMethods)

static const Field kSpinFields[] = {
    RS_FIELD(Spin, target, Scene), RS_FIELD(Spin, axis, Scene),
    RS_FIELD(Spin, speed, Scene),
};
// Spin's parent Animation is registered as abstract and adds no fields, so target is listed here
// and not inherited. The chain goes on through Role to Component.
RS_REGISTER(Spin, Animation, kSpinFields, kNoMethods)

static const Field kHoverFields[] = {
    RS_FIELD(Hover, amplitude, Scene), RS_FIELD(Hover, period, Scene),
    RS_FIELD(Hover, phase, Scene),
};
// Unlike Spin, this table has no target field.
RS_REGISTER(Hover, Animation, kHoverFields, kNoMethods)

static const Field kScreenShakeFields[] = {
    RS_FIELD(ScreenShake, duration, Private), RS_FIELD(ScreenShake, strength, Private),
    RS_FIELD(ScreenShake, elapsed, Private),  RS_FIELD(ScreenShake, running, Private),
};
// Every field is Private, so the table exposes a shake's progress without offering a setting to
// scene files. The parent is Role directly, not Animation.
RS_REGISTER(ScreenShake, Role, kScreenShakeFields, kNoMethods)

}  // namespace rs
