/*
 * Builds one clip per recipe on first use and finds clips by a linear search on their names;
 * samples are made later, per clip.
 */
#include "engine/audio/audio_clip.h"

#include <deque>

namespace engine {

namespace {
const std::deque<AudioClip>& clip_library() {
  // A deque never moves its elements as it grows, which matters because a once_flag can be neither
  // copied nor moved.
  static const std::deque<AudioClip> clips = [] {
    std::deque<AudioClip> list;
    for (const SoundRecipe& r : clip_recipes()) list.emplace_back(r);
    return list;
  }();
  return clips;
}
}  // namespace

const AudioClip* AudioClip::find_asset(std::string_view name) {
  for (const AudioClip& c : clip_library())
    if (c.name() == name) return &c;
  return nullptr;
}

std::vector<std::string> AudioClip::names() {
  std::vector<std::string> out;
  for (const AudioClip& c : clip_library()) out.emplace_back(c.name());
  return out;
}

const std::vector<float>& AudioClip::samples() const {
  std::call_once(made_, [this] { samples_ = synthesize(*recipe_, kSampleRate); });
  return samples_;
}

}  // namespace engine
