/*
 * Checks the menu controller without the real menu scene: a fixture wires a SettingsMain to bare
 * objects, and the tests call its handlers as the buttons would. Most tests set preferences,
 * statics or fields, run build() so that start reads them, then call handlers and compare screens,
 * captions, animator parameters and stored keys. What is set before build() tests the start; what
 * is set after it takes effect through an explicit update or handler call. The language lives in a
 * static of SettingsManager, while the player's choices go through the engine's preference store.
 */
#include "menu/settings_main.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/rotate_obejctinput.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "menu/localized_texts.h"
#include "menu/settings_manager.h"
#include "progression/color_custom.h"
#include "progression/save_load.h"
#include "progression/vehicle_select.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

// The controller with every reference it knows, each on its own object; no scene set-up of
// the real menu. build() ends the scene build and runs the first frame (start).
class SettingsMainTest : public ::testing::Test {
 protected:
  // Leaves the scene build open on purpose. Each test can still change references, fields and
  // preferences before build() lets start run, for example by setting the toggle to null.
  SettingsMainTest() {
    auto& s = h.scene();
    s.beginBuild();
    sm = &s.createObject("Menu").addComponent<SettingsMain>();
    sm->anim = &animator("Main", "Left");
    sm->animPlay = &animator("Levels", "active");
    sm->animSettings = &animator("SettingsScreen", "Left");
    sm->animGarage = &animator("GarageScreen", "Left");
    sm->ventana = &animator("Window", "Show");
    sm->animVentanaAd = &animator("AdPanel", "Show");
    sm->Principal = &canvas("Principal");
    sm->Settings = &canvas("Settings");
    sm->Garage = &canvas("Garage");
    sm->MenuEscenes = &canvas("MenuEscenes");
    sm->accelerometerToggle = &s.createObject("AccelToggle").addComponent<engine::Toggle>();
    sm->ghostsToggle = &s.createObject("GhostsToggle").addComponent<engine::Toggle>();
    // Stands in for the wiring of the real scene: a flip of the toggle must reach ToggleGhosts,
    // which is what stores it.
    sm->ghostsToggle->onValueChanged.addListener([this](bool on) { sm->ToggleGhosts(on); });
    sm->dropdown = &s.createObject("LanguageDropdown").addComponent<engine::Dropdown>();
    // The order is a rule that DropdownValueChanged depends on: index 0 is Spanish and any other
    // index is English.
    sm->dropdown->options = {"Español", "English"};
    sm->dropdown->captionText = &text("DropdownLabel");
    sm->dropdown->onValueChanged.addListener([this](int v) { sm->DropdownValueChanged(v); });
    sm->graphics = &text("Graphics");
    sm->controls = &text("Controls");
    sm->acclerometer = &text("Accel");
    sm->language = &text("Language");
    sm->DefaultFolder = &text("Folder");
    sm->PanelTextAd = &text("AdText");
    sm->myScrollRect = &s.createObject("List").addComponent<engine::ScrollRect>();
    sm->myScrollRect->horizontal = true;
    sm->vehicleSelect = &s.createObject("Garage").addComponent<VehicleSelect>();
    colors = &s.createObject("Colors").addComponent<ColorCustom>();
    // One material for each of the eight colour slots, which are stored under Mat0 to Mat7.
    for (int i = 0; i < 8; ++i) {
      colors->MaterialesNaves.push_back(std::make_shared<engine::Material>());
    }
    sm->colors = colors;
    // Two of them, so the garage test can tell that the enable flag reaches the whole list and not
    // just its first entry.
    for (int i = 0; i < 2; ++i) {
      sm->rotateObejctinputs.push_back(
          &s.createObject("Model" + std::to_string(i)).addComponent<RotateObejctinput>());
    }
  }
  void build() {
    h.scene().endBuild();
    h.frames(1);
  }
  // The one parameter is declared here because the tests read it back by name; it must match the
  // name the controller sets on that animator.
  engine::Animator& animator(const std::string& name, const char* parameter) {
    auto& a = h.scene().createObject(name).addComponent<engine::Animator>();
    a.addBool(parameter);
    return a;
  }
  engine::Canvas& canvas(const std::string& name) {
    return h.scene().createObject(name).addComponent<engine::Canvas>();
  }
  engine::Text& text(const std::string& name) {
    return h.scene().createObject(name).addComponent<engine::Text>();
  }
  // Expected lists read in the order Principal, Settings, Garage, MenuEscenes, so {false, true,
  // false, false} means that just the settings screen is shown.
  std::vector<bool> enabledScreens() const {
    return {sm->Principal->enabled(), sm->Settings->enabled(), sm->Garage->enabled(),
            sm->MenuEscenes->enabled()};
  }
  // The order is graphics, controls, accelerometer, language, folder line; the tables of expected
  // texts follow it.
  std::vector<std::string> captions() const {
    return {sm->graphics->text, sm->controls->text, sm->acclerometer->text, sm->language->text,
            sm->DefaultFolder->text};
  }
  engine::PrefStore& prefs() { return h.engine().prefs(); }

  HeadlessGame h;
  // Both pointers refer to components that belong to objects in the scene of h, so they are valid
  // only while that scene lives.
  SettingsMain* sm = nullptr;
  ColorCustom* colors = nullptr;
};

TEST_F(SettingsMainTest, StartShowsTheMainScreenOnlyAtTheMenuFrameRate) {
  // Begins with the wrong screen enabled and the main one disabled, so start has to correct both
  // and cannot pass by leaving things alone.
  sm->Garage->setEnabled(true);
  sm->Principal->setEnabled(false);
  build();
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(h.engine().time().targetFrameRate, 300);
}

TEST_F(SettingsMainTest, CaptionsAndFolderLineInBothLanguages) {
  const struct {
    const char* language;
    bool folder;
    int option;
    std::vector<std::string> texts;
  } cases[] = {
      {"Spanish",
       false,
       0,
       {"Gráficos", "Controles", "Acelerómetro", "Idioma", "Buscar música en:\n./"}},
      {"Spanish",
       true,
       0,
       {"Gráficos", "Controles", "Acelerómetro", "Idioma", "Buscar música en:\n/home/ana/Música"}},
      {"English",
       false,
       1,
       {"Graphics", "Controls", "Accelerometer", "Language", "Scan songs in:\n./"}},
      {"English",
       true,
       1,
       {"Graphics", "Controls", "Accelerometer", "Language", "Scan songs in:\n/home/ana/Música"}},
      // Any other value reads as English.
      {"Klingon",
       false,
       1,
       {"Graphics", "Controls", "Accelerometer", "Language", "Scan songs in:\n./"}},
  };
  build();
  for (const auto& c : cases) {
    // Set directly, without the drop-down, so nothing is rewritten until updateTexts runs below.
    SettingsManager::language = c.language;
    if (c.folder) {
      prefs().setString("Folder", "/home/ana/Música");
    } else {
      // The cases share one preference store; without this the folder of the case before would
      // still be there, and the "./" line for an absent key would not be tested.
      prefs().deleteKey("Folder");
    }
    sm->updateTexts();
    EXPECT_EQ(captions(), c.texts) << c.language << " " << c.folder;
    // updateTexts also moves the drop-down to match the language, so "Klingon" ends on option 1
    // with the caption "English".
    EXPECT_EQ(sm->dropdown->value(), c.option) << c.language;
    EXPECT_EQ(sm->dropdown->captionText->text, c.option == 0 ? "Español" : "English");
  }
}

TEST_F(SettingsMainTest, FreshSpanishMenuThenEnglishFromTheDropDown) {
  // Must come before build(), because start writes the captions and the drop-down option from it.
  SettingsManager::language = "Spanish";  // what the first launch chose on a Spanish system
  build();
  EXPECT_EQ(captions(), (std::vector<std::string>{"Gráficos", "Controles", "Acelerómetro", "Idioma",
                                                  "Buscar música en:\n./"}));
  EXPECT_EQ(sm->dropdown->value(), 0);
  // Goes through the widget: the change calls the listener, which passes 1 to
  // DropdownValueChanged, and that sets the static, stores the preference and rewrites the
  // captions. The calls further down skip the widget and test the handler alone.
  sm->dropdown->setValue(1);  // the player picks English
  EXPECT_EQ(SettingsManager::language, "English");
  EXPECT_EQ(prefs().getString("Language"), "English");
  EXPECT_EQ(sm->graphics->text, "Graphics");
  EXPECT_EQ(sm->DefaultFolder->text, "Scan songs in:\n./");
  sm->DropdownValueChanged(0);
  EXPECT_EQ(prefs().getString("Language"), "Spanish");
  EXPECT_EQ(sm->language->text, "Idioma");
  sm->DropdownValueChanged(7);  // any option but the first is English
  EXPECT_EQ(prefs().getString("Language"), "English");
}

TEST_F(SettingsMainTest, DropDownAlsoSwitchesTheMenusOtherTexts) {
  SettingsManager::language = "Spanish";
  auto& localized = h.scene().createObject("Texts").addComponent<LocalizedTexts>();
  // This link is how the drop-down's handler reaches the other texts; the LocalizedTexts component
  // is not found by itself in this fixture.
  sm->localizedTexts = &localized;
  // The Spanish wording comes first and the English second. The returned text is kept to read back
  // what is shown after each switch.
  engine::Text& play = localized.add(text("Play"), "JUGAR", "PLAY");
  engine::Text& title = localized.add(text("Title"), "AJUSTES", "SETTINGS");
  engine::Text& same = localized.add(text("Ok"), "OK", "OK");
  EXPECT_EQ(play.text, "JUGAR");  // shown at once in the current language
  build();
  const struct {
    int option;
    std::vector<std::string> texts;
    const char* graphicsCaption;
  } cases[] = {{1, {"PLAY", "SETTINGS", "OK"}, "Graphics"},
               {0, {"JUGAR", "AJUSTES", "OK"}, "Gráficos"},
               {3, {"PLAY", "SETTINGS", "OK"}, "Graphics"}};
  for (const auto& c : cases) {
    sm->DropdownValueChanged(c.option);
    // Option 3 does not exist in the list yet gives the English texts, by the same rule as for the
    // captions. "OK" is the same in both languages and must come through each switch unchanged.
    EXPECT_EQ((std::vector<std::string>{play.text, title.text, same.text}), c.texts) << c.option;
    EXPECT_EQ(sm->graphics->text, c.graphicsCaption) << c.option;
  }
}

TEST_F(SettingsMainTest, FolderThatIsNotUtf8IsShownWithReplacements) {
  // The length is given so that the string is exactly 11 bytes: ten of plain ASCII and then 0xE9.
  // That byte opens a longer sequence in UTF-8, and here nothing follows it.
  prefs().setString("Folder", std::string("/music/caf\xE9", 11));
  build();
  // The lone byte is shown as U+FFFD, which is EF BF BD in UTF-8. The replacement is for display;
  // the stored path has to keep its own bytes, or it would no longer name the same folder.
  EXPECT_EQ(sm->DefaultFolder->text, "Scan songs in:\n/music/caf\xEF\xBF\xBD");
  EXPECT_TRUE(h.logContains("\"Folder\" is not valid UTF-8"));
  EXPECT_EQ(prefs().getString("Folder"), std::string("/music/caf\xE9", 11));  // left as stored
}

TEST_F(SettingsMainTest, FolderOfAnotherTypeReadsAsAbsent) {
  // A number under a key that should hold text: the line falls back to "./" as if the key were
  // missing, and the mismatch is logged.
  prefs().setInt("Folder", 3);
  build();
  EXPECT_EQ(sm->DefaultFolder->text, "Scan songs in:\n./");
  EXPECT_TRUE(h.logContains("\"Folder\" is not a text"));
}

TEST_F(SettingsMainTest, FolderLineShowsTheFolderTheScanWalksOnceItIsTold) {
  // Until showScannedFolder is called, the line shows this preference as it is written. Afterwards
  // the path given there wins, although the preference still says "music".
  prefs().setString("Folder", "music");  // a relative folder: the scan walks it from here
  build();
  EXPECT_EQ(sm->DefaultFolder->text, "Scan songs in:\nmusic");
  const struct {
    std::string scanned;
    const char* language;
    std::string shown;
  } cases[] = {
      {"/home/ana/music", "English", "Scan songs in:\n/home/ana/music"},
      {"/home/ana/music", "Spanish", "Buscar música en:\n/home/ana/music"},
      {"", "English", "Scan songs in:\n(no folder)"},
      {"", "Spanish", "Buscar música en:\n(ninguna carpeta)"},
      {std::string("/m/caf\xE9", 7), "English", "Scan songs in:\n/m/caf\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanned + " " + c.language);
    // Each case starts in English, so a Spanish result must come from the switch below and not
    // from the call that sets the folder.
    SettingsManager::language = "English";
    sm->showScannedFolder(c.scanned);
    // The language switch rewrites the line with the same folder.
    sm->DropdownValueChanged(std::string(c.language) == "Spanish" ? 0 : 1);
    EXPECT_EQ(sm->DefaultFolder->text, c.shown);
  }
}

TEST_F(SettingsMainTest, AccelerometerToggleFollowsTheStoredChoice) {
  // An absent key leaves the acel field as it was, and a stored number counts as on unless it is
  // 0, so -4 is on. Where the key is present, the initial value is the opposite of the expected
  // one, so the result has to come from the key.
  const struct {
    bool present;
    int stored;
    bool initial;
    bool shown;
  } cases[] = {{false, 0, false, false},
               {false, 0, true, true},
               {true, 0, true, false},
               {true, 1, false, true},
               {true, -4, false, true}};
  build();
  for (const auto& c : cases) {
    if (c.present) {
      prefs().setInt("Acel", c.stored);
    } else {
      prefs().deleteKey("Acel");
    }
    sm->acel = c.initial;
    sm->updateAcel();
    EXPECT_EQ(sm->accelerometerToggle->isOn(), c.shown) << c.present << c.stored << c.initial;
    // The field must follow the toggle, as it is the fallback for the next update when no key is
    // stored.
    EXPECT_EQ(sm->acel, c.shown);
  }
}

// On unless the player turned it off; a flip is stored at once, a start stores nothing.
TEST_F(SettingsMainTest, GhostsToggleShowsTheStoredChoiceAndStoresAFlipAtOnce) {
  // Unlike the accelerometer, an absent key or one of the wrong type means on here; 0 is the one
  // stored value in the table that turns ghosts off.
  const struct {
    const char* stored;  // nullptr: absent
    bool shown;
  } cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"7", true}, {"text", true}};
  build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored != nullptr ? c.stored : "absent");
    if (c.stored == nullptr) {
      prefs().deleteKey("Ghosts");
    } else if (std::string(c.stored) == "text") {
      prefs().setString("Ghosts", "off");
    } else {
      prefs().setInt("Ghosts", std::stoi(c.stored));
    }
    // Puts the toggle on the opposite of the expected state, so updateGhosts has to move it. The
    // listener is bypassed; otherwise ToggleGhosts would overwrite the preference that was just
    // prepared.
    sm->ghostsToggle->setIsOnWithoutNotify(!c.shown);
    sm->updateGhosts();
    EXPECT_EQ(sm->ghostsToggle->isOn(), c.shown);
  }
  prefs().deleteKey("Ghosts");
  sm->updateGhosts();
  EXPECT_FALSE(prefs().hasKey("Ghosts"));
  // This setter does notify, so ToggleGhosts stores the flip without any back control being
  // pressed.
  sm->ghostsToggle->setIsOn(false);  // the player turns them off
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(prefs().getInt("Ghosts", -1), 0);
  sm->ghostsToggle->setIsOn(true);
  EXPECT_EQ(prefs().getInt("Ghosts", -1), 1);
}

TEST_F(SettingsMainTest, AccelerometerStoredAsTextKeepsTheInitialChoice) {
  prefs().setString("Acel", "yes");
  // Set before build(), so that start finds it as the fallback when the text under "Acel" cannot
  // be read as a number.
  sm->acel = true;
  build();
  EXPECT_TRUE(sm->accelerometerToggle->isOn());
  EXPECT_TRUE(h.logContains("\"Acel\" is not a whole number"));
}

TEST_F(SettingsMainTest, AccelerometerIsStoredOnlyByTheSettingsBackControl) {
  build();
  sm->clickActiveSettings();
  // A flip alone changes the widget and nothing else; the accelerometer has no listener that
  // stores it, unlike the ghosts toggle.
  sm->accelerometerToggle->setIsOn(!sm->accelerometerToggle->isOn());  // the player flips it
  sm->ExitMain();  // another way out: nothing stored
  EXPECT_FALSE(prefs().hasKey("Acel"));
  sm->ActivePlaySelect();
  sm->ExitMain();
  sm->ActiveGarage();
  sm->ExitMain();
  EXPECT_FALSE(prefs().hasKey("Acel"));

  sm->clickActiveSettings();
  sm->ExitAndSaveMain();
  // The flip made before the first ExitMain is still on the toggle, so it is 1 that gets stored
  // now. The next flip turns it off, and the second save stores 0.
  EXPECT_EQ(prefs().getInt("Acel", -1), 1);
  EXPECT_TRUE(sm->acel);
  sm->clickActiveSettings();
  sm->accelerometerToggle->setIsOn(!sm->accelerometerToggle->isOn());  // the player flips it
  sm->ExitAndSaveMain();
  EXPECT_EQ(prefs().getInt("Acel", -1), 0);
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(SettingsMainTest, WithoutAToggleTheBackControlLogsAndStillLeaves) {
  // Removed before build(), so start has to cope without the toggle as well. On the way out the
  // missing toggle must cost no more than the stored value: the screen still changes and the
  // animator parameter is still reset.
  sm->accelerometerToggle = nullptr;
  build();
  sm->clickActiveSettings();
  sm->ExitAndSaveMain();
  EXPECT_FALSE(prefs().hasKey("Acel"));
  EXPECT_TRUE(h.logContains("Got: "));
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(sm->animSettings->getBool("Left"));
}

TEST_F(SettingsMainTest, OpenersShowOneScreenAndSetTheirParameters) {
  build();
  sm->ActivePlaySelect();
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{false, false, false, true}));
  EXPECT_TRUE(sm->anim->getBool("Left"));
  EXPECT_TRUE(sm->animPlay->getBool("active"));
  // ExitMain is the shared way back: it has to undo whatever the opener set, so each block opens a
  // screen, checks it, and then checks that its parameters are false again.
  sm->ExitMain();
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(sm->anim->getBool("Left"));
  EXPECT_FALSE(sm->animPlay->getBool("active"));

  sm->clickActiveSettings();
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(sm->animSettings->getBool("Left"));
  // The colour component stays off outside the garage; ActiveGarage turns it on and ExitMain turns
  // it off again.
  EXPECT_FALSE(colors->habilitado);
  sm->ExitMain();

  // Both are statics and must be set before ActiveGarage, which works out the price from the
  // vehicle on show. The test never assigns price itself, so 15000 comes from that call with n at
  // 2.
  SaveLoad::unlockedShips = {1, 0, 1, 0};
  VehicleSelect::n = 2;
  sm->ActiveGarage();
  EXPECT_EQ(enabledScreens(), (std::vector<bool>{false, false, true, false}));
  EXPECT_TRUE(sm->anim->getBool("Left"));
  EXPECT_TRUE(sm->animGarage->getBool("Left"));
  EXPECT_TRUE(colors->habilitado);
  for (RotateObejctinput* r : sm->rotateObejctinputs) EXPECT_TRUE(r->enable);
  EXPECT_EQ(VehicleSelect::price, 15000);  // the garage refreshed for the vehicle on show
  sm->ExitMain();
  EXPECT_FALSE(colors->habilitado);
  EXPECT_FALSE(sm->animGarage->getBool("Left"));
  for (RotateObejctinput* r : sm->rotateObejctinputs) EXPECT_FALSE(r->enable);
}

TEST_F(SettingsMainTest, LeavingTheGarageStoresTheColoursOfAllEightSlots) {
  build();
  sm->ActiveGarage();
  // What the player set in the garage.
  for (int i = 0; i < 8; ++i) {
    // Red tells the slots apart: slot 3 gets 0.375 and an intensity of 2.5. Steps of 0.125 are
    // exact in three decimals, while green and blue need rounding, 0.6815477 to 0.682 and one
    // third to 0.333.
    colors->currentColor.at(static_cast<size_t>(i)) = {0.125f * i, 0.6815477f, 1.0f / 3.0f, 1.0f};
    colors->Intensidad.at(static_cast<size_t>(i)) = 1.0f + 0.5f * i;
  }
  sm->ExitMain();
  const char* expected[] = {"RGBA(0.000, 0.682, 0.333, 1.000)", "RGBA(0.125, 0.682, 0.333, 1.000)",
                            "RGBA(0.250, 0.682, 0.333, 1.000)", "RGBA(0.375, 0.682, 0.333, 1.000)",
                            "RGBA(0.500, 0.682, 0.333, 1.000)", "RGBA(0.625, 0.682, 0.333, 1.000)",
                            "RGBA(0.750, 0.682, 0.333, 1.000)", "RGBA(0.875, 0.682, 0.333, 1.000)"};
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    // The colour is stored as text with three decimals, and its intensity as a separate float
    // under the same key with "_I" added. A change to either format would make colours already
    // stored unreadable to code that expects this one.
    EXPECT_EQ(prefs().getString("Mat" + n), expected[i]) << i;
    EXPECT_FLOAT_EQ(prefs().getFloat("Mat" + n + "_I"), 1.0f + 0.5f * i) << i;
  }
}

TEST_F(SettingsMainTest, ColoursAreStoredOnlyWhenTheGarageWasOpen) {
  build();
  // Both visits leave through the same ExitMain that stores the colours after the garage, so what
  // it stores has to depend on which screen was open.
  sm->clickActiveSettings();
  sm->ExitMain();
  sm->ActivePlaySelect();
  sm->ExitMain();
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(prefs().hasKey("Mat" + std::to_string(i)));
    EXPECT_FALSE(prefs().hasKey("Mat" + std::to_string(i) + "_I"));
  }
}

TEST_F(SettingsMainTest, RightArrowHeldFromTheStartReachesTheEndAndStays) {
  build();
  sm->ActivePlaySelect();
  sm->myScrollRect->setHorizontalNormalizedPosition(0.0f);
  // setRight flips the flag instead of setting it: the first call stands for the press, the second
  // for the release. The same holds for setLeft.
  sm->setRight();
  EXPECT_TRUE(sm->right);
  h.frames(75, 1.0f / 60.0f);  // 1.25 s
  // The list moves by 0.4 of its length a second whatever the frame length is: 1.25 s gives 0.5
  // and 2.5 s gives 1.0.
  EXPECT_NEAR(sm->myScrollRect->horizontalNormalizedPosition(), 0.5f, 0.01f);
  h.frames(75, 1.0f / 60.0f);  // 2.5 s in all
  EXPECT_NEAR(sm->myScrollRect->horizontalNormalizedPosition(), 1.0f, 0.01f);
  h.frames(30, 1.0f / 60.0f);
  // Compared as exact because the position is held at the end; without the limit another half
  // second would have carried it to 1.2.
  EXPECT_FLOAT_EQ(sm->myScrollRect->horizontalNormalizedPosition(), 1.0f);
  sm->setRight();  // released
  EXPECT_FALSE(sm->right);

  sm->setLeft();
  h.frames(30, 0.05f);  // 1.5 s back
  // 30 frames of 0.05 s are 1.5 s, so 0.6 is taken from 1.0. The 40 frames after that would go 0.8
  // back, and the position stops at 0.
  EXPECT_NEAR(sm->myScrollRect->horizontalNormalizedPosition(), 0.4f, 0.01f);
  h.frames(40, 0.05f);
  EXPECT_FLOAT_EQ(sm->myScrollRect->horizontalNormalizedPosition(), 0.0f);
  sm->setLeft();
  h.frames(10);
  EXPECT_FLOAT_EQ(sm->myScrollRect->horizontalNormalizedPosition(), 0.0f);
}

TEST_F(SettingsMainTest, AnArrowStillHeldWhenTheScreenGoesStopsScrolling) {
  build();
  sm->ActivePlaySelect();
  sm->setRight();
  // Leaving has to clear the flags. As setRight flips, a flag left on would make the next press
  // stop the scrolling instead of starting it.
  sm->ExitMain();
  EXPECT_FALSE(sm->right);
  EXPECT_FALSE(sm->left);
}

TEST_F(SettingsMainTest, AdPanelTextInTheCurrentLanguage) {
  build();
  const struct {
    const char* language;
    const char* text;
  } cases[] = {{"Spanish", "¡Mira un anuncio completo y obtén +500 cubos!"},
               {"English", "Watch a whole ad and get +500 cubes!"},
               {"", "Watch a whole ad and get +500 cubes!"}};
  for (const auto& c : cases) {
    SettingsManager::language = c.language;
    // The text is chosen at each opening from the language of that moment, so no updateTexts call
    // is needed after the static changes. Closing the panel in each pass makes the next opening
    // set "Show" again.
    sm->ShowAdPanel();
    EXPECT_EQ(sm->PanelTextAd->text, c.text);
    EXPECT_TRUE(sm->animVentanaAd->getBool("Show"));
    sm->ExitAdPanel();
    EXPECT_FALSE(sm->animVentanaAd->getBool("Show"));
  }
}

TEST_F(SettingsMainTest, WindowAndQuit) {
  build();
  sm->clickShowWindows();
  EXPECT_TRUE(sm->ventana->getBool("Show"));
  sm->clickHideWindows();
  EXPECT_FALSE(sm->ventana->getBool("Show"));
  EXPECT_FALSE(h.engine().quitRequested());
  // Only records a request that the engine reports, so the test can go on and read it.
  sm->quitApp();
  EXPECT_TRUE(h.engine().quitRequested());
}

// Uses no fixture, since that would fill in the references. Each handler must check its own
// pointers: a scene may hold the controller with any part of the menu missing.
TEST(SettingsMainAlone, EveryStepSkipsAbsentReferences) {
  HeadlessGame h;
  auto& sm = h.scene().createObject("Menu").addComponent<SettingsMain>();
  h.frames(1);
  sm.ActiveGarage();
  sm.ActivePlaySelect();
  sm.clickActiveSettings();
  sm.setRight();
  // With the right flag on, these frames run the scrolling step although there is no scroll rect
  // to move.
  h.frames(2);
  sm.ExitAndSaveMain();
  sm.DropdownValueChanged(0);
  sm.ShowAdPanel();
  sm.ExitAdPanel();
  sm.clickShowWindows();
  // The language is stored even with no drop-down or captions to update, while "Acel" stays absent
  // because there is no toggle to read it from.
  EXPECT_EQ(h.engine().prefs().getString("Language"), "Spanish");
  EXPECT_FALSE(h.engine().prefs().hasKey("Acel"));
}

}  // namespace
