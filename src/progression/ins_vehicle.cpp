#include "progression/ins_vehicle.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "progression/vehicle_select.h"

void InsVehicle::awake() {
  if (Vehicles.empty()) {
    scene().log().error("InsVehicle: no vehicle models are set; the run has no vehicle model");
    return;
  }
  const int index = VehicleSelect::storedVehicle(scene().prefs(), scene().log(),
                                                 static_cast<int>(Vehicles.size()));
  placedIndex_ = index;
  const engine::Template& model = Vehicles[static_cast<size_t>(index)];
  if (!model) {
    scene().log().error("InsVehicle: vehicle model " + std::to_string(index) + " is empty");
    return;
  }
  // At the world origin with the template's own rotation, then under the holder keeping that
  // world pose; the scale and the position are then put back in the holder's frame.
  engine::GameObject& copy = scene().instantiate(model, nullptr);
  engine::Transform& t = copy.transform();
  t.setPosition(glm::vec3(0.0f));
  const glm::vec3 scale = t.localScale();
  t.setParent(&transform(), true);
  t.setLocalScale(scale);
  t.setLocalPosition(glm::vec3(0.0f));
  placed_ = &copy;
}
