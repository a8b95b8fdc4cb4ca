/*
 * Turns the game time since a start mark into the pressure that threat slots read. load() sets the
 * mark and makes its director the current one in place of an earlier one; the static readers go
 * through inPlay(), so a director out of play counts as none.
 */
#include "game/world/threat_director.h"

#include <algorithm>

static constexpr float kWithoutDirector = 1.0f;

// The director of the scene in play; a handle, so a scene change leaves
// nothing dangling.
static rs::CompRef<threat_director> current;

void threat_director::load() {
  started_at = rs::gameTime();
  current = rs::CompRef<threat_director>{object().ref()};
}

float threat_director::pressureNow() const {
  // Guards the division below; the calm time is skipped too.
  if (ramp_time <= 0.0f) return max_pressure;
  // With calm_time 20, ramp_time 150 and the mark at 0, second 95 gives (95 - 20) / 150 = 0.5; the
  // max holds the calm at 0.
  const float ramped = std::max(0.0f, (rs::gameTime() - started_at - calm_time) / ramp_time);
  return std::clamp(base_pressure + ramped, 0.0f, max_pressure);
}

threat_director* threat_director::inPlay() {
  threat_director* d = current.get();
  return d && d->object().inPlay() ? d : nullptr;
}

float threat_director::pressure() {
  const threat_director* d = inPlay();
  return d ? d->pressureNow() : kWithoutDirector;
}

bool threat_director::quietNow() {
  const threat_director* d = inPlay();
  return d && d->quiet;
}

static const rs::Field kFields[] = {
    RS_FIELD(threat_director, calm_time, rs::Scene),
    RS_FIELD(threat_director, ramp_time, rs::Scene),
    RS_FIELD(threat_director, max_pressure, rs::Scene),
    RS_FIELD(threat_director, base_pressure, rs::Private),
    RS_FIELD(threat_director, quiet, rs::Private),
    RS_FIELD(threat_director, started_at, rs::Private),
};
RS_REGISTER(threat_director, rs::Role, kFields, rs::kNoMethods)
