/*
 * Runs a vehicle shop: the player steps through the vehicles, buys locked ones with coins and goes
 * on to the next scene with one that is owned. The arrow handlers go through `show_vehicle`, which
 * updates the selection and then refreshes the lock, price and specs from it. Ownership sits in
 * the prefs store under one key per vehicle, while the coins come from the `Preferences` record.
 * The camera follows the selected vehicle separately, frame by frame.
 */
#include "game/side/bus_selection.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/registry.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/save/preferences.h"

MORWICK_COMPONENT(BusSelection);

// Counts from 1, whereas `activeObjectIdx` and the lists count from 0. Being static, it keeps its
// value after this scene is unloaded.
int BusSelection::vehcileNumber = 1;

namespace {
constexpr float kViewDistance = 15;  // metres behind the shown vehicle
// Multiplied by the frame time: at 60 frames per second the camera covers about 5/60, or 8%, of
// the remaining distance per frame, so it slows down as it arrives.
constexpr float kCameraGlide = 5;    // share of the way per second
}  // namespace

void BusSelection::describe(engine::SchemaBuilder<BusSelection>& s) {
  s.field("buses", &BusSelection::buses).required()
      .field("specs", &BusSelection::specs).required()
      .field("prices", &BusSelection::prices)
      .field("lockImage", &BusSelection::lockImage).required()
      .field("buyButton", &BusSelection::buyButton).required()
      .field("price", &BusSelection::price).optional()
      .field("totalEarning", &BusSelection::totalEarning).optional()
      .field("NoCashpanl", &BusSelection::NoCashpanl).required()
      .field("cameraOffset", &BusSelection::cameraOffset)
      .field("activeObjectIdx", &BusSelection::activeObjectIdx)
      .property<int>("vehcileNumber", [](const BusSelection&) { return vehcileNumber; }, nullptr, false)
      .method("LeftFun", &BusSelection::LeftFun)
      .method("RightFun", &BusSelection::RightFun)
      .method("BuyButton", &BusSelection::BuyButton)
      .method("SelectVehicle", &BusSelection::SelectVehicle)
      .method("BackButton", &BusSelection::BackButton)
      .method("MusicOff", &BusSelection::MusicOff)
      .method("MusicOn", &BusSelection::MusicOn)
      .method("SetLock", &BusSelection::SetLock)
      .method("SetSpecsAndGUn", &BusSelection::SetSpecsAndGUn);
}

std::string BusSelection::vehicle_key(int number) { return "Vehicle" + std::to_string(number); }

void BusSelection::on_enable() {
  vehcileNumber = 1;
  // Makes the first vehicle owned without a purchase. It has to come before `SetLock`, which reads
  // this key.
  engine::prefs().set_int(vehicle_key(1), 1);
  SetLock();
}

void BusSelection::on_frame() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Transform& bus = buses.at(static_cast<size_t>(activeObjectIdx))->transform();
  engine::Transform& view = camera->transform();
  // Steps back along the camera's own forward direction, which the last line of this method
  // aligned with the vehicle in the previous frame. With forward (0, 0, 1), a vehicle at the
  // origin and no offset, the target is (0, 0, -15).
  const engine::Vec3 viewpoint = bus.position() - view.forward() * kViewDistance + cameraOffset;
  view.set_position(engine::lerp(view.position(), viewpoint, engine::delta_time() * kCameraGlide));
  view.set_rotation(bus.rotation());
}

// Reads ownership afresh from the store, so it must be called after each change of selection or
// purchase.
void BusSelection::SetLock() {
  const int owned = engine::prefs().get_int(vehicle_key(vehcileNumber), 0);
  if (owned == 1) {
    lockImage->set_active(false);
    buyButton->set_active(false);
    if (engine::Text* label = optional_ref(price)) label->text = " ";
  } else if (owned == 0) {
    // `prices` needs an entry for each vehicle that can be locked: vehicle 3 takes its price from
    // index 2.
    const int cost = prices.at(static_cast<size_t>(vehcileNumber - 1));
    if (engine::Text* label = optional_ref(price)) label->text = std::to_string(cost);
    lockImage->set_active(true);
    buyButton->set_active(true);
  }
  if (engine::Text* balance = optional_ref(totalEarning)) balance->text = std::to_string(Preferences::Instance().Coins);
}

void BusSelection::SetSpecsAndGUn() {
  // Walks `specs` by the length of `buses`, so `specs` must be at least as long.
  for (size_t i = 0; i < buses.size(); ++i) specs.at(i)->set_active(false);
  specs.at(static_cast<size_t>(vehcileNumber - 1))->set_active(true);
}

// Keeps the index and the number one apart: index 2 is vehicle 3. Both must be set before the
// refresh calls, which work from `vehcileNumber`.
void BusSelection::show_vehicle(int index) {
  activeObjectIdx = index;
  vehcileNumber = activeObjectIdx + 1;
  SetLock();
  SetSpecsAndGUn();
}

void BusSelection::LeftFun() {
  const int count = static_cast<int>(buses.size());
  // Wraps round: with 4 vehicles, going left from index 0 shows index 3.
  show_vehicle(activeObjectIdx <= 0 ? count - 1 : activeObjectIdx - 1);
}

void BusSelection::RightFun() {
  const int count = static_cast<int>(buses.size());
  show_vehicle(activeObjectIdx >= count - 1 ? 0 : activeObjectIdx + 1);
}

void BusSelection::BuyButton() {
  const int n = vehcileNumber;
  const int cost = prices.at(static_cast<size_t>(n - 1));
  Preferences& progress = Preferences::Instance();
  // Coins equal to the price are enough. The ownership test keeps a second press from charging
  // again for the same vehicle.
  if (progress.Coins >= cost && engine::prefs().get_int(vehicle_key(n), 0) == 0) {
    buyButton->set_active(false);
    // Saves the progress record at once: 500 coins and a cost of 300 leave 200 stored. The
    // ownership key must then be set before `SetLock`, or the vehicle would still be shown as
    // locked.
    progress.Coins -= cost;
    engine::prefs().set_int(vehicle_key(n), 1);
    SetLock();
  } else {
    engine::log_info("yOU DON HAVE ENOUGH  CASH");
  }
}

void BusSelection::SelectVehicle() {
  if (engine::prefs().get_int(vehicle_key(vehcileNumber), 0) == 1) {
    // Relies on the scene order: the scene to play follows this one, and `BackButton` expects the
    // one to return to just before it.
    world().scenes().load(world().scenes().active_index() + 1);
  } else {
    NoCashpanl->set_active(true);
    engine::log_info("Please puy the Bus first");
  }
}

void BusSelection::BackButton() { world().scenes().load(world().scenes().active_index() - 1); }

// Changes the listener's volume, the same setting as the sound slider in `Menu`, so it affects
// more than music. Nothing is stored here.
void BusSelection::MusicOff() { engine::AudioListener::set_volume(0); }
void BusSelection::MusicOn() { engine::AudioListener::set_volume(1); }
