#pragma once
// Dialogue sequences: a speaker's name and sentences typed one after another into a dialogue
// box that slides in and out through its animator's "IsOpen" parameter.

#include <deque>
#include <string>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

/// One authored dialogue.
struct Dialouge {
  static constexpr std::string_view kTypeName = "Dialouge";
  std::string name;
  std::vector<std::string> sentences;

  static void describe(engine::SchemaBuilder<Dialouge>& s) {
    s.field("name", &Dialouge::name).field("sentences", &Dialouge::sentences);
  }
};

/// The dialogue box: queues the sentences and types each one letter by letter.
class DialougeManger : public engine::Component {
 public:
  /// Sentences still to show. A member, so it exists before any trigger can reach the box.
  std::deque<std::string> sentences;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> dialougeText;
  engine::Ref<engine::AnimationController> animator;

  /// Opens the box, queues the dialogue's sentences and shows the first.
  void StartDialouge(Dialouge dialouge);
  /// Shows the next sentence (cutting the one being typed short) or closes the box.
  void DisplayNextSentence();
  /// Closes the box.
  void EndDialouge();
  /// Types `sentence` into the box, one letter every 0.05 s of game time.
  engine::Routine NextSentence(std::string sentence);

  static void describe(engine::SchemaBuilder<DialougeManger>& s);
};

/// Holds one dialogue and hands it to the scene's dialogue box.
class DialougeTrigger : public engine::Component {
 public:
  Dialouge dialouge;

  /// Finds the scene's DialougeManger and starts this trigger's dialogue on it.
  void TriggerDialouge();

  static void describe(engine::SchemaBuilder<DialougeTrigger>& s) {
    s.field("dialouge", &DialougeTrigger::dialouge).method("TriggerDialouge", &DialougeTrigger::TriggerDialouge);
  }
};
