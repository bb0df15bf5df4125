/*
 * Passes real elapsed seconds to the mixer, with no device involved.
 */
#include "backends/null/null_audio_output.h"

#include "engine/audio/mixer.h"

namespace engine {

void NullAudioOutput::update(Mixer& mixer, float real_seconds) { mixer.advance(real_seconds); }

}  // namespace engine
