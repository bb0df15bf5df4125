// Typed information dialogs: when letters land, when the dialog hides itself and the typer
// switches off, the rewarded-property slot, and the panels a dialog hides with itself.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/ui/utf8.h"
#include "game/story/info_dialoge.h"
#include "game/story/text_typer.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Runs typed messages frame by frame in a small world and checks the game time at which letters
// appear, the panel hides and the typer switches itself off. The timed tests start a message, step
// until a condition holds and compare the elapsed time with a sum of pauses. A change is seen only
// at the end of a frame, so tolerances are counted in frames of this length. The last test checks
// through direct calls which panels the dialog remembers.
constexpr float kTyperDt = 1.0f / 100;

/// A dialog root with its panel; the message (and its typer) either inside the panel or beside it.
struct Dialog {
  TestWorld t;
  Object* root = nullptr;
  Object* panel = nullptr;
  InfoDialoge* dialog = nullptr;
  Text* message = nullptr;
  Text* reward = nullptr;
  TextTyper* typer = nullptr;

  // With `typer_inside_panel`, hiding the panel deactivates the message and its typer too;
  // otherwise both stay active under the root. `use_dialog` sets only the typer's flag: the dialog
  // component is added either way. All fields are wired before the first frame, because the typer
  // starts in it.
  explicit Dialog(bool typer_inside_panel = false, bool use_dialog = true) {
    root = &t.world().create_object("Dialog");
    panel = &t.world().create_object("Panel", root);
    Object& holder = t.world().create_object("Message", typer_inside_panel ? panel : root);
    message = &holder.add_component<Text>();
    message->text = "...";  // authored: unlike an empty text, it does not count as a finished message
    reward = &t.world().create_object("Reward", root).add_component<Text>();
    typer = &holder.add_component<TextTyper>();
    typer->textt = message;
    typer->texttForRewardedProperty = reward;
    typer->useInfoDialog = use_dialog;
    dialog = &root->add_component<InfoDialoge>();
    dialog->infoText = message;
    dialog->infoDialogeMenu = panel;
    t.frames(1);  // the typer starts and finds its dialog
  }
  double now() { return t.world().clock().time; }
  /// Runs until `done` holds (or `limit` seconds pass); the game time it first held, else -1.
  double until(const std::function<bool()>& done, double limit = 10) {
    const double end = now() + limit;
    while (now() < end) {
      // The frame runs before the check, so a condition that already holds still costs one frame.
      t.frames(1, kTyperDt);
      if (done()) return now();
    }
    // A caller that subtracts its start time gets a negative number here, far from the delay it
    // expects.
    return -1;
  }
};
}  // namespace

TEST(TextTyper, LettersLandHalfASecondAfterTheCallThenOnePausePerLetter) {
  struct Case {
    const char* message;
    float pause;
  };
  for (const Case c : {Case{"A", 0.2f}, Case{"Hush", 0.2f}, Case{"Héllo, Ünï", 0.25f}}) {
    Dialog d(false, false);
    d.typer->letterPause = c.pause;
    const double start = d.now();
    d.typer->StartTexting(c.message);
    EXPECT_EQ(d.message->text, "") << "cleared at once";
    const double first = d.until([&] { return !d.message->text.empty(); }) - start;
    EXPECT_NEAR(first, 0.5, 2 * kTyperDt) << c.message;
    const size_t n = utf8_length(c.message);
    double complete = first;
    // For "A" the message is complete already, so the body never runs and `complete` stays at the
    // first letter's time.
    for (size_t shown = 1; d.message->text != c.message;) {
      d.t.frames(1, kTyperDt);
      const size_t now_shown = utf8_length(d.message->text);
      ASSERT_EQ(d.message->text, utf8_truncate(c.message, now_shown)) << "whole characters, in order";
      if (now_shown != shown) complete = d.now() - start;
      shown = now_shown;
    }
    // The first letter needs no pause of its own: "Hush" ends at 0.5 + 3 × 0.2 = 1.1 s. Each wait
    // can overrun to the next frame, so the tolerance grows with the letter count, here 5 frames.
    EXPECT_NEAR(complete, 0.5 + (n - 1) * c.pause, (n + 1) * kTyperDt) << c.message;
  }
}

TEST(TextTyper, AutoStartRetypesTheAuthoredText) {
  TestWorld t;
  Object& o = t.world().create_object("Hint");
  Text& text = o.add_component<Text>();
  text.text = "Find the key";
  TextTyper& typer = o.add_component<TextTyper>();
  typer.textt = &text;
  typer.autoStart = true;
  t.frames(1);
  EXPECT_EQ(text.text, "") << "cleared when the typer starts";
  EXPECT_EQ(typer.myText, "Find the key");
  t.run_for(0.45, kTyperDt);
  EXPECT_EQ(text.text, "");
  t.run_for(0.1, kTyperDt);
  EXPECT_EQ(text.text, "F");
  // Twelve characters at 0.2 s apart finish at 0.5 + 11 × 0.2 = 2.7 s, well within the 3.55 s run
  // by then.
  t.run_for(3, kTyperDt);
  EXPECT_EQ(text.text, "Find the key");
}

TEST(TextTyper, DialogHidesASecondAfterTheMessageAndTheTyperSwitchesOffASecondLater) {
  Dialog d;
  ASSERT_EQ(d.typer->infoDialoge.get(), d.dialog) << "found among the ancestors";
  d.dialog->ShowInformationWithTyping("Go");
  EXPECT_TRUE(d.panel->active_self());
  const double start = d.now();
  const double complete = d.until([&] { return d.message->text == "Go"; }) - start;
  // Two letters: 0.5 s before the first, then one pause of 0.2 s. The hide is then due near 1.7 s
  // and the switch-off near 2.7 s.
  EXPECT_NEAR(complete, 0.7, 3 * kTyperDt);
  const double hidden = d.until([&] { return !d.panel->active_self(); }) - start;
  EXPECT_NEAR(hidden, complete + 1, 3 * kTyperDt);
  // A show inside the following second is hidden again by the routines still pending.
  d.dialog->ShowInformation("Again");
  d.t.run_for(0.5, kTyperDt);
  EXPECT_FALSE(d.panel->active_self());
  const double off = d.until([&] { return !d.typer->enabled(); }) - start;
  EXPECT_NEAR(off, complete + 2, 3 * kTyperDt);
  // Switched off, it still types but no longer hides the dialog.
  d.dialog->ShowInformationWithTyping("Later");
  // Five letters finish at 1.3 s, so a hide would have come by about 2.3 s; four seconds leave
  // room to see that none does.
  d.t.run_for(4, kTyperDt);
  EXPECT_EQ(d.message->text, "Later");
  EXPECT_TRUE(d.panel->active_self());
}

TEST(TextTyper, EmptyMessageHidesTheDialogAboutASecondLater) {
  Dialog d;
  d.dialog->ShowInformationWithTyping("");
  const double start = d.now();
  const double hidden = d.until([&] { return !d.panel->active_self(); }) - start;
  // Empty text counts as finished at once, so the half second before a first letter is not part of
  // this wait.
  EXPECT_NEAR(hidden, 1, 3 * kTyperDt);
}

TEST(TextTyper, TyperInsideTheHiddenPanelStaysOnForTheNextMessage) {
  Dialog d(true);
  d.dialog->ShowInformationWithTyping("Hi");
  d.until([&] { return !d.panel->active_self(); });
  EXPECT_EQ(d.t.world().routines().size(), 0u) << "the panel took the typer's routines with it";
  // The switch-off due a second after the hide was among the routines lost with the panel. With
  // the typer beside the panel it would still have run.
  EXPECT_TRUE(d.typer->enabled());
  d.dialog->ShowInformationWithTyping("Yo");
  const double start = d.now();
  const double hidden = d.until([&] { return !d.panel->active_self(); }) - start;
  EXPECT_NEAR(hidden, 0.7 + 1, 4 * kTyperDt) << "the second message hides its dialog too";
}

TEST(TextTyper, RewardedMessageHidesOnePauseAfterItsLastLetter) {
  Dialog d;
  d.typer->set_enabled(false);  // that slot's hide does not depend on the per-frame check
  d.dialog->ShowInformationWithTypingForRewardedProperty("Key");
  EXPECT_TRUE(d.panel->active_self());
  const double start = d.now();
  const double hidden = d.until([&] { return !d.panel->active_self(); }) - start;
  EXPECT_EQ(d.reward->text, "Key");
  EXPECT_NEAR(hidden, 0.5 + 3 * 0.2, 5 * kTyperDt);
  d.t.run_for(0.5, kTyperDt);
  // Reopened by hand between the two hides: the first came near 1.1 s, this is near 1.6 s, and the
  // second is due near 2.1 s.
  d.panel->set_active(true);
  const double again = d.until([&] { return !d.panel->active_self(); }) - start;
  EXPECT_NEAR(again, hidden + 1, 3 * kTyperDt) << "hidden again a second later";
}

TEST(TextTyper, WithoutADialogTheHideStepDoesNothing) {
  TestWorld t;
  Object& o = t.world().create_object("Loose");
  Text& text = o.add_component<Text>();
  TextTyper& typer = o.add_component<TextTyper>();
  typer.textt = &text;
  typer.texttForRewardedProperty = &text;
  typer.useInfoDialog = true;
  // Taken before the first frame, so an error logged while the typer looks for its dialog counts
  // as well.
  const size_t since = log_count();
  t.frames(1);
  typer.StartTextingForRewardedProperty("Ok");
  t.run_for(4, kTyperDt);
  EXPECT_EQ(text.text, "Ok");
  EXPECT_FALSE(typer.enabled());
  for (const auto& line : log_lines_since(since)) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(InfoDialoge, HidingTakesTheRememberedPanelsAndEmptiesTheCallersList) {
  Dialog d;
  d.typer->set_enabled(false);
  Object& extra = d.t.world().create_object("Extra");
  Object& a = d.t.world().create_object("A");
  Object& b = d.t.world().create_object("B");
  // Shared, so the test and the dialog hold the same vector and the emptying can be seen from
  // here.
  auto list = std::make_shared<std::vector<Ref<Object>>>(std::vector<Ref<Object>>{&a, &b});
  d.dialog->ShowInformation("one", extra);
  d.dialog->ShowInformation("two", list);
  d.dialog->ShowInformation("three");  // names no panel: both remembered ones stay
  EXPECT_EQ(d.message->text, "three");
  EXPECT_TRUE(d.panel->active_self());
  d.dialog->HideDialoges();
  for (Object* o : {d.panel, &extra, &a, &b}) EXPECT_FALSE(o->active_self()) << o->name();
  EXPECT_TRUE(list->empty()) << "the caller's own list is emptied";
  EXPECT_FALSE(d.dialog->extraDialogeToHide.was_set());
  extra.set_active(true);
  d.dialog->ShowInformation("four");
  d.dialog->HideDialoges();
  EXPECT_TRUE(extra.active_self()) << "forgotten after the hide";
}
