#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class Log;
class ParticleSystem;
class PrefStore;
class Text;
}  // namespace engine
class ColorCustom;

// The garage controller: pages through the vehicles, shows the unlock or the select control for
// the one on show, and selects it for the runs. Its statics are shared with the wallet and the
// colour customisation and keep their values across scene changes.
class VehicleSelect : public engine::Component {
 public:
  static int32_t& active;  // the selected vehicle (used in runs)
  static int32_t& n;       // the vehicle on show
  static int32_t& price;   // price of the vehicle on show (setPrice)

  std::vector<engine::GameObject*> vehicles;  // one garage model per vehicle, vehicle order
  engine::ParticleSystem* ps = nullptr;       // played at every change of the vehicle on show
  // How Select and Back leave the garage: the main menu controller's ExitMain(), set by the
  // menu's set-up, which sees that controller (this folder cannot).
  std::function<void()> exitMain;
  ColorCustom* colorCustom = nullptr;          // told which vehicle is on show
  engine::GameObject* unlockButton = nullptr;  // shown while the vehicle on show is locked
  engine::GameObject* selectButton = nullptr;  // shown while it is owned
  engine::Text* priceText = nullptr;

  // Creation: active and n from "NVehicle" (a bad value is logged and reads as vehicle 0).
  void awake() override;
  // Shows vehicles[active] only.
  void start() override;
  // The following vehicle, wrapping from the last to the first, with the switch effect.
  void ShowNext();
  // The preceding vehicle, wrapping from the first to the last.
  void ShowPrev();
  // Shows the unlock or the select control for vehicle n (other table values change nothing;
  // a table without entry n reads as locked).
  void setIniVehicles();
  // price = 10000 × n − 5000 and the price label.
  void setPrice();
  // Selects the vehicle on show (writes "NVehicle") and leaves the garage.
  void Select();
  // Puts the selected vehicle back on show and leaves the garage; "NVehicle" is not written.
  void Back();

  static std::string priceLabel(int32_t price);
  // "NVehicle" as an index below count: absent reads 0; another type, a negative value or one
  // at or past count is logged and reads 0, so no vehicle list is ever indexed out of range.
  static int storedVehicle(const engine::PrefStore& prefs, engine::Log& log, int count);
  // Program-start values of the statics.
  static void resetStatics();

 private:
  int vehicleCount() const;
  void showOnly(int index);
  void show(int index, bool on);
  void playSwitchEffect();
  void page(int step);
  void leave();
};
