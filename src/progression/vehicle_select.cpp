#include "progression/vehicle_select.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "progression/save_load.h"

int32_t VehicleSelect::active = 0;
int32_t VehicleSelect::n = 0;
int32_t VehicleSelect::price = 0;

namespace {

void show(engine::GameObject* o, bool on) {
  if (o != nullptr) {
    o->setActive(on);
  }
}

}  // namespace

std::string VehicleSelect::priceLabel(int32_t value) {
  return "<size=60>□</size>x" + std::to_string(value);
}

void VehicleSelect::setPrice() {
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
  show(unlockButton, entry == 0);
  show(selectButton, entry == 1);
}

void VehicleSelect::resetStatics() {
  active = 0;
  n = 0;
  price = 0;
}
