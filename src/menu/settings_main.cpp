#include "menu/settings_main.h"

#include "engine/animator/animator.h"
#include "engine/ui/text.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

void SettingsMain::ShowAdPanel() {
  if (PanelTextAd != nullptr) {
    PanelTextAd->text = PrefKeys::isSpanish(SettingsManager::language)
                            ? "Mira un anuncio por completo y obten +500 cubos!"
                            : "Watch an ad full and get +500 cubes!";
  }
  if (animVentanaAd != nullptr) {
    animVentanaAd->setBool("Show", true);
  }
}

void SettingsMain::ExitAdPanel() {
  if (animVentanaAd != nullptr) {
    animVentanaAd->setBool("Show", false);
  }
}

void SettingsMain::ExitMain() {
  // The screens this controller switches between are not wired to it yet.
}
