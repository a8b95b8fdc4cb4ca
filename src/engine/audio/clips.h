// The game's sound clips, made by code at start-up: no sample files. The
// same sample rate always gives the same samples.
#pragma once

#include <vector>

namespace rs {

// Mono samples (-1..1) of the clip with this id (the index in kSoundNames,
// audio.h) at `sampleRate`; empty for an unknown id.
std::vector<float> makeClip(int id, int sampleRate);

}  // namespace rs

namespace rs {

// One loop of the music track with this id (the index in kMusicNames,
// audio.h), made by a small step sequencer over the same synthesis: its end
// runs seamlessly into its start. Empty for an unknown id.
std::vector<float> makeTrack(int id, int sampleRate);

}  // namespace rs
