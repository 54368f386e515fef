#pragma once

// Quantity, the menu's wallet: the cube balance shown, and buying levels and vehicles with it.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine
class VehicleSelect;

// The main menu's wallet: the balance labels, the prices and the confirm-and-pay dialogue of
// the locked level slots and vehicles, and the shared message panel that other menu components
// show their one-line messages in.
class Quantity : public engine::Component {
 public:
  // Number of vehicles; length of the vehicle unlock table.
  static constexpr int cantidadNaves = 4;
  // Number of level slots; length of the level unlock table.
  static constexpr int cantidadLevels = 5;

  std::vector<engine::Text*> Balances;     // every label that shows the balance
  VehicleSelect* vehicleSelect = nullptr;  // the garage, refreshed after a vehicle purchase
  engine::Text* PanelText = nullptr;
  engine::GameObject* PanelButtonExit = nullptr;
  engine::GameObject* PanelButtonAccept = nullptr;
  engine::GameObject* PanelButtonOk = nullptr;
  engine::GameObject* PanelButtonExitEsquina = nullptr;
  // A control shown with the credits only: opens the vehicle models' licence.
  engine::GameObject* creditsLink = nullptr;
  engine::GameObject* FoldersMusic = nullptr;
  engine::GameObject* DefaultMusic = nullptr;
  engine::Animator* anim = nullptr;                  // shows the panel while "Show" is true
  std::vector<engine::Text*> priceTexts;             // price label of each level slot
  std::vector<engine::GameObject*> objPlay;          // play control of each level slot
  std::vector<engine::GameObject*> objUnlock;        // unlock control of each level slot
  std::array<int32_t, cantidadLevels> priceLevel{};  // price of each locked level slot
  bool unlockLB = false;                             // a level purchase waits in the panel
  int32_t numL = 0;                                  // level slot of the pending purchase
  // The current language (SettingsManager::language, given by the menu); none reads as English.
  const std::string* language = nullptr;
  // The Spanish and the English name of each vehicle, as the garage shows it (scene data); the
  // purchase question names the vehicle by it.
  std::vector<std::pair<std::string, std::string>> vehicleNames;
  // "Artist - Title" of each built-in track, for the credits (scene data).
  std::vector<std::string> musicCredits;

  // updateQuantity, the garage's controls, then the level slots.
  void start() override;
  // Reloads the save file and shows the balance, padded to nine digits.
  void updateQuantity();
  // The panel with m and only the OK control.
  void ShowMessage(const std::string& m);
  // The panel with m and no control.
  void ShowMessageNoOk(const std::string& m);
  // The panel's cancel and OK controls: hides it and drops a pending level purchase.
  void cancelOkButton();
  // Each level slot playable, or for sale at 500 × (slot + 1).
  void setIniPricesLevels();
  // The confirm or the cannot-afford panel for the vehicle on show.
  void activateUnlockPanel();
  // Buys the vehicle on show when the balance covers its price. When the save file cannot take
  // the purchase it stands for the session and the panel says it is not saved.
  void unlockShip();
  // The confirm or the cannot-afford panel for level slot num (a pending level purchase).
  void activateUnlockPanelLevel(int num);
  // Buys level slot numL when the balance covers its price (not saved: as unlockShip).
  void unlockLevel();
  // The panel's accept control: completes the pending purchase, then shows the balance.
  void acceptButton();
  // The credits in the shared panel, with the licence link.
  void showCredits();

  // The purchase question: "Are you sure?", then what is bought and its price.
  static std::string confirmText(bool spanish, const std::string& item, int32_t price);
  // A level slot's price label.
  static std::string priceLabel(int32_t price);
  // The credits text in Spanish or English: the game, the vehicle models and the built-in
  // tracks.
  static std::string creditsText(const std::vector<std::string>& tracks, bool spanish);

  // The balance as the labels show it: at least nine digits, zero-padded.
  static std::string paddedBalance(int balance);

 private:
  void layout(const std::string& text, bool cancel, bool accept, bool ok);
  void confirmOrRefuse(const std::string& item, int32_t price);
  std::string vehicleName(int vehicle) const;
  // After a purchase: says so when the save file could not take it (it stands for the session).
  void tellIfUnsaved();
  // The player's language; English when the menu gave none.
  std::string shownLanguage() const;
};
