/*
 * Drives a dialogue box through a queue: starting a dialogue refills the queue and shows its first
 * sentence, each later call of `DisplayNextSentence` takes one more, and the call that finds the
 * queue empty closes the box. One routine at a time does the typing.
 */
#include "game/story/dialouge.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"

MORWICK_COMPONENT(DialougeManger);
MORWICK_COMPONENT(DialougeTrigger);

void DialougeManger::describe(engine::SchemaBuilder<DialougeManger>& s) {
  s.state("sentences", &DialougeManger::sentences)
      .field("nameText", &DialougeManger::nameText).optional()
      .field("dialougeText", &DialougeManger::dialougeText).required()
      .field("animator", &DialougeManger::animator).optional()
      .method("StartDialouge", &DialougeManger::StartDialouge)
      .method("DisplayNextSentence", &DialougeManger::DisplayNextSentence)
      .method("EndDialouge", &DialougeManger::EndDialouge)
      .method("NextSentence", &DialougeManger::NextSentence);
}

void DialougeManger::StartDialouge(Dialouge dialouge) {
  if (auto* box = optional_ref(animator)) box->set_bool("IsOpen", true);
  if (auto* name = optional_ref(nameText)) name->text = dialouge.name;
  // Drops what an unfinished dialogue left, so its sentences do not come before the new ones.
  sentences.clear();
  for (const std::string& s : dialouge.sentences) sentences.push_back(s);
  DisplayNextSentence();
}

void DialougeManger::DisplayNextSentence() {
  if (sentences.empty()) {
    EndDialouge();
    return;
  }
  std::string sentence = std::move(sentences.front());
  sentences.pop_front();
  // Without this, a sentence still being typed would go on adding letters between those of the new
  // one.
  stop_routines();
  start_routine(NextSentence(std::move(sentence)));
}

// Takes the sentence by value because the routine outlives the call that starts it.
engine::Routine DialougeManger::NextSentence(std::string sentence) {
  dialougeText->text = "";
  // Whole UTF-8 characters, so an accented letter never shows half-typed.
  for (size_t i = 0; i < sentence.size();) {
    // Example: in "né" the second character leads with 0xC3, so `n` becomes 2 and `i` goes from 1
    // to 3.
    size_t n = 1;
    const auto lead = static_cast<unsigned char>(sentence[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    dialougeText->text += sentence.substr(i, n);
    i += n;
    co_await engine::seconds(0.05);
  }
}

void DialougeManger::EndDialouge() {
  engine::log_info("End Of Coversation");
  if (auto* box = optional_ref(animator)) box->set_bool("IsOpen", false);
}

void DialougeTrigger::TriggerDialouge() {
  DialougeManger* manager = world().find_object_of_type<DialougeManger>();
  if (!manager) {
    engine::log_warning("'{}' has a dialogue to start, but the scene has no dialogue box", object().name());
    return;
  }
  manager->StartDialouge(dialouge);
}
