#pragma once
// The vehicle-selection screen: a ring of vehicles browsed left and right, locked ones bought
// with coins, the shown one remembered for the driving scene, and the main camera gliding to
// a viewpoint behind it.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/schema.h"
#include "engine/ui/text.h"

class BusSelection : public engine::Component {
 public:
  /// The vehicles on display, in ring order.
  std::vector<engine::Ref<engine::Object>> buses;
  /// One panel of figures (top speed, thrust, hover height) per vehicle, same order.
  std::vector<engine::Ref<engine::Object>> specs;
  /// Price in coins of each vehicle, same order.
  std::vector<int> prices;
  /// Lock shown over a vehicle not owned.
  engine::Ref<engine::Object> lockImage;
  /// Buy button, shown only for a vehicle not owned.
  engine::Ref<engine::Object> buyButton;
  /// Price label of the shown vehicle.
  engine::Ref<engine::Text> price;
  /// The player's coin balance.
  engine::Ref<engine::Text> totalEarning;
  /// Shown when the player tries to drive a vehicle not owned.
  engine::Ref<engine::Object> NoCashpanl;
  /// Added to the camera's viewpoint.
  engine::Vec3 cameraOffset{0, 0, 0};
  /// 0-based index of the shown vehicle.
  int activeObjectIdx = 0;
  /// 1-based number of the shown vehicle; the driving scene spawns this one.
  static int vehcileNumber;

  /// The saved key of vehicle `number` ("Vehicle1" for the first).
  static std::string vehicle_key(int number);

  void on_enable() override;
  void on_frame() override;

  void LeftFun();
  void RightFun();
  void BuyButton();
  void SelectVehicle();
  void BackButton();
  void MusicOff();
  void MusicOn();
  /// Lock, buy button and price for the shown vehicle, and the balance.
  void SetLock();
  /// Shows the figures panel of the vehicle on display, and hides the others.
  void SetSpecsAndGUn();

  static void describe(engine::SchemaBuilder<BusSelection>& s);

 private:
  void show_vehicle(int index);
};
