/*
 * Stamps the firing frame in load(), then in start() spawns the flash and plays the shot sound.
 * The two file-wide variables are shared by all bullets and limit the sound to one a frame.
 */
#include "game/enemies/shot_launch.h"

// The last bullet that sounded, and in which frame: one a frame is enough.
static rs::ObjRef g_sounded;
static long g_soundFrame = -1;

void shot_launch::load() { fired_frame = static_cast<int>(rs::frameCount()); }

int shot_launch::age() const { return static_cast<int>(rs::frameCount()) - fired_frame; }

void shot_launch::start() {
  rs::Object& self = object();
  if (flash)
    if (rs::Object* f = rs::spawn(flash, self.position(), self.rotation())) rs::destroy(f, flash_life);
  // The bullet that sounded must still exist too; if it is gone, a later one may play in the same
  // frame.
  if (g_soundFrame == rs::frameCount() && g_sounded) return;
  if (rs::SoundSource* s = self.get<rs::SoundSource>()) {
    // The frame is marked only once a source is found, so a bullet without one leaves the turn to
    // the next.
    s->play(sound, volume);
    g_sounded = self.ref();
    g_soundFrame = rs::frameCount();
  }
}

static const rs::Field kFields[] = {
    RS_FIELD(shot_launch, flash, rs::Scene),
    RS_FIELD(shot_launch, flash_life, rs::Scene),
    RS_FIELD(shot_launch, sound, rs::Scene),
    RS_FIELD(shot_launch, volume, rs::Scene),
    RS_FIELD(shot_launch, fired_frame, rs::Private),
};
RS_REGISTER(shot_launch, rs::Role, kFields, rs::kNoMethods)
