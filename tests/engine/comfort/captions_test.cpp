// Captions: the model (on and off, at most three, renewed, fading), the arrow toward a sound off
// screen, sources posting their captions, and the view that draws them.
#include <gtest/gtest.h>

#include <memory>

#include "backends/null/null_audio_output.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/caption_service.h"
#include "engine/comfort/comfort_view.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Checks captions from the moment a sound is played to the text on the screen. A source that plays
// posts its caption to the CaptionService, which keeps the few newest with their age and place;
// ComfortView turns these into rows on the next frame, adding an arrow for a sound out of view.
// The list and the arrow's angle are tested alone, without this world. CaptionWorld joins the
// whole path, and its raw pointers borrow from systems that the world owns.
struct CaptionWorld {
  testing_support::TestWorld t{false};
  CaptionService* captions = nullptr;
  ComfortView* view = nullptr;
  Object* eye = nullptr;
  CaptionWorld() {
    t.world().add_system(std::make_unique<AudioSystem>(std::make_unique<NullAudioOutput>()), system_order::kAudio);
    auto c = std::make_unique<CaptionService>();
    captions = c.get();
    t.world().add_system(std::move(c), system_order::kAudio + 10);
    t.world().add_system(std::make_unique<UiSystem>(), system_order::kUi);
    auto v = std::make_unique<ComfortView>();
    view = v.get();
    // The view's order number is below the UI's, so it fills its rows ahead of the UI system in a
    // frame.
    t.world().add_system(std::move(v), system_order::kUi - 10);
    // A camera at the origin looking along +z.
    eye = &t.world().create_object("Eye");
    eye->set_tag("MainCamera");
    eye->add_component<Camera>().field_of_view = 60;
    captions->set_enabled(true);
  }
  AudioSource& source(const char* name, const char* clip, Vec3 at, const char* caption = "") {
    Object& o = t.world().create_object(name);
    o.transform().set_position(at);
    AudioSource& s = o.add_component<AudioSource>();
    s.clip = AssetRef<AudioClip>(clip);
    s.caption = caption;
    return s;
  }
  /// The text of the caption row `i` (1 the lowest), or "" when it is hidden.
  std::string row(int i) {
    // Rows count from 1 but children from 0, so row 1 is child 0. An i of 0 would wrap round to a
    // huge index.
    Object& r = view->root()->child(0).child(static_cast<size_t>(i - 1));
    if (!r.active_self()) return "";
    return r.child(0).get_component<Text>()->text;
  }
};

}  // namespace

TEST(Captions, ShownOnlyWhileOnAndAtMostThreeNewestLast) {
  CaptionService c;
  c.show("[a knock]", {});
  EXPECT_TRUE(c.shown().empty()) << "off by default";
  c.set_enabled(true);
  // Four into three places: the oldest, "[one]", is pushed out.
  for (const char* text : {"[one]", "[two]", "[three]", "[four]"}) c.show(text, {});
  // Stops the test before front() and back() could be called on an empty list.
  ASSERT_EQ(c.shown().size(), CaptionService::kMaxShown);
  EXPECT_EQ(c.shown().front().text, "[two]");
  EXPECT_EQ(c.shown().back().text, "[four]");
  c.set_enabled(false);
  EXPECT_TRUE(c.shown().empty()) << "switching them off clears the screen";
}

TEST(Captions, ARepeatedSoundRenewsItsCaptionAndCaptionsFadeThenLeave) {
  CaptionService c;
  c.set_enabled(true);
  c.show("[slow footsteps]", {});
  c.show("[a door creaks]", {});
  // Half faded at 3.5 s with a fade of one second means a caption lives for 4 s.
  c.advance(3.5f);
  EXPECT_NEAR(CaptionService::opacity(c.shown().front()), 0.5f, 1e-4f) << "fading over its last second";
  // Renewing sets the age to 0 and moves the caption to the newest place. One second later the
  // footsteps are 1 s old while the creak, at 4.5 s, is past its 4 s and gone.
  c.show("[slow footsteps]", {});
  ASSERT_EQ(c.shown().size(), 2u) << "renewed, not shown twice";
  EXPECT_EQ(c.shown().back().text, "[slow footsteps]");
  EXPECT_FLOAT_EQ(c.shown().back().age, 0.0f);
  c.advance(1.0f);
  ASSERT_EQ(c.shown().size(), 1u) << "the creak's time is up";
  EXPECT_EQ(c.shown().front().text, "[slow footsteps]");
}

TEST(Captions, TheArrowPointsTowardASoundOffScreen) {
  testing_support::TestWorld t(false);
  const Transform& camera = t.world().create_object("Eye").transform();  // at the origin, looking along +z
  struct Case {
    Vec3 source;
    std::optional<float> angle;
  };
  // Angles run clockwise from straight up: 90 is right, 180 down, 270 left. A source at {1, 0, 5}
  // is about 11 degrees off the axis, inside the 30 passed below, so it gets no arrow. For {3, 0,
  // -5} the plain bearing would be about 149 degrees, but the answer is a clean 90, the side to
  // turn to.
  const Case cases[] = {
      {{0, 0, 5}, std::nullopt},    // ahead: in view, no arrow
      {{1, 0, 5}, std::nullopt},    // a little to the right, still in view
      {{5, 0, 0}, 90.0f},           // right
      {{-5, 0, 0}, 270.0f},         // left
      {{0, 0, -5}, 180.0f},         // behind
      {{0, 5, 0.5f}, 0.0f},         // overhead (upstairs)
      {{3, 0, -5}, 90.0f},          // behind on the right: turn right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.x << "," << c.source.y << "," << c.source.z);
    const auto angle = caption_arrow_angle(camera, c.source, 30);
    // Must hold before the angle is read, as dereferencing an empty optional is undefined.
    ASSERT_EQ(angle.has_value(), c.angle.has_value());
    if (c.angle) {
      EXPECT_NEAR(*angle, *c.angle, 0.5f);
    }
  }
  EXPECT_STREQ(ComfortView::arrow_for(90), "\u2192");
  // 350 is only 10 degrees short of a full turn, so it must wrap round to the up arrow.
  EXPECT_STREQ(ComfortView::arrow_for(350), "\u2191");
}

TEST(Captions, ASourcesOwnCaptionWinsOverItsClipsAndUncaptionedSoundsShowNothing) {
  CaptionWorld w;
  w.captions->set_clip_caption("door_slam", "[a door slams]");
  w.source("Door", "door_slam", {0, 0, 5}).play();
  // Takes the one-shot path, so both ways of starting a sound are seen to post a caption.
  w.source("Frame", "door_slam", {0, 0, 5}, "[a picture frame crashes down]").play_one_shot(AssetRef<AudioClip>("door_slam").get());
  w.source("Click", "click", {0, 0, 5}).play();
  // Three sounds played but two captions: the click has neither a caption of its own nor one set
  // for its clip.
  ASSERT_EQ(w.captions->shown().size(), 2u);
  EXPECT_EQ(w.captions->shown()[0].text, "[a door slams]");
  EXPECT_EQ(w.captions->shown()[1].text, "[a picture frame crashes down]");
  EXPECT_EQ(w.captions->shown()[1].source, Vec3(0, 0, 5));
}

TEST(Captions, TheViewShowsTheNewestLowestWithAnArrowForSoundsOffScreen) {
  CaptionWorld w;
  // Placed behind the camera just like the thud below, so only the located flag explains why its
  // row has no arrow.
  AudioSource& beep = w.source("Countdown", "countdown_beep", {0, 0, -5}, "[the countdown beeps]");
  beep.located = false;  // heard everywhere: no way to turn
  beep.play();
  w.source("Ahead", "knock", {0, 0, 5}, "[a knock]").play();
  w.source("Behind", "thud", {0, 0, -5}, "[a heavy thud]").play();
  // Rows change when a frame runs, not when a sound is played, so each change needs a frame before
  // it is read.
  w.t.frames(1);
  EXPECT_EQ(w.row(1), "\u2193  [a heavy thud]");
  EXPECT_EQ(w.row(2), "[a knock]");
  EXPECT_EQ(w.row(3), "[the countdown beeps]");
  w.captions->set_enabled(false);
  w.t.frames(1);
  EXPECT_EQ(w.row(1), "") << "hidden when captions are off";
}
