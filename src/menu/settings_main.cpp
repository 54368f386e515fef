/*
 * Runs the main menu: enables one canvas at a time, sets the animators' flags to match and carries
 * the player's choices between widgets and preferences. start opens the main screen and fills the
 * widgets; ActiveGarage, ActivePlaySelect and clickActiveSettings leave that screen, and ExitMain
 * takes back the flags they set. Captions are drawn from SettingsManager::language, so a language
 * change writes it first and redraws afterwards. Between clicks, update has one job: turning the
 * two arrow flags into scrolling.
 */
#include "menu/settings_main.h"

#include <stdexcept>

#include "effects/rotate_obejctinput.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/io/utf8.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "menu/localized_texts.h"
#include "menu/settings_manager.h"
#include "menu/settings_texts.h"
#include "progression/color_custom.h"
#include "progression/color_text.h"
#include "progression/pref_keys.h"
#include "progression/vehicle_select.h"

namespace {

constexpr int kMenuFrameRate = 300;

void setBool(engine::Animator* a, const char* parameter, bool value) {
  if (a != nullptr) {
    a->setBool(parameter, value);
  }
}

}  // namespace

const SettingsMain::Captions& SettingsMain::captions(bool spanish) {
  static const Captions es{"Gráficos", "Controles",           "Acelerómetro",
                           "Idioma",   "Buscar música en:\n", "(ninguna carpeta)"};
  static const Captions en{"Graphics", "Controls",         "Accelerometer",
                           "Language", "Scan songs in:\n", "(no folder)"};
  return engine::inLanguage(spanish, es, en);
}

// A null folder means no usable stored choice and reads "./"; an empty string is not null, so the
// line then ends after the prefix.
std::string SettingsMain::folderLine(bool spanish, const std::string* folder) {
  return captions(spanish).folderPrefix + (folder != nullptr ? *folder : std::string("./"));
}

void SettingsMain::start() {
  showOnly(Principal);
  scene().engine().time().targetFrameRate = kMenuFrameRate;
  updateAcel();
  updateGhosts();
  updateTexts();
}

void SettingsMain::update() {
  if (left) {
    ScrollRectMoveLeft();
  }
  // With both arrows held the two steps run one after the other and cancel out, except near the
  // ends of the list.
  if (right) {
    ScrollRectMoveRight();
  }
}

void SettingsMain::updateAcel() {
  const engine::PrefStore& prefs = scene().prefs();
  const std::string key = PrefKeys::kAcel.name;
  if (prefs.hasKey(key)) {
    // A stored number other than 0 means on. A key that is present but unreadable leaves acel as
    // it was, just as an absent key does, but is logged.
    if (const std::optional<int> stored = PrefKeys::stored(prefs, PrefKeys::kAcel)) {
      acel = *stored != 0;
    } else {
      scene().log().warning("\"Acel\" is not a whole number; the accelerometer toggle shows " +
                            std::string(acel ? "on" : "off"));
    }
  }
  if (accelerometerToggle != nullptr) {
    accelerometerToggle->setIsOn(acel);
  }
}

void SettingsMain::updateGhosts() {
  if (ghostsToggle != nullptr) {
    ghostsToggle->setIsOnWithoutNotify(PrefKeys::readFlag(scene().prefs(), PrefKeys::kGhosts));
  }
}

void SettingsMain::ToggleGhosts(bool on) {
  scene().prefs().setInt(PrefKeys::kGhosts.name, on ? 1 : 0);
}

void SettingsMain::updateTexts() {
  const bool spanish = engine::isSpanish(SettingsManager::language);
  if (dropdown != nullptr) {
    // Without notifying: the drop-down's handler would come back here.
    dropdown->setValueWithoutNotify(spanish ? 0 : 1);
    dropdown->refreshShownValue();
  }
  const Captions& c = captions(spanish);
  if (graphics != nullptr) graphics->text = c.graphics;
  if (controls != nullptr) controls->text = c.controls;
  if (acclerometer != nullptr) acclerometer->text = c.accelerometer;
  if (language != nullptr) language->text = c.language;
  showFolderLine(spanish);
}

void SettingsMain::showScannedFolder(const std::string& folder) {
  scannedFolder_ = folder;
  showFolderLine(engine::isSpanish(SettingsManager::language));
}

void SettingsMain::showFolderLine(bool spanish) {
  if (DefaultFolder == nullptr) {
    return;
  }
  // Two kinds of nothing are kept apart here: an unset scannedFolder_ means the scanner has not
  // reported yet, so the stored key is used below; a set but empty one means there is no folder to
  // scan and shows the noFolder caption.
  if (scannedFolder_) {
    const Captions& c = captions(spanish);
    DefaultFolder->text =
        c.folderPrefix + (scannedFolder_->empty() ? std::string(c.noFolder)
                                                  : engine::io::toValidUtf8(*scannedFolder_));
    return;
  }
  const engine::PrefStore& prefs = scene().prefs();
  const std::string key = PrefKeys::kFolder.name;
  std::string folder;
  const std::optional<std::string> stored = PrefKeys::stored(prefs, PrefKeys::kFolder);
  bool present = prefs.hasKey(key);
  if (present && !stored) {
    scene().log().warning("\"Folder\" is not a text; the folder line shows ./");
    // Treated as absent from here on, so folderLine gets a null pointer and writes "./".
    present = false;
  } else if (present) {
    folder = *stored;
    if (!engine::io::isValidUtf8(folder)) {
      // A label needs text: the stored bytes stay as they are for the scanner.
      folder = engine::io::toValidUtf8(folder);
      scene().log().warning("\"Folder\" is not valid UTF-8; shown as " + folder);
    }
  }
  DefaultFolder->text = folderLine(spanish, present ? &folder : nullptr);
}

void SettingsMain::DropdownValueChanged(int val) {
  const std::string text = val != 0 ? PrefKeys::kEnglish : PrefKeys::kSpanish;
  scene().prefs().setString(PrefKeys::kLanguage.name, text);
  // Must come before the two redraws below: updateTexts and LocalizedTexts::refresh both read the
  // language from here, and would otherwise show the previous one.
  SettingsManager::language = text;
  updateTexts();
  if (localizedTexts != nullptr) {
    localizedTexts->refresh();
  }
}

void SettingsMain::showOnly(engine::Canvas* shown) {
  for (engine::Canvas* c : {Principal, Settings, Garage, MenuEscenes}) {
    if (c != nullptr) {
      // Compares pointers, so passing a screen the set-up left null disables all the others and
      // shows none.
      c->setEnabled(c == shown);
    }
  }
}

void SettingsMain::ActiveGarage() {
  showOnly(Garage);
  setBool(anim, "Left", true);
  setBool(animGarage, "Left", true);
  if (colors != nullptr) {
    // Besides switching the colour controls on, this flag is how ExitMain knows the garage was
    // open and its colours need storing.
    colors->habilitado = true;
  }
  for (RotateObejctinput* r : rotateObejctinputs) {
    if (r != nullptr) r->enable = true;
  }
  if (vehicleSelect != nullptr) {
    vehicleSelect->setIniVehicles();
  }
}

void SettingsMain::ActivePlaySelect() {
  setBool(anim, "Left", true);
  setBool(animPlay, "active", true);
  showOnly(MenuEscenes);
}

void SettingsMain::clickActiveSettings() {
  setBool(anim, "Left", true);
  setBool(animSettings, "Left", true);
  showOnly(Settings);
}

// Writes a colour key and an intensity key for each entry of MaterialesNaves, as far as the other
// two lists reach: with 3 materials, 3 colours and 2 intensities, slot 2 gets its colour stored
// but no intensity. It uses colors without a null check, so the caller makes that check first.
void SettingsMain::storeGarageColors() {
  engine::PrefStore& prefs = scene().prefs();
  const size_t slots = colors->MaterialesNaves.size();
  for (size_t i = 0; i < slots; ++i) {
    const int slot = static_cast<int>(i);
    if (i < colors->currentColor.size()) {
      prefs.setString(PrefKeys::matKey(slot), ColorText::format(colors->currentColor[i]));
    }
    if (i < colors->Intensidad.size()) {
      prefs.setFloat(PrefKeys::matIntensityKey(slot), colors->Intensidad[i]);
    }
  }
}

void SettingsMain::ExitMain() {
  // Has to run before habilitado is cleared further down. Coming back from the settings or the
  // level choice the flag is off, and the stored colours are not rewritten.
  if (colors != nullptr && colors->habilitado) {
    storeGarageColors();
  }
  showOnly(Principal);
  setBool(anim, "Left", false);
  setBool(animSettings, "Left", false);
  setBool(animGarage, "Left", false);
  setBool(animPlay, "active", false);
  if (colors != nullptr) {
    colors->habilitado = false;
  }
  for (RotateObejctinput* r : rotateObejctinputs) {
    if (r != nullptr) r->enable = false;
  }
  // An arrow still held when its screen went must not scroll the list on the next visit.
  left = false;
  right = false;
}

void SettingsMain::ExitAndSaveMain() {
  // A missing toggle ends in the log with nothing stored, and ExitMain still runs after the catch,
  // so the player is not held on the settings screen.
  try {
    if (accelerometerToggle == nullptr) {
      throw std::runtime_error("the settings screen has no accelerometer toggle");
    }
    acel = accelerometerToggle->isOn();
    scene().prefs().setInt(PrefKeys::kAcel.name, acel ? 1 : 0);
  } catch (const std::exception& e) {
    scene().log().warning(std::string("Got: ") + e.what());
  }
  ExitMain();
}

void SettingsMain::setLeft() { left = !left; }

void SettingsMain::setRight() { right = !right; }

void SettingsMain::ScrollRectMoveLeft() {
  if (myScrollRect == nullptr) {
    return;
  }
  const float x = myScrollRect->horizontalNormalizedPosition();
  // A step is velocity × the frame's time: at 0.4 and 0.02 s, 0.5 goes to 0.492. The last step may
  // aim past the end, as 0.004 does to -0.004; once the position reads 0 or less, exactly 0 is set
  // instead.
  if (x > 0.0f) {
    myScrollRect->setHorizontalNormalizedPosition(x - velocity * scene().time().deltaTime);
  } else {
    myScrollRect->setHorizontalNormalizedPosition(0.0f);
  }
}

void SettingsMain::ScrollRectMoveRight() {
  if (myScrollRect == nullptr) {
    return;
  }
  const float x = myScrollRect->horizontalNormalizedPosition();
  // The same step towards 1: at 0.4 and 0.02 s, 0.5 goes to 0.508, and a position of 1 or more is
  // set to exactly 1.
  if (x < 1.0f) {
    myScrollRect->setHorizontalNormalizedPosition(x + velocity * scene().time().deltaTime);
  } else {
    myScrollRect->setHorizontalNormalizedPosition(1.0f);
  }
}

void SettingsMain::clickShowWindows() { setBool(ventana, "Show", true); }

void SettingsMain::clickHideWindows() { setBool(ventana, "Show", false); }

void SettingsMain::ShowAdPanel() {
  if (PanelTextAd != nullptr) {
    // Written at every opening, so the panel follows a language chosen since it was last shown.
    PanelTextAd->text = SettingsTexts::kWatchAdForCubes.in(SettingsManager::language);
  }
  setBool(animVentanaAd, "Show", true);
}

void SettingsMain::ExitAdPanel() { setBool(animVentanaAd, "Show", false); }

void SettingsMain::quitApp() {
  scene().log().info("quit from the menu");
  scene().engine().requestQuit();
}
