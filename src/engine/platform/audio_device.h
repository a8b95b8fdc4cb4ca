// The sound device of this platform: SDL's audio callback pulls frames from
// the mixer. Any failure to open one (no sound card, no driver, no sound
// server) gives a silent Audio, said once in the log, never a stop.
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace rs {

std::unique_ptr<Audio> openAudioDevice();

}  // namespace rs
