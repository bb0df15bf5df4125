#pragma once
// A key-operated animated door: when the ray from this object meets the lock (an object with
// the tag `NameTagLock`) and Q goes down, the door plays its open animation, then its close
// animation at the next use, and so on. A press while the animation still runs is ignored.

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/schema.h"
#include "engine/physics/collision.h"

class Door final : public engine::Component {
 public:
  /// Plays the lock clip.
  engine::Ref<engine::AudioSource> _AudioSource;
  /// The sound of opening and closing.
  engine::AssetRef<engine::AudioClip> audioClipLock;
  /// The door's animation.
  engine::Ref<engine::ClipPlayer> _Animation;
  engine::AssetRef<engine::AnimationClip> animationOpenClip;
  engine::AssetRef<engine::AnimationClip> animationCloseClip;
  /// Reach of the ray, metres.
  float RayDistance = 0;
  /// The ray result of this frame.
  engine::RaycastHit hit;
  /// The tag the ray must meet.
  std::string NameTagLock;
  /// 0: the next use opens; 1: it closes.
  int num = 0;

  void on_frame() override;

  static void describe(engine::SchemaBuilder<Door>& s);
};
