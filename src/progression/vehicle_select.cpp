/*
 * Drives the garage with two indices: n, the vehicle on show, and active, the one selected. Paging
 * moves n alone and then refreshes price, buttons and colour controls from it; Select() copies n
 * to active and stores it, while Back() copies active to n. The indices live in the game state, so
 * a new instance continues from them unless a stored preference replaces them in awake(). That has
 * to happen before start(), which shows the model for active.
 */
#include "progression/vehicle_select.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "progression/color_custom.h"
#include "progression/game_state.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"
#include "progression/save_load.h"

// These references are bound once to fields of the game state's garage. resetStatics() therefore
// assigns new values into that same object, and the references stay valid.
int32_t& VehicleSelect::active = gameState().garage.active;
int32_t& VehicleSelect::n = gameState().garage.n;
int32_t& VehicleSelect::price = gameState().garage.price;

namespace {

void setShown(engine::GameObject* o, bool on) {
  if (o != nullptr) {
    o->setActive(on);
  }
}

}  // namespace

int VehicleSelect::storedVehicle(const engine::PrefStore& prefs, engine::Log& log, int count) {
  const char* key = PrefKeys::kNVehicle.name;
  if (!prefs.hasKey(key)) {
    return PrefKeys::kNVehicle.whenAbsent;
  }
  const std::optional<int> stored = PrefKeys::stored(prefs, PrefKeys::kNVehicle);
  if (!stored) {
    log.warning(std::string("\"") + key + "\" is not a whole number; using vehicle 0");
    return 0;
  }
  const int value = *stored;
  if (value < 0 || value >= count) {
    log.warning(std::string("\"") + key + "\" = " + std::to_string(value) + " is not one of the " +
                std::to_string(count) + " vehicles; using vehicle 0");
    return 0;
  }
  return value;
}

int VehicleSelect::vehicleCount() const {
  // The unlock table and the colour slots are sized by the wallet's vehicle count; a longer
  // model list than that would page onto vehicles nothing else knows.
  return vehicles.empty() ? Quantity::cantidadNaves
                          : std::min(static_cast<int>(vehicles.size()), Quantity::cantidadNaves);
}

void VehicleSelect::awake() {
  if (scene().prefs().hasKey(PrefKeys::kNVehicle.name)) {
    active = storedVehicle(scene().prefs(), scene().log(), vehicleCount());
    n = active;
  }
}

void VehicleSelect::start() { showOnly(active); }

// The bounds check matters with an empty model list: vehicleCount() then gives the wallet's count,
// and paging moves n with no model to show.
void VehicleSelect::show(int index, bool on) {
  if (index >= 0 && static_cast<size_t>(index) < vehicles.size()) {
    setShown(vehicles[static_cast<size_t>(index)], on);
  }
}

void VehicleSelect::showOnly(int index) {
  for (int i = 0; i < static_cast<int>(vehicles.size()); ++i) {
    show(i, i == index);
  }
}

void VehicleSelect::playSwitchEffect() {
  if (ps == nullptr) {
    return;
  }
  // The effect and every effect under it start again from the beginning.
  for (engine::ParticleSystem* system :
       ps->gameObject().getComponentsInChildren<engine::ParticleSystem>()) {
    system->restart();
    system->play();
  }
}

void VehicleSelect::page(int step) {
  const int count = vehicleCount();
  playSwitchEffect();
  // The old model must be hidden before n changes, and what follows reads the new n.
  show(n, false);
  if (step > 0) {
    // With 4 vehicles, forward from 3 gives 0 and back from 0 gives 3. An n outside the range also
    // lands on 0 going forward and on the last vehicle going back.
    n = (n >= 0 && n < count - 1) ? n + 1 : 0;
  } else {
    n = (n <= 0 || n >= count) ? count - 1 : n - 1;
  }
  show(n, true);
  setIniVehicles();
  if (colorCustom != nullptr) {
    colorCustom->setColorAndIntensityDefault(n);
  }
}

void VehicleSelect::ShowNext() { page(1); }

void VehicleSelect::ShowPrev() { page(-1); }

std::string VehicleSelect::priceLabel(int32_t value) {
  return "<size=60>□</size>x" + std::to_string(value);
}

void VehicleSelect::setPrice() {
  // The product is formed in 64 bits before narrowing. Vehicle 1 costs 5000 and vehicle 3 costs
  // 25000.
  price = static_cast<int32_t>(10000LL * n - 5000);
  if (priceText != nullptr) {
    priceText->text = priceLabel(price);
  }
}

void VehicleSelect::setIniVehicles() {
  int32_t entry = 0;
  const auto& table = SaveLoad::unlockedShips;
  if (table && n >= 0 && static_cast<size_t>(n) < table->size()) {
    entry = (*table)[static_cast<size_t>(n)];
  }
  if (entry != 0 && entry != 1) {
    return;
  }
  setPrice();
  setShown(unlockButton, entry == 0);
  setShown(selectButton, entry == 1);
}

void VehicleSelect::Select() {
  active = n;
  scene().prefs().setInt(PrefKeys::kNVehicle.name, n);
  leave();
}

void VehicleSelect::Back() {
  // Hide n before it is overwritten with active, or the model paged to would stay visible.
  show(n, false);
  playSwitchEffect();
  show(active, true);
  n = active;
  // The sliders and the picker showed the vehicle paged to; they follow the one back on show,
  // or the next touch of a slider would give it the other vehicle's intensity.
  if (colorCustom != nullptr) {
    colorCustom->setColorAndIntensityDefault(n);
  }
  leave();
}

void VehicleSelect::leave() {
  // Calling an empty std::function throws, so without a handler leaving does nothing.
  if (exitMain) {
    exitMain();
  }
}

void VehicleSelect::resetStatics() { gameState().garage = GameState::Garage{}; }
