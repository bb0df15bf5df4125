#pragma once
// The hover vehicle with four tyre rays: it hovers only over the road (objects tagged "Path"),
// leans into the ground's slope, rolls with the rudder, and ends the run once both tyres of a
// side are over open ground.

#include "engine/anim/animation_controller.h"
#include "game/side/hover_vehicle.h"

class VehicleMovementold : public HoverVehicle {
 public:
  /// The driver's animation; "IsSit" is set by the sit button.
  engine::Ref<engine::AnimationController> anim;
  /// Where the tyre rays start; each casts along its own down axis.
  engine::Ref<engine::Object> tyreLeftInner;
  engine::Ref<engine::Object> tyreLeftOuter;
  engine::Ref<engine::Object> tyreRightInner;
  engine::Ref<engine::Object> tyreRightOuter;
  /// The last hover pull.
  engine::Vec3 gravity{0, 0, 0};
  /// The last ground normal (world up over open ground).
  engine::Vec3 groundNormal{0, 1, 0};
  /// Buttons held.
  bool Isfwd = false;
  bool IsBck = false;
  bool Isright = false;

  void on_physics_step() override;
  /// While left is held turns `shipBody` 1 degree a frame to the left, else while right is
  /// held 1 degree to the right.
  void on_frame() override;

  void FwdButtonDown() { Isfwd = true; }
  void FwdButtonUp() { Isfwd = false; }
  void BackButtonDown() { IsBck = true; }
  void BackButtonUp() { IsBck = false; }
  void OnRightDown() { Isright = true; }
  void OnRightUp() { Isright = false; }
  void ButtonSitPress();
  void ButtonSitUp();

  static void describe(engine::SchemaBuilder<VehicleMovementold>& s);

 private:
  void CalculateHover();
  /// One side's pair of tyre rays: hover over the road, or the fall when it has left it.
  void hover_side(engine::Object& inner, engine::Object& outer);
};
