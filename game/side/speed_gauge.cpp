/*
 * Looks the vehicle up afresh each frame, so a change of vehicle is followed, and shows its total
 * speed, sideways and vertical motion included, as a bar share and a rounded number.
 */
#include "game/side/speed_gauge.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/data/registry.h"
#include "game/side/hover_vehicle.h"

MORWICK_COMPONENT(SpeedGauge);

void SpeedGauge::describe(engine::SchemaBuilder<SpeedGauge>& s) {
  s.field("PlayerMain", &SpeedGauge::PlayerMain)
      .required()
      .field("fill", &SpeedGauge::fill)
      .optional()
      .field("label", &SpeedGauge::label)
      .optional();
}

void SpeedGauge::on_frame() {
  const HoverVehicle* vehicle = PlayerMain->get_component_in_children<HoverVehicle>();
  if (!vehicle || !vehicle->rigidBody) return;  // none chosen yet, or not started
  if (fill) fill->set_fill_amount(vehicle->GetSpeedPercentage());
  if (label) {
    const float metres_per_second = glm::length(vehicle->rigidBody->velocity());
    // Metres per second times 3.6 is km/h: 27 gives 97.2, shown as 97.
    label->text = std::to_string(static_cast<int>(std::lround(metres_per_second * 3.6f))) + " km/h";
  }
}
