// The game's sound clips, made by code at start-up: no sample files. The
// same sample rate always gives the same samples.
#pragma once

#include <vector>

#include "engine/audio/mixer.h"

namespace rs {

// Mono samples (-1..1) of the clip with this id (the index in kSoundNames,
// audio.h) at `sampleRate`; empty for an unknown id.
std::vector<float> makeClip(int id, int sampleRate);

// How the clip sits in the mix: the blasts and a hit taken duck the guns,
// and the guns grow quieter as they repeat, so every explosion stands out
// over a gun held down.
ClipMix clipMix(int id);

}  // namespace rs

namespace rs {

// One loop of the music track with this id (the index in kMusicNames,
// audio.h), made by a small step sequencer over the same synthesis: its end
// runs seamlessly into its start. Empty for an unknown id.
std::vector<float> makeTrack(int id, int sampleRate);

}  // namespace rs
