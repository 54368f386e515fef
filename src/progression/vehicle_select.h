#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The garage controller's purchase side: which vehicle is selected and on show, its price, and
// the unlock or select control for it. The wallet buys the vehicle on show through it.
class VehicleSelect : public engine::Component {
 public:
  static int32_t active;  // the selected vehicle (used in runs)
  static int32_t n;       // the vehicle on show
  static int32_t price;   // price of the vehicle on show (setPrice)

  engine::GameObject* unlockButton = nullptr;  // shown while the vehicle on show is locked
  engine::GameObject* selectButton = nullptr;  // shown while it is owned
  engine::Text* priceText = nullptr;

  // Shows the unlock or the select control for vehicle n (other table values change nothing;
  // a table without entry n reads as locked).
  void setIniVehicles();
  // price = 10000 × n − 5000 and the price label.
  void setPrice();

  static std::string priceLabel(int32_t price);
  // Program-start values of the statics.
  static void resetStatics();
};
