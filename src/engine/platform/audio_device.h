// The sound device of this platform: SDL's audio callback pulls frames from
// the mixer; in a browser the page's AudioWorklet plays frames the game
// mixes each animation frame. Any failure to open one (no sound card, no
// driver, no sound server, no Web Audio) gives a silent Audio, said once in
// the log, never a stop.
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace rs {

std::unique_ptr<Audio> openAudioDevice();

#ifdef __EMSCRIPTEN__
// Mixes what the page's sound wants next (a little more than an animation
// frame ahead of the sound card) and hands it over; once a turn.
void pumpPageSound();
#endif

}  // namespace rs
