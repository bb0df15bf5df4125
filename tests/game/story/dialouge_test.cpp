// Dialogue sequences: typing on game time, cutting a sentence short, closing the box.
#include <gtest/gtest.h>

#include "engine/anim/animation_controller.h"
#include "engine/core/log.h"
#include "game/story/dialouge.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Drives the dialogue box through its manager and reads the result from the text and animator it
// writes to. Starting a dialogue sets the speaker's name, opens the box and begins the first
// sentence, whose letters a routine adds as game time passes. Asking for the next sentence
// replaces that routine, or closes the box when none is left. The constructor runs one frame so
// that the components have started before a test calls them.
struct Box {
  TestWorld t;
  DialougeManger* manager = nullptr;
  Text* name = nullptr;
  Text* line = nullptr;
  AnimationController* anim = nullptr;
  Box() {
    Object& box = t.world().create_object("DialogueBox");
    name = &t.world().create_object("Name", &box).add_component<Text>();
    line = &t.world().create_object("Line", &box).add_component<Text>();
    anim = &box.add_component<AnimationController>();
    manager = &box.add_component<DialougeManger>();
    manager->nameText = name;
    manager->dialougeText = line;
    manager->animator = anim;
    t.frames(1);
  }
  static Dialouge make(std::vector<std::string> sentences) { return {"Grandma", std::move(sentences)}; }
};
}  // namespace

TEST(Dialouge, SentenceIsTypedOneLetterPerTwentiethOfASecond) {
  Box b;
  b.manager->StartDialouge(Box::make({"Hush", "Run"}));
  EXPECT_TRUE(b.anim->get_bool("IsOpen"));
  EXPECT_EQ(b.name->text, "Grandma");
  EXPECT_EQ(b.line->text, "H") << "the first letter at once";
  const float dt = 1.0f / 128;  // letters land on the first frame at or after each 0.05 s
  // The letters are due at 0, 0.05, 0.10 and 0.15 s, so three are showing at 0.149 s and the
  // fourth has landed by 0.169 s.
  b.t.run_for(0.149, dt);  // (n - 1) x 0.05 s for the 4 letters, less a hair
  EXPECT_EQ(b.line->text, "Hus");
  b.t.run_for(0.02, dt);
  EXPECT_EQ(b.line->text, "Hush");
}

TEST(Dialouge, ContinueCutsTheSentenceShortAndStartsTheNextFromEmpty) {
  Box b;
  b.manager->StartDialouge(Box::make({"A long sentence", "Next"}));
  b.t.run_for(0.1, 0.01f);
  b.manager->DisplayNextSentence();
  EXPECT_EQ(b.line->text, "N");
  // Long enough for the 15 characters of the first sentence, which need 0.7 s, so a routine that
  // survived the cut would have spoiled the text by now.
  b.t.run_for(1, 0.01f);
  EXPECT_EQ(b.line->text, "Next") << "nothing of the first sentence comes back";
  EXPECT_EQ(b.t.world().routines().size(), 0u);
}

TEST(Dialouge, TypingStopsWithGameTime) {
  Box b;
  b.manager->StartDialouge(Box::make({"Frozen"}));
  // Frames go on but the game clock stands still, so the second letter, due after 0.05 s, never
  // comes.
  set_time_scale(0);
  b.t.frames(100);
  EXPECT_EQ(b.line->text, "F");
}

TEST(Dialouge, EmptyDialogueOpensAndClosesAndExtraPressesKeepClosing) {
  Box b;
  const size_t before = log_count();
  b.manager->StartDialouge(Box::make({}));
  EXPECT_FALSE(b.anim->get_bool("IsOpen"));
  EXPECT_EQ(b.name->text, "Grandma");
  b.manager->DisplayNextSentence();
  int ends = 0;
  for (const auto& l : log_lines_since(before)) ends += l.text == "End Of Coversation";
  // One line comes from starting with nothing to say and one from the extra press. The text is
  // compared exactly, spelling included.
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(b.anim->get_bool("IsOpen"));
}

TEST(Dialouge, TriggerFindsTheSceneBox) {
  Box b;
  auto& trigger = b.t.world().create_object("Intro").add_component<DialougeTrigger>();
  trigger.dialouge = Box::make({"Who is there?"});
  trigger.TriggerDialouge();
  EXPECT_EQ(b.line->text, "W");
  // The only sentence leaves the queue when its typing begins, not when it ends.
  EXPECT_TRUE(b.manager->sentences.empty());
}
