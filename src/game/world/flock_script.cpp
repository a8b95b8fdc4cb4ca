#include "game/world/flock_script.h"

static constexpr float kLifetime = 40.0f;  // seconds of game time

void flock_script::start() {
  rs::destroy(&object(), kLifetime);
  // A flock that copies itself (or what holds it) would make flocks that
  // copy themselves without end.
  for (rs::Object* o = &object(); o; o = o->parent())
    if (o == spawn_object.get()) {
      rs::log::warning("flock_script on '" + object().name() + "': spawn_object '" + o->name() +
                       "' holds the flock itself; it spawns nothing");
      return;
    }
  scheduleRepeating("Foo", 0.0f, repeat_time);
}

void flock_script::Foo() {
  --counter;
  if (counter == 0) cancel("Foo");
  if (rs::Object* original = spawn_object.get())
    rs::spawnCopy(original, original->position(), rs::kIdentity);
}

static const rs::Field kFields[] = {
    RS_FIELD(flock_script, spawn_object, rs::Scene),
    RS_FIELD(flock_script, counter, rs::Scene),
    // At most a hundred spawns a second: a tinier period would spawn without end.
    rs::inRange(RS_FIELD(flock_script, repeat_time, rs::Scene), 0.01, 1e6),
};
static const rs::Method kMethods[] = {RS_METHOD(flock_script, Foo)};
RS_REGISTER(flock_script, rs::Role, kFields, kMethods)
