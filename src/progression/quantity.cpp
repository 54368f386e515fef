/*
 * Shows the cube balance and sells level slots and vehicles through one shared panel. Opening a
 * question only fills the panel; the sale happens when acceptButton runs, and unlockLB then
 * decides whether numL or the vehicle held in VehicleSelect is bought. A purchase checks the
 * balance again, then passes the negative price and the unlock together to SaveLoad::changeCubes,
 * so that one save records both. The balance and unlock tables live in SaveLoad, which is reloaded
 * before the labels are filled.
 */
#include "progression/quantity.h"

#include <cstdio>

#include "engine/animator/animator.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "progression/save_load.h"
#include "progression/shop_texts.h"
#include "progression/vehicle_select.h"

namespace {

void show(engine::GameObject* o, bool on) {
  if (o != nullptr) {
    o->setActive(on);
  }
}

// The scene lists may differ in length, so a missing entry becomes null, which show ignores.
template <class T>
T* at(const std::vector<T*>& list, size_t i) {
  return i < list.size() ? list[i] : nullptr;
}

// The table as it should be: a save file may hold a short or an empty one, and entry 0 is
// always open. Entries beyond what the file held read as locked.
std::vector<int32_t>& fullTable(UnlockTable& table, int entries) {
  if (!table) {
    table = SaveLoad::defaultTable(entries);
  }
  // Growing keeps the entries already there: {1, 0, 1} with five entries becomes {1, 0, 1, 0, 0}.
  // A longer table is not cut.
  if (table->size() < static_cast<size_t>(entries)) {
    table->resize(static_cast<size_t>(entries), 0);
  }
  return *table;
}

// Reads without creating or growing the table, unlike fullTable, and gives the same defaults:
// entry 0 open, the others locked.
int32_t entryOf(const UnlockTable& table, size_t i) {
  return table && i < table->size() ? (*table)[i] : (i == 0 ? 1 : 0);
}

}  // namespace

// 42 gives "000000042"; a balance of ten digits is shown whole. A minus sign takes one of the nine
// places.
std::string Quantity::paddedBalance(int balance) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%09d", balance);
  return digits;
}

std::string Quantity::priceLabel(int32_t price) {
  return "<size=70>□</size><size=40>x</size>" + std::to_string(price);
}

void Quantity::start() {
  // Comes first because it loads the unlock tables that setIniPricesLevels reads.
  updateQuantity();
  if (vehicleSelect != nullptr) {
    vehicleSelect->setIniVehicles();
  }
  setIniPricesLevels();
}

void Quantity::updateQuantity() {
  SaveLoad::LoadFile();
  const std::string text = paddedBalance(SaveLoad::overallCubesQ);
  for (engine::Text* label : Balances) {
    if (label != nullptr) {
      label->text = text;
    }
  }
}

void Quantity::setIniPricesLevels() {
  int32_t p = 500;
  // The price advances for open slots too, so it depends on position alone: slot 2 costs 1500
  // whether or not slots 0 and 1 are open.
  for (size_t i = 0; i < priceTexts.size(); ++i, p += 500) {
    if (entryOf(SaveLoad::unlockedLevels, i) == 1) {
      show(at(objUnlock, i), false);
      show(at(objPlay, i), true);
      continue;
    }
    if (i < priceLevel.size()) {
      priceLevel[i] = p;
    }
    if (priceTexts[i] != nullptr) {
      priceTexts[i]->text = priceLabel(p);
    }
    show(at(objUnlock, i), true);
    show(at(objPlay, i), false);
  }
}

void Quantity::layout(const std::string& text, bool cancel, bool accept, bool ok) {
  if (PanelText != nullptr) {
    PanelText->text = text;
  }
  show(PanelButtonExit, cancel);
  show(PanelButtonAccept, accept);
  show(PanelButtonOk, ok);
  // The panel is shared, so extras left visible by an earlier use are hidden each time. A caller
  // that wants one must show it after this call.
  show(creditsLink, false);
  show(FoldersMusic, false);
  show(DefaultMusic, false);
  show(PanelButtonExitEsquina, false);
  if (anim != nullptr) {
    anim->setBool("Show", true);
  }
}

// In English, item "Level 2" at 1000 gives "Are you sure?", a new line, then "Buy Level 2 for □
// 1000?".
std::string Quantity::confirmText(bool spanish, const std::string& item, int32_t price) {
  return ShopTexts::kSure.in(spanish) + std::string("\n") + ShopTexts::kBuy.in(spanish) + item +
         ShopTexts::kFor.in(spanish) + "□ " + std::to_string(price) + "?";
}

std::string Quantity::vehicleName(int vehicle) const {
  if (vehicle >= 0 && static_cast<size_t>(vehicle) < vehicleNames.size()) {
    const auto& names = vehicleNames[static_cast<size_t>(vehicle)];
    return engine::inLanguage(engine::isSpanish(shownLanguage()), names.first, names.second);
  }
  // Without a listed name the number counts from 1, so index 2 reads "Vehicle 3" in English.
  return ShopTexts::kVehicle.in(shownLanguage()) + std::to_string(vehicle + 1);
}

void Quantity::confirmOrRefuse(const std::string& item, int32_t price) {
  // A balance equal to the price is enough.
  if (SaveLoad::overallCubesQ >= price) {
    layout(confirmText(engine::isSpanish(shownLanguage()), item, price), true, true, false);
  } else {
    layout(ShopTexts::kNotEnoughCubes.in(shownLanguage()), false, false, true);
  }
}

void Quantity::ShowMessage(const std::string& m) { layout(m, false, false, true); }

void Quantity::ShowMessageNoOk(const std::string& m) { layout(m, false, false, false); }

void Quantity::activateUnlockPanel() {
  confirmOrRefuse(vehicleName(VehicleSelect::n), VehicleSelect::price);
}

void Quantity::activateUnlockPanelLevel(int num) {
  unlockLB = true;
  // Kept unchecked here; unlockLevel turns away a number outside the slots.
  numL = num;
  const bool known = num >= 0 && static_cast<size_t>(num) < priceLevel.size();
  // The level choice numbers its slots from 1, as the level scenes do.
  confirmOrRefuse(ShopTexts::kLevel.in(shownLanguage()) + std::to_string(num + 1),
                  known ? priceLevel[static_cast<size_t>(num)] : 0);
}

void Quantity::unlockShip() {
  const int32_t vehicle = VehicleSelect::n;
  if (SaveLoad::overallCubesQ < VehicleSelect::price) {
    activateUnlockPanel();
  } else if (vehicle < 0 || vehicle >= cantidadNaves) {
    ShowMessage(ShopTexts::kNoSuchVehicle.in(shownLanguage()));
  } else {
    // changeCubes reloads the file before it runs the callback, so the table is fetched inside it
    // and the unlock lands in the table that is then saved. Widening before the negation keeps it
    // from overflowing.
    SaveLoad::changeCubes(-static_cast<int64_t>(VehicleSelect::price), [this, vehicle] {
      std::vector<int32_t>& table = fullTable(SaveLoad::unlockedShips, cantidadNaves);
      table[0] = 1;
      table[static_cast<size_t>(vehicle)] = 1;
    });
    tellIfUnsaved();
  }
  if (vehicleSelect != nullptr) {
    vehicleSelect->setIniVehicles();
  }
}

void Quantity::unlockLevel() {
  if (numL < 0 || numL >= cantidadLevels) {
    return;  // no such slot: nothing to sell
  }
  const size_t slot = static_cast<size_t>(numL);
  if (SaveLoad::overallCubesQ < priceLevel[slot]) {
    activateUnlockPanelLevel(numL);
    return;
  }
  SaveLoad::changeCubes(-static_cast<int64_t>(priceLevel[slot]), [this, slot] {
    std::vector<int32_t>& table = fullTable(SaveLoad::unlockedLevels, cantidadLevels);
    table[0] = 1;
    table[slot] = 1;
  });
  tellIfUnsaved();
  show(at(objUnlock, slot), false);
  show(at(objPlay, slot), true);
}

void Quantity::acceptButton() {
  // Hidden before the purchase, because a refusal or an unsaved result opens the panel again with
  // its own message.
  if (anim != nullptr) {
    anim->setBool("Show", false);
  }
  if (unlockLB) {
    unlockLevel();
    // Cleared after unlockLevel, whose refusal path sets it again through
    // activateUnlockPanelLevel; otherwise the next accept would be taken for a level purchase.
    unlockLB = false;
  } else {
    unlockShip();
  }
  // Loading here also retries the write when the purchase could not be saved.
  updateQuantity();
}

void Quantity::cancelOkButton() {
  if (anim != nullptr) {
    anim->setBool("Show", false);
  }
  // Without this, a cancelled level question would turn a later vehicle purchase into a level
  // purchase.
  unlockLB = false;
}

void Quantity::tellIfUnsaved() {
  if (!SaveLoad::unsaved()) {
    return;
  }
  ShowMessage(ShopTexts::kUnlockedUnsaved.in(shownLanguage()));
}

std::string Quantity::shownLanguage() const {
  return language != nullptr ? *language : engine::kEnglish;
}

std::string Quantity::creditsText(const std::vector<std::string>& tracks, bool spanish) {
  std::string text = ShopTexts::kCredits.in(spanish);
  for (const std::string& t : tracks) {
    text += "\n" + t;
  }
  return text;
}

void Quantity::showCredits() {
  ShowMessage(creditsText(musicCredits, engine::isSpanish(shownLanguage())));
  // Must follow ShowMessage, since layout hides the link.
  show(creditsLink, true);
}
