// The vehicle selection on a small fixture: ownership, the ring, buying, driving a locked
// vehicle, the ways out and the camera's glide.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "game/save/preferences.h"
#include "game/side/bus_selection.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

/// A selection screen of three vehicles priced 0, 300 and 700, opened on scene 1 of three.
struct Showroom {
  // The world owns the objects and components behind the pointers below. It is the first member,
  // so it exists before the constructor body runs.
  testing_support::TestWorld t;
  BusSelection* selection = nullptr;
  Object* buses[3] = {};
  Object* specs[3] = {};
  Object* lock = nullptr;
  Object* buy = nullptr;
  Object* no_cash = nullptr;
  Text* price = nullptr;
  Text* coins = nullptr;

  // With 0 the "coins" entry is not written at all, so the screen opens as on a fresh install
  // rather than with a stored balance of zero.
  explicit Showroom(int coins_saved = 0) {
    // Preferences is a single shared instance, so coins and owned vehicles from an earlier test or
    // case would carry over without this reset. It has to come before the coins are stored.
    Preferences::ResetInstanceForTests();
    if (coins_saved) t.prefs().set_int("coins", coins_saved);
    BuildConfig build = t.world().build();
    const char* empty = "tests/game/flow/empty_scene.json";
    // Scene 1 needs a neighbour on each side, since going back is expected to land on 0 and
    // driving off on 2. The contents do not matter, so the three share one empty file.
    build.scenes = {{"Before", empty}, {"Selection", empty}, {"After", empty}};
    t.world().set_build_config(build);
    t.world().scenes().load(1);
    t.world().scenes().apply_pending();

    Object& root = t.world().create_object("Selection");
    root.set_active(false);  // fields first, then creation, as a scene file does
    selection = &root.add_component<BusSelection>();
    for (int i = 0; i < 3; ++i) {
      buses[i] = &t.world().create_object("Vehicle" + std::to_string(i + 1));
      // Vehicles stand 10 apart on x at height 1. The camera test takes its numbers from this: the
      // second one is at (10, 1, 0).
      buses[i]->transform().set_position({static_cast<float>(i) * 10, 1, 0});
      specs[i] = &t.world().create_object("Figures" + std::to_string(i + 1));
      specs[i]->set_active(i == 0);
      selection->buses.emplace_back(buses[i]);
      selection->specs.emplace_back(specs[i]);
    }
    selection->prices = {0, 300, 700};
    lock = &t.world().create_object("Lock");
    buy = &t.world().create_object("Buy");
    no_cash = &t.world().create_object("NoCash");
    no_cash->set_active(false);
    price = &t.world().create_object("Price").add_component<Text>();
    coins = &t.world().create_object("Coins").add_component<Text>();
    selection->lockImage = lock;
    selection->buyButton = buy;
    selection->NoCashpanl = no_cash;
    selection->price = price;
    selection->totalEarning = coins;
    // The references and prices must all be set by now, because the tests expect the lock, price
    // and coin texts to be right without running a frame.
    root.set_active(true);
  }
  // Gives the index of the one active figures object, -1 when none is active. With 0 and 2 both
  // active, shown becomes 0 and then 99, which matches no index, so a panel left on fails the
  // comparison.
  int shown_spec() const {
    int shown = -1;
    for (int i = 0; i < 3; ++i)
      if (specs[i]->active_self()) shown = shown < 0 ? i : 99;  // 99: more than one
    return shown;
  }
  // Takes the log position noted before the action under test, so the same message from setup or
  // an earlier case does not count. The text must match in full.
  bool logged(std::string_view text, size_t since) const {
    for (const LogLine& l : log_lines_since(since))
      if (l.text == text) return true;
    return false;
  }
};

}  // namespace

TEST(BusSelection, AFreshInstallOwnsTheFirstVehicle) {
  Showroom s;
  EXPECT_EQ(BusSelection::vehcileNumber, 1);
  EXPECT_EQ(s.t.prefs().get_int("Vehicle1", 0), 1) << "stored as soon as the screen opens";
  EXPECT_FALSE(s.lock->active_self());
  EXPECT_FALSE(s.buy->active_self());
  EXPECT_EQ(s.price->text, " ");
  EXPECT_EQ(s.coins->text, "0");
}

// Starting from index 0, the calls visit 2, 0 and 1. vehcileNumber stays one above
// activeObjectIdx, and the price text is a single space for an owned vehicle.
TEST(BusSelection, BrowsingWrapsAroundTheRing) {
  Showroom s;
  s.selection->LeftFun();
  EXPECT_EQ(s.selection->activeObjectIdx, 2) << "left of the first is the last";
  EXPECT_EQ(BusSelection::vehcileNumber, 3);
  EXPECT_EQ(s.shown_spec(), 2);
  EXPECT_TRUE(s.lock->active_self());
  EXPECT_TRUE(s.buy->active_self());
  EXPECT_EQ(s.price->text, "700");
  s.selection->RightFun();
  EXPECT_EQ(s.selection->activeObjectIdx, 0) << "right of the last is the first";
  EXPECT_EQ(s.shown_spec(), 0);
  EXPECT_EQ(s.price->text, " ");
  s.selection->RightFun();
  EXPECT_EQ(BusSelection::vehcileNumber, 2);
  EXPECT_EQ(s.price->text, "300");
}

// The boundary of the price check: 300 coins against a price of 300 must pass and leave 0. One
// coin less is covered by the next test.
TEST(BusSelection, BuyingWithExactlyThePriceLeavesNothing) {
  Showroom s(300);
  EXPECT_EQ(s.coins->text, "300");
  s.selection->RightFun();
  s.selection->BuyButton();
  EXPECT_EQ(s.t.prefs().get_int("Vehicle2", 0), 1);
  EXPECT_EQ(Preferences::Instance().Coins, 0);
  // The default of -1 tells a stored 0 from a missing entry, which a default of 0 would hide.
  EXPECT_EQ(s.t.prefs().get_int("coins", -1), 0) << "the balance is saved at once";
  EXPECT_FALSE(s.buy->active_self());
  EXPECT_FALSE(s.lock->active_self());
  EXPECT_EQ(s.price->text, " ");
  EXPECT_EQ(s.coins->text, "0");
}

TEST(BusSelection, BuyingWhatCannotBeBoughtChangesNothing) {
  struct Case {
    const char* what;
    int coins;
    // Counted from 1, like the "Vehicle" preference keys, so vehicle 2 takes one RightFun call and
    // vehicle 1 takes none.
    int vehicle;  // browsed to with RightFun
  } cases[] = {
      {"one coin short", 299, 2},
      {"already owned", 5000, 1},
  };
  for (const Case& c : cases) {
    Showroom s(c.coins);
    for (int i = 1; i < c.vehicle; ++i) s.selection->RightFun();
    // Read before the attempt so that one check serves both cases: it must stay 0 for the vehicle
    // that is too dear and 1 for the one already owned.
    const int owned = s.t.prefs().get_int("Vehicle" + std::to_string(c.vehicle), 0);
    const size_t since = log_count();
    s.selection->BuyButton();
    // Both refusals log this same text, even with 5000 coins in hand. It is compared letter for
    // letter, so the spelling here has to follow the code.
    EXPECT_TRUE(s.logged("yOU DON HAVE ENOUGH  CASH", since)) << c.what;
    EXPECT_EQ(Preferences::Instance().Coins, c.coins) << c.what;
    EXPECT_EQ(s.t.prefs().get_int("Vehicle" + std::to_string(c.vehicle), 0), owned) << c.what;
  }
}

TEST(BusSelection, DrivingALockedVehicleShowsThePanelAndStays) {
  Showroom s;
  s.selection->RightFun();
  const size_t since = log_count();
  s.selection->SelectVehicle();
  EXPECT_TRUE(s.no_cash->active_self());
  EXPECT_TRUE(s.logged("Please puy the Bus first", since));
  // A scene change is queued first and carried out in a later frame, so looking for a pending load
  // catches a wrong one without running a frame.
  EXPECT_FALSE(s.t.world().scenes().load_pending());
}

TEST(BusSelection, SelectAndBackLoadTheScenesAroundIt) {
  Showroom s;
  s.selection->SelectVehicle();
  // The queued load takes effect during this frame; before it the active index would still be 1.
  s.t.frames(1);
  EXPECT_EQ(s.t.world().scenes().active_index(), 2);
  EXPECT_EQ(BusSelection::vehcileNumber, 1) << "the choice outlives the screen";

  Showroom back;
  back.selection->BackButton();
  back.t.frames(1);
  EXPECT_EQ(back.t.world().scenes().active_index(), 0);
}

TEST(BusSelection, MusicButtonsSetTheListenerVolume) {
  Showroom s;
  s.selection->MusicOff();
  // The volume belongs to the listener as a whole, not to this screen. Switching off first and on
  // last also leaves it at 1 for whatever runs next.
  EXPECT_EQ(AudioListener::volume(), 0);
  s.selection->MusicOn();
  EXPECT_EQ(AudioListener::volume(), 1);
}

TEST(BusSelection, TheCameraGlidesBehindTheShownVehicle) {
  Showroom s;
  s.selection->cameraOffset = {0, 3, 0};
  Object& cam = s.t.world().create_object("Main Camera");
  // The selection is given no camera reference in this test, so the tag is what ties this object
  // to it. The camera starts at the origin, which makes half of the way half of each coordinate.
  cam.set_tag("MainCamera");
  cam.add_component<Camera>();
  s.selection->RightFun();
  s.buses[1]->transform().set_euler_angles({0, 90, 0});
  s.t.frames(1, 0.1f);
  // Behind along the camera's own forward (+z at first), 15 back, then the offset: the
  // viewpoint is (10, 4, -15); half of the way in a frame of 0.1 s.
  EXPECT_NEAR(cam.transform().position().x, 5, 1e-4f);
  EXPECT_NEAR(cam.transform().position().y, 2, 1e-4f);
  EXPECT_NEAR(cam.transform().position().z, -7.5f, 1e-4f);
  EXPECT_LT(angle_between(cam.transform().rotation(), s.buses[1]->transform().rotation()), 0.01f)
      << "and takes the vehicle's rotation";
  // The viewpoint depends on the camera's own forward, so it moved once the rotation was taken
  // over. Half of the remaining distance goes each frame, so after 200 frames nothing measurable
  // is left.
  s.t.frames(200, 0.1f);
  // Now looking along +x: the viewpoint is 15 behind on x.
  EXPECT_NEAR(cam.transform().position().x, 10 - 15, 1e-3f);
  EXPECT_NEAR(cam.transform().position().z, 0, 1e-3f);
}
