/*
 * Drives the main menu from outside in a headless game: a test prepares save data, preferences or
 * services, opens the menu, presses controls by object name through UiEvents, then checks labels,
 * visibility, stored preferences or component state. Preparation comes before the scene is
 * activated, because the build takes its language, folder and unlocked entries from there. Menu
 * time advances only when frames are run, so tests run a few after a click to let screens change,
 * and none where an effect must be immediate. Folder scans and scene loading also need real time,
 * so those waits alternate frames with short sleeps and give up after a fixed number of rounds.
 */
#include "content/menu/main_menu_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "audio/music_texts.h"
#include "content/neon_palette.h"
#include "content/scene_registry.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/file_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_tree.h"
#include "menu/loading_overlay.h"
#include "menu/localized_texts.h"
#include "menu/settings_main.h"
#include "progression/color_custom.h"
#include "progression/save_load.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

// The menu as the game builds it, with a save file in a temporary folder and no music to scan.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SaveLoad is reached through static members while dir and h are new for each test, so the
    // storage is pointed at them again every time. Save problems go to this engine's notice queue,
    // the same one the menu empties into its panel.
    SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h.engine().notices()});
    h.engine().prefs().setString("Folder", dir.path().string());
    h.engine().prefs().setInt("FlashNoticeShown", 1);  // not the first launch
    content::registerScenes(h.engine().scenes());
  }
  void open() {
    ASSERT_TRUE(h.engine().scenes().activateNow(content::kMainMenuScene));
    // Enough frames for the new scene to start and settle before a test presses anything.
    h.frames(30);
  }

  // Declared before h so that it is destroyed after it: the folder still exists while the game
  // shuts down.
  TempDir dir;
  HeadlessGame h;
};

TEST_F(MainMenuTest, LevelChoiceShowsFiveEntriesWithStarsPricesAndTheBalance) {
  // The balance is chosen to lie between two prices: 1234 covers level 2 at 1000 but not level 3
  // at 1500. The flags are by position, so 1, 0, 0, 1, 0 opens levels 1 and 4. SaveFile writes
  // them out before the menu is built.
  SaveLoad::overallCubesQ = 1234;
  SaveLoad::unlockedLevels = std::vector<int32_t>{1, 0, 0, 1, 0};
  SaveLoad::SaveFile();
  // A stored score for level 1 only: it must earn five filled stars, while the levels without a
  // score show five hollow ones.
  h.engine().prefs().setInt("Level1", 5000);
  open();
  engine::UiEvents ui(h.engine());
  // The balance is padded with zeros to nine digits, so 1234 gets five of them in front.
  EXPECT_EQ(ui.labelText("Balance"), "000001234");
  EXPECT_FALSE(ui.isShown("Level1Play"));  // the home screen first
  ASSERT_TRUE(ui.click("PlayButton"));
  h.frames(2);
  // The price is compared as raw label text, size tags included. Open levels carry an empty price
  // here that is never compared, because the price is checked for locked levels only.
  const struct {
    int level;
    bool open;
    const char* price;
  } entries[] = {{1, true, ""},
                 {2, false, "<size=70>□</size><size=40>x</size>1000"},
                 {3, false, "<size=70>□</size><size=40>x</size>1500"},
                 {4, true, ""},
                 {5, false, "<size=70>□</size><size=40>x</size>2500"}};
  for (const auto& e : entries) {
    const std::string n = std::to_string(e.level);
    // Play and Unlock exclude each other: an entry shows exactly one of them, depending on its
    // unlocked flag.
    EXPECT_EQ(ui.isShown("Level" + n + "Play"), e.open) << n;
    EXPECT_EQ(ui.isShown("Level" + n + "Unlock"), !e.open) << n;
    if (!e.open) {
      EXPECT_EQ(ui.labelText("Level" + n + "Price"), e.price) << n;
    }
    EXPECT_EQ(ui.labelText("Level" + n + "Stars"), e.level == 1 ? "★★★★★" : "✩✩✩✩✩") << n;
  }
  // The unlock control of a slot the balance cannot cover explains why.
  ASSERT_TRUE(ui.click("Level3Unlock"));
  h.frames(20);
  EXPECT_TRUE(ui.isShown("PanelButtonOk"));
  // 1234 cubes fall short of level 3's 1500, so the press gives a refusal with an OK button. Level
  // 2 would not do for this step, since the balance covers its 1000.
  EXPECT_EQ(ui.labelText("PanelText"), "You don't have enough cubes.");
  ASSERT_TRUE(ui.click("PanelButtonOk"));
  h.frames(20);
  EXPECT_FALSE(ui.isShown("PanelText"));
  // A playable level's control asks where the music comes from.
  ASSERT_TRUE(ui.click("Level4Play"));
  h.frames(20);
  EXPECT_TRUE(ui.isShown("FoldersMusic"));
  EXPECT_TRUE(ui.isShown("DefaultMusic"));
}

TEST_F(MainMenuTest, ProblemsWaitingForThePlayerAreShownInThePanel) {
  // Both notices are queued before the menu exists, so they have to survive until it opens. They
  // must appear in one panel, in the order posted, separated by a blank line.
  h.engine().notices().post({"prefs-unreadable", "Settings could not be read.", "No se pudo."});
  h.engine().notices().post({"save-unreadable", "Save file damaged.", "Partida dañada."});
  open();
  engine::UiEvents ui(h.engine());
  EXPECT_EQ(ui.labelText("PanelText"), "Settings could not be read.\n\nSave file damaged.");
  EXPECT_TRUE(ui.isShown("PanelButtonOk"));
  // Showing the notices takes them off the queue, so a menu opened later does not repeat them.
  EXPECT_TRUE(h.engine().notices().pending().empty());
  ASSERT_TRUE(ui.click("PanelButtonOk"));
  h.frames(20);
  EXPECT_FALSE(ui.isShown("PanelText"));
}

TEST_F(MainMenuTest, CreditsNameTheBuiltInTracks) {
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("CreditsButton"));
  h.frames(2);
  // labelText gives an optional. A missing label becomes an empty string here, so the checks below
  // fail in the ordinary way.
  const std::string credits = ui.labelText("PanelText").value_or("");
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with the heading.
  EXPECT_EQ(credits.rfind("Credits:\n", 0), 0u);
  EXPECT_NE(credits.find("\nMusic:\n"), std::string::npos);
  EXPECT_NE(credits.find("Ring Runner"), std::string::npos);
  EXPECT_NE(credits.find("Torus Nova"), std::string::npos);
  // The licence the credits name opens in the browser; the link goes with the credits.
  EXPECT_TRUE(ui.isShown("PanelCreditsLink"));
  ASSERT_TRUE(ui.click("PanelCreditsLink"));
  EXPECT_EQ(h.system().lastUrl, "https://creativecommons.org/publicdomain/zero/1.0/");
  ASSERT_TRUE(ui.click("PanelButtonOk"));
  h.frames(30);
  // The level list reuses the panel the credits were shown in, which is why the link has to be
  // hidden again for the next message.
  ASSERT_TRUE(ui.click("PlayButton"));
  h.frames(5);
  ASSERT_TRUE(ui.click("Level2Unlock"));
  h.frames(5);
  EXPECT_TRUE(ui.isShown("PanelButtonOk"));  // another message: no link
  EXPECT_FALSE(ui.isShown("PanelCreditsLink"));
}

// What the garage stored for each glow slot: the colour text and the intensity.
std::vector<std::string> storedGlows(engine::PrefStore& prefs) {
  std::vector<std::string> out;
  // Each of the eight slots adds two strings, so the result has 16 entries. A missing key is
  // recorded as "(none)", so comparing two results also reveals a key that was added or removed,
  // not just a changed value.
  for (int slot = 0; slot < 8; ++slot) {
    const std::string key = "Mat" + std::to_string(slot);
    out.push_back(prefs.hasKey(key) ? prefs.getString(key) : "(none)");
    out.push_back(prefs.hasKey(key + "_I") ? std::to_string(prefs.getFloat(key + "_I")) : "(none)");
  }
  return out;
}

TEST_F(MainMenuTest, LookingRoundTheGarageLeavesTheStoredColoursAsTheyWere) {
  open();
  engine::UiEvents ui(h.engine());
  engine::PrefStore& prefs = h.engine().prefs();
  // One round trip: into the garage, through the given paging buttons in order, and out by the
  // back control. The frames after each press let the change of screen or vehicle finish before
  // the next one.
  auto visit = [&](std::vector<const char*> pages) {
    ASSERT_TRUE(ui.click("GarageButton"));
    h.frames(20);
    for (const char* control : pages) {
      ASSERT_TRUE(ui.click(control)) << control;
      h.frames(5);
    }
    ASSERT_TRUE(ui.click("GarageBack"));
    h.frames(20);
  };
  // A visit without paging comes first because it writes the first-run values. The reference copy
  // must be taken after it, or every later comparison would differ.
  visit({});
  const std::vector<std::string> first = storedGlows(prefs);
  // The first visit stores the first-run glow as it shows: vehicle 0's first slot at twice the
  // colour, its second at 1.3 times.
  const auto glow = [&](int slot) {
    // Colour and intensity are multiplied before comparing, so the check is on the glow that is
    // seen and not on how it is split between the two keys. A colour text that cannot be parsed
    // counts as zero.
    const std::string key = "Mat" + std::to_string(slot);
    const auto c = ColorCustom::StringToColor(prefs.getString(key));
    return c.value_or(glm::vec4(0.0f)) * prefs.getFloat(key + "_I");
  };
  EXPECT_NEAR(glow(0).g, ColorCustom::kFirstRunColor.g * 2.0f, 5e-3f);
  EXPECT_NEAR(glow(0).b, ColorCustom::kFirstRunColor.b * 2.0f, 5e-3f);
  EXPECT_NEAR(glow(1).g, ColorCustom::kFirstRunColor.g * 1.3f, 5e-3f);
  EXPECT_NEAR(glow(1).b, ColorCustom::kFirstRunColor.b * 1.3f, 5e-3f);

  visit({"GarageNext", "GaragePrev"});
  EXPECT_EQ(storedGlows(prefs), first) << "paging 0, 1, 0";
  // Steps backwards from the first vehicle twice and forwards twice, so the visit ends on the
  // vehicle it began with.
  visit({"GaragePrev", "GaragePrev", "GarageNext", "GarageNext"});
  EXPECT_EQ(storedGlows(prefs), first) << "paging round the other way";
  // Builds the menu again over the same preferences. ui stays usable because it was made from the
  // engine and not from a particular scene.
  open();  // the next menu of the same run
  // Leaves the garage while the second vehicle is on show, unlike the earlier visits, which page
  // back to the first before leaving.
  visit({"GarageNext"});
  EXPECT_EQ(storedGlows(prefs), first) << "Back from another vehicle in a later menu";
}

TEST_F(MainMenuTest, TheGaragesQuestionNamesTheVehicleOnShow) {
  // 6000 cubes cover the price of 5000, so the unlock control asks for confirmation instead of
  // refusing.
  SaveLoad::overallCubesQ = 6000;
  SaveLoad::unlockedShips = std::vector<int32_t>{1, 0, 0, 0};
  SaveLoad::SaveFile();
  const struct {
    const char* language;
    const char* text;
  } cases[] = {{"English", "Are you sure?\nBuy DART for □ 5000?"},
               {"Spanish", "¿Estás seguro?\n¿Comprar DARDO por □ 5000?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before the menu is opened so that each pass builds it in that language.
    h.engine().prefs().setString("Language", c.language);
    open();
    engine::UiEvents ui(h.engine());
    ASSERT_TRUE(ui.click("GarageButton"));
    h.frames(20);
    ASSERT_TRUE(ui.click("GarageNext"));
    h.frames(5);
    ASSERT_TRUE(ui.click("GarageUnlock"));
    h.frames(5);
    EXPECT_EQ(ui.labelText("PanelText"), c.text);
    // The question is left without buying, because the second language needs the same state: a
    // purchase would leave 1000 cubes, too few for the 5000 asked.
    ASSERT_TRUE(ui.click("PanelButtonExit"));
    h.frames(30);
    ASSERT_TRUE(ui.click("GarageBack"));
    h.frames(20);
  }
}

TEST_F(MainMenuTest, QuitEndsTheGame) {
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("QuitButton"));
  // Checked with no frame in between: the click itself has to raise the request.
  EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace

namespace {

TEST_F(MainMenuTest, ArrowsScrollTheLevelListWhileHeldAndStepWhenClicked) {
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("PlayButton"));
  h.frames(30);
  auto* list = ui.find<engine::ScrollRect>("LevelList");
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->horizontalNormalizedPosition(), 0.0f);
  ASSERT_TRUE(ui.click("ScrollRight"));
  h.frames(1);
  // A single click moves the list by a quarter of its range, from 0 to 0.25.
  EXPECT_FLOAT_EQ(list->horizontalNormalizedPosition(), 0.25f);
  // Held: the controller scrolls at its speed until the release.
  ASSERT_TRUE(ui.pointerDown("ScrollRight"));
  // 30 frames of 1/60 s make half a second. The list goes from 0.25 to about 0.45, which is 0.4 of
  // the range per second. The step is given explicitly because the distance depends on it.
  h.frames(30, 1.0f / 60.0f);
  EXPECT_NEAR(list->horizontalNormalizedPosition(), 0.45f, 0.01f);
  ASSERT_TRUE(ui.pointerUp("ScrollRight"));
  h.frames(30);
  // Neither the release nor the frames after it move the list: letting go after a hold does not
  // add the quarter step of a click.
  EXPECT_NEAR(list->horizontalNormalizedPosition(), 0.45f, 0.01f);
  ASSERT_TRUE(ui.pointerDown("ScrollLeft"));
  // Two seconds at the same rate would cover 0.8, more than the 0.45 left, so the position has to
  // stop at 0 and not go below it.
  h.frames(120, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(list->horizontalNormalizedPosition(), 0.0f);
  // Leaving by the back control with the arrow still held stops it.
  ASSERT_TRUE(ui.click("LevelsBack"));
  h.frames(2);
  ASSERT_TRUE(ui.click("PlayButton"));
  h.frames(30);
  // Moved to the middle so that drift would show. At 0 a left arrow still scrolling would go
  // unnoticed, because the list cannot move further that way.
  list->setHorizontalNormalizedPosition(0.5f);
  h.frames(10);
  EXPECT_FLOAT_EQ(list->horizontalNormalizedPosition(), 0.5f);
}

}  // namespace

namespace {

// Escape on the keyboard, or the gamepad's B button.
void escape(HeadlessGame& h, bool pad = false) {
  engine::Input& in = h.engine().input();
  // beginFrame comes before the change of state, so the press belongs to the frame run next and is
  // seen as new there.
  in.beginFrame();
  pad ? in.setPadButton(engine::PadButton::B, true) : in.setKey(engine::Key::Escape, true);
  h.frames(1);
  // The release gets an input frame of its own. Without it the key would stay down, and a second
  // call could not produce a fresh press.
  in.beginFrame();
  pad ? in.setPadButton(engine::PadButton::B, false) : in.setKey(engine::Key::Escape, false);
  h.frames(20);
}

TEST_F(MainMenuTest, EachOpenerShowsItsScreenAndEscapeComesBack) {
  open();
  engine::UiEvents ui(h.engine());
  // One case goes back with the gamepad's button and the others with the keyboard, so both ways
  // are covered.
  const struct {
    const char* opener;
    const char* shown;  // a control of that screen
    bool pad;
  } cases[] = {{"PlayButton", "LevelsBack", false},
               {"GarageButton", "GarageBack", true},
               {"SettingsButton", "SettingsBack", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ui.click(c.opener)) << c.opener;
    h.frames(30);
    EXPECT_TRUE(ui.isShown(c.shown)) << c.opener;
    // The play button stands for the home screen: it must be gone while another screen is open and
    // return after Escape.
    EXPECT_FALSE(ui.isShown("PlayButton")) << c.opener;
    // The screen that opened has the keyboard focus.
    EXPECT_FALSE(ui.focusedName().empty()) << c.opener;
    escape(h, c.pad);
    EXPECT_FALSE(ui.isShown(c.shown)) << c.opener;
    EXPECT_TRUE(ui.isShown("PlayButton")) << c.opener;
  }
}

TEST_F(MainMenuTest, EscapeClosesTheAdPanelAndTheHelpWindowFirst) {
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("FreeCubesButton"));
  h.frames(20);
  EXPECT_EQ(ui.labelText("PanelTextAd"), "Watch a whole ad and get +500 cubes!");
  EXPECT_TRUE(ui.isShown("WatchAdButton"));
  escape(h);
  EXPECT_FALSE(ui.isShown("WatchAdButton"));
  // The ad panel lies over the home screen, so Escape must take away the panel alone.
  EXPECT_TRUE(ui.isShown("PlayButton"));
  ASSERT_TRUE(ui.click("HelpButton"));
  h.frames(20);
  EXPECT_TRUE(ui.isShown("HelpText"));
  escape(h);
  EXPECT_FALSE(ui.isShown("HelpText"));
}

TEST_F(MainMenuTest, LanguageDropDownRewritesTheSettingsCaptionsAtOnce) {
  h.engine().prefs().setString("Language", "Spanish");
  // SetUp stored a folder, which would take precedence over the music folder given below.
  h.engine().prefs().deleteKey("Folder");
  // No folder of the player's own: the music folder is scanned.
  engine::Paths paths = h.system().paths();
  paths.musicDir = dir.path().string();
  h.engine().services().set<engine::SystemServices>(
      std::make_unique<engine::HeadlessSystemServices>(paths));
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("SettingsButton"));
  h.frames(30);
  EXPECT_EQ(ui.labelText("GraphicsCaption"), "Gráficos");
  EXPECT_EQ(ui.labelText("ControlsCaption"), "Controles");
  EXPECT_EQ(ui.labelText("AccelToggle"), "Acelerómetro");
  EXPECT_EQ(ui.labelText("GhostsToggle"), "Fantasmas");
  EXPECT_EQ(ui.labelText("LanguageCaption"), "Idioma");
  EXPECT_EQ(ui.labelText("DefaultFolder"), "Buscar música en:\n" + dir.path().string());
  // Option 1 is English and option 0 is Spanish. No frame is run before the labels are read, so
  // the handler itself must have rewritten them.
  ASSERT_TRUE(ui.setDropdown("LanguageDropdown", 1));
  EXPECT_EQ(ui.labelText("GraphicsCaption"), "Graphics");
  EXPECT_EQ(ui.labelText("AccelToggle"), "Accelerometer");
  EXPECT_EQ(ui.labelText("GhostsToggle"), "Ghosts");
  EXPECT_EQ(ui.labelText("DefaultFolder"), "Scan songs in:\n" + dir.path().string());
  // Ghosts are on until turned off, and the switch is stored at once.
  ASSERT_TRUE(ui.setToggle("GhostsToggle", false));
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(h.engine().prefs().getInt("Ghosts", -1), 0);
  EXPECT_EQ(h.engine().prefs().getString("Language"), "English");
  // The accelerometer is stored by the back control only.
  ASSERT_TRUE(ui.setToggle("AccelToggle", true));
  // The key must still be absent here. This switch differs from the ghosts switch, which is
  // written as soon as it changes.
  EXPECT_FALSE(h.engine().prefs().hasKey("Acel"));
  ASSERT_TRUE(ui.click("SettingsBack"));
  EXPECT_EQ(h.engine().prefs().getInt("Acel", -1), 1);
}

// The menu's music browser once its first scan is in the list.
MusicListManger* scannedBrowser(HeadlessGame& h) {
  auto* browser = h.engine().scenes().active().findObjectOfType<MusicListManger>();
  // Waits for the background scan and then for the tag reads. The frames let the main thread take
  // over results and the sleeps give the workers time. After 5000 rounds the browser is returned
  // as it stands, so the caller's own checks report the failure; without a browser the result is
  // null at once.
  for (int i = 0; browser != nullptr && i < 5000 &&
                  (browser->o.empty() || browser->AME->scanning() || browser->readingTags());
       ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return browser;
}

TEST_F(MainMenuTest, ChooseFolderOnTheSettingsScreenScansThePickedFolderForTheList) {
  auto p = std::make_unique<engine::HeadlessFilePicker>();
  // The plain pointer is taken before ownership moves to the engine's services. It stays valid as
  // long as the picker remains registered there.
  engine::HeadlessFilePicker* picker = p.get();
  h.engine().services().set<engine::FilePicker>(std::move(p));
  TempDir picked;
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before any scan. Its content is a single character, so the track can only be recognised by its
  // file name.
  std::ofstream(picked.file("Night Drive.mp3")) << "x";
  open();
  MusicListManger* browser = scannedBrowser(h);
  ASSERT_NE(browser, nullptr);
  engine::UiEvents ui(h.engine());
  EXPECT_FALSE(ui.isShown("ChooseFolder"));
  ASSERT_TRUE(ui.click("SettingsButton"));
  h.frames(30);
  EXPECT_EQ(ui.labelText("DefaultFolder"), "Scan songs in:\n" + dir.path().string());
  EXPECT_EQ(ui.labelText("ChooseFolder"), "Choose folder");
  // The keyboard and the gamepad reach it too.
  bool reached = false;
  // Moves the focus one control at a time and stops on the button. The limit of 20 keeps an
  // unreachable button from looping forever.
  for (int i = 0; i < 20 && !reached; ++i) {
    ASSERT_TRUE(ui.focusNext());
    reached = ui.focusedName() == "ChooseFolder";
  }
  EXPECT_TRUE(reached);
  ASSERT_TRUE(ui.click("ChooseFolder"));
  ASSERT_TRUE(picker->isShown());
  EXPECT_EQ(picker->mode, engine::PickerMode::Folders);
  EXPECT_EQ(picker->title, "<< Load From Folder >>");
  // Answers the dialog as the player would by accepting the picked folder.
  picker->close(true, picked.path().string());
  // The folder is stored some time after the dialog closes, as the scan runs in the background, so
  // the stored value is what signals that it has been taken over.
  for (int i = 0; i < 5000 && h.engine().prefs().getString("Folder") != picked.path().string();
       ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Completes the outstanding tag reads, so that the rows are final before they are looked up by
  // name.
  browser->finishTagReads();
  h.frames(30);
  // The settings stay on screen and name the folder now scanned; the list holds its track.
  EXPECT_EQ(h.engine().prefs().getString("Folder"), picked.path().string());
  EXPECT_TRUE(ui.isShown("SettingsBack"));
  EXPECT_EQ(ui.labelText("DefaultFolder"), "Scan songs in:\n" + picked.path().string());
  EXPECT_FALSE(ui.isShown("MessagePanel"));  // the loading message went with the scan
  ASSERT_TRUE(ui.click("SettingsBack"));
  h.frames(30);
  ASSERT_TRUE(ui.click("PlayButton"));
  h.frames(30);
  ASSERT_TRUE(ui.click("Level1Play"));
  h.frames(30);
  ASSERT_TRUE(ui.click("FoldersMusic"));
  h.frames(30);
  // The row is named after the file in lower case and without its extension: "Night Drive.mp3"
  // becomes "night drive".
  EXPECT_TRUE(ui.isShown("night drive"));
  EXPECT_EQ(ui.labelText("DefaultFolder"), "Scan songs in:\n" + picked.path().string());
  ASSERT_TRUE(ui.setToggle("night drive", true));
  ASSERT_TRUE(ui.click("UseTrack"));
  // The stored address keeps the file name's own capitals and extension, unlike the row's name.
  EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:///" + picked.file("Night Drive.mp3"));
}

TEST_F(MainMenuTest, LanguageSwitchRewritesTheMusicLibrarysOwnTextsAtOnce) {
  h.engine().prefs().setString("Language", "Spanish");
  open();
  MusicListManger* browser = scannedBrowser(h);
  ASSERT_NE(browser, nullptr);
  auto* sm = h.engine().scenes().active().findObjectOfType<SettingsMain>();
  engine::UiEvents ui(h.engine());
  auto* search = ui.find<engine::InputField>("Search");
  ASSERT_NE(search, nullptr);
  ASSERT_EQ(browser->o.size(), 1u);  // an empty folder: the help row only
  // Looks the row up on every call instead of keeping a pointer, so the check holds even if a
  // language change replaces the row.
  const auto helpRow = [&] {
    return browser->o[0]->transform().child(0)->gameObject().getComponent<engine::Text>()->text;
  };
  const std::string folder = dir.path().string();
  // The first case selects the language already in use, which must leave the Spanish texts right.
  // The next two switch to English and back. The folder lines are strings because they include the
  // temporary path.
  const struct {
    int option;
    const char* placeholder;
    const char* help;
    std::string listFolder;
    std::string settingsFolder;
  } cases[] = {
      {0, "Buscar...", MusicTexts::kHelp.spanish, "Buscar música en:\n" + folder,
       "Buscar música en:\n" + folder},
      {1, "Search...", MusicTexts::kHelp.english, "Scan songs in:\n" + folder,
       "Scan songs in:\n" + folder},
      {0, "Buscar...", MusicTexts::kHelp.spanish, "Buscar música en:\n" + folder,
       "Buscar música en:\n" + folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    sm->DropdownValueChanged(c.option);  // no frame in between: at once
    EXPECT_EQ(search->placeholder, c.placeholder);
    EXPECT_EQ(helpRow(), c.help);
    EXPECT_EQ(browser->DefaultFolder->text, c.listFolder);
    EXPECT_EQ(sm->DefaultFolder->text, c.settingsFolder);
  }
}

// Every label of the active scene, in creation order, by its path of object names.
std::vector<std::pair<std::string, std::string>> sceneTexts(engine::Engine& engine) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& o : engine.scenes().active().objects()) {
    if (const auto* text = o->getComponent<engine::Text>()) {
      std::string path = o->name();
      // Climbs to the root and puts each parent's name in front, giving paths such as
      // "MusicCanvas/AllMusic/AllMusicShade/AllMusicPanel/Loading". With the path, a failed
      // comparison tells apart labels that share an object name.
      for (engine::Transform* t = o->transform().parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
      }
      out.emplace_back(path, text->text);
    }
  }
  return out;
}

TEST_F(MainMenuTest, LanguageDropDownSwitchesEveryBuiltLabelBothWays) {
  h.engine().prefs().setString("Language", "Spanish");
  open();
  engine::UiEvents ui(h.engine());
  auto* localized = h.engine().scenes().active().findObjectOfType<LocalizedTexts>();
  auto* sm = h.engine().scenes().active().findObjectOfType<SettingsMain>();
  ASSERT_NE(localized, nullptr);
  ASSERT_NE(sm, nullptr);
  const auto& entries = localized->entries();
  // Counts only the entries whose two forms differ. Those that read the same in both languages
  // cannot show whether a switch took place.
  int bilingual = 0;
  for (const auto& e : entries) {
    EXPECT_EQ(e.text->text, e.spanish) << e.english;
    bilingual += e.spanish != e.english ? 1 : 0;
  }
  // Guards the loops over the entries: with an empty or nearly empty list they would pass without
  // having checked anything.
  EXPECT_GT(bilingual, 40);  // every screen's titles, buttons and labels

  sm->DropdownValueChanged(1);
  h.frames(2);
  for (const auto& e : entries) {
    EXPECT_EQ(e.text->text, e.english) << e.spanish;
  }
  // No label anywhere in the scene is left showing a Spanish form.
  for (const auto& [path, text] : sceneTexts(h.engine())) {
    // Compares every label with every Spanish form, not just with its own entry, so a label that
    // was never registered is caught too. Entries with equal forms are skipped, since that text is
    // correct in English as well.
    for (const auto& e : entries) {
      if (e.spanish != e.english) {
        EXPECT_NE(text, e.spanish) << path;
      }
    }
  }
  // Literal expectations for a few controls. The loops above compare labels with the registered
  // entries, so a wrong text in an entry would pass there but fail here.
  const struct {
    const char* name;
    const char* spanish;
    const char* english;
  } samples[] = {{"PlayButton", "JUGAR", "PLAY"},
                 {"SettingsTitle", "AJUSTES", "SETTINGS"},
                 {"PostToggle", "Postprocesado completo", "Full post-processing"},
                 {"ReduceFlashingToggle", "Reducir destellos", "Reduce flashing"},
                 {"SmoothMotionToggle", "Movimiento fluido", "Smooth motion"},
                 {"GarageSelect", "ELEGIR", "SELECT"},
                 {"Level2Name", "NIVEL 2", "LEVEL 2"},
                 {"GraphicsCaption", "Gráficos", "Graphics"}};
  for (const auto& s : samples) {
    EXPECT_EQ(ui.labelText(s.name), s.english) << s.name;
  }

  sm->DropdownValueChanged(0);
  h.frames(2);
  for (const auto& e : entries) {
    EXPECT_EQ(e.text->text, e.spanish) << e.english;
  }
  for (const auto& s : samples) {
    EXPECT_EQ(ui.labelText(s.name), s.spanish) << s.name;
  }
}

// The labels the music browser writes itself while its background scan runs (progress, folder,
// rows): they change with the scan's timing, not with the set-up.
bool writtenByTheScan(const std::string& path) {
  // The first two paths must match exactly. The last is a prefix with its closing slash, so it
  // covers everything beneath Content but not Content itself.
  const std::string list = "MusicCanvas/AllMusic/AllMusicShade/AllMusicPanel/";
  return path == list + "Loading" || path == list + "DefaultFolder" ||
         path.starts_with(list + "Tracks/Content/");
}

std::vector<std::pair<std::string, std::string>> setUpTexts(engine::Engine& engine) {
  auto texts = sceneTexts(engine);
  // Drops the labels that depend on the scan's progress; otherwise two menus built alike could
  // differ by chance.
  std::erase_if(texts, [](const auto& t) { return writtenByTheScan(t.first); });
  return texts;
}

TEST_F(MainMenuTest, MenuSwitchedToEnglishReadsAsOneBuiltInEnglish) {
  h.engine().prefs().setString("Language", "English");
  open();
  // Holds copies of the strings, so they outlast the scene that is replaced when the menu is
  // opened again.
  const auto builtInEnglish = setUpTexts(h.engine());

  h.engine().prefs().setString("Language", "Spanish");
  open();
  auto* sm = h.engine().scenes().active().findObjectOfType<SettingsMain>();
  ASSERT_NE(sm, nullptr);
  // The Spanish build has to differ first. If it already read as English, the comparison after the
  // switch would prove nothing.
  ASSERT_NE(setUpTexts(h.engine()), builtInEnglish);
  sm->DropdownValueChanged(1);
  h.frames(2);
  const auto switched = setUpTexts(h.engine());
  // Collects the labels found on one side only, in both directions, for the failure message. A
  // label that merely occurs a different number of times is not listed, but the size check still
  // notices it.
  std::string onlyOne;
  for (const auto& t : switched) {
    if (std::find(builtInEnglish.begin(), builtInEnglish.end(), t) == builtInEnglish.end()) {
      onlyOne += "\n  switched only: " + t.first + " = " + t.second;
    }
  }
  for (const auto& t : builtInEnglish) {
    if (std::find(switched.begin(), switched.end(), t) == switched.end()) {
      onlyOne += "\n  built in only: " + t.first + " = " + t.second;
    }
  }
  ASSERT_EQ(switched.size(), builtInEnglish.size()) << onlyOne;
  // The sizes are equal by now, so one index serves both lists. Labels are compared position by
  // position, which also requires both menus to create them in the same order.
  for (size_t i = 0; i < switched.size(); ++i) {
    EXPECT_EQ(switched[i], builtInEnglish[i]);
  }
}

TEST_F(MainMenuTest, LanguageStoredAsANumberReadsAsEnglishWithALogLine) {
  // Stores a number under a key that is read as text. The menu must log it and fall back to
  // English instead of failing to open.
  h.engine().prefs().setInt("Language", 1);
  open();
  EXPECT_TRUE(h.logContains("the stored language is not a text"));
  engine::UiEvents ui(h.engine());
  EXPECT_EQ(ui.labelText("PlayButton"), "PLAY");
}

}  // namespace

namespace {

TEST_F(MainMenuTest, KeyboardFocusStaysInAWindowWhileItIsUp) {
  h.engine().prefs().deleteKey("FlashNoticeShown");  // the first launch's note comes up
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.isShown("PanelButtonOk"));
  // The window has a single control to focus, so each step has to come back to it and not move on
  // to the screen behind.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ui.focusNext());
    EXPECT_EQ(ui.focusedName(), "PanelButtonOk");
  }
  EXPECT_FALSE(ui.click("QuitButton"));  // locked under the window
  // Activates the focused control, here the OK button, as the keyboard would.
  ASSERT_TRUE(ui.submit());
  h.frames(20);
  EXPECT_FALSE(ui.isShown("PanelButtonOk"));
  // The ad panel holds the focus too, and gives it back when it goes.
  ASSERT_TRUE(ui.click("FreeCubesButton"));
  h.frames(20);
  // Three steps are more than the panel's two controls, so the focus has to wrap round inside it.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ui.focusNext());
    const std::string name = ui.focusedName();
    EXPECT_TRUE(name == "WatchAdButton" || name == "AdPanelClose") << name;
  }
  ASSERT_TRUE(ui.click("AdPanelClose"));
  h.frames(20);
  EXPECT_TRUE(ui.click("SettingsButton"));
  // Confirms that the earlier press on the quit button, made while the window was up, had no
  // effect.
  EXPECT_FALSE(h.engine().quitRequested());
}

}  // namespace

namespace {

// The system's services, noting the threads that ask for the system's language.
class ThreadNotingSystem : public engine::HeadlessSystemServices {
 public:
  explicit ThreadNotingSystem(std::string language)
      : HeadlessSystemServices({}, std::move(language)) {}
  std::string systemLanguage() const override {
    // The list is written inside a const method, hence the mutable members. The lock is needed
    // because the loading thread may ask while the test's thread does.
    const std::lock_guard lock(mutex_);
    askedOn_.push_back(std::this_thread::get_id());
    return HeadlessSystemServices::systemLanguage();
  }
  std::vector<std::thread::id> askedOn() const {
    // Returns a copy made under the lock, so the caller can go through it while further calls are
    // being recorded.
    const std::lock_guard lock(mutex_);
    return askedOn_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::thread::id> askedOn_;
};

// The first launch on a Spanish system, as the start scene opens the menu: the language is
// chosen and stored on the main thread before the menu's build starts on the loading thread,
// so the overlay covering the build and the menu both speak Spanish.
TEST(MainMenuLoad, FirstLaunchPicksTheLanguageOnTheMainThreadBeforeTheBuild) {
  // Set up by hand instead of with the fixture, so that no language is stored and the scene is
  // reached through the loading overlay instead of being activated directly.
  TempDir dir;
  HeadlessGame h;
  SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h.engine().notices()});
  h.engine().prefs().setString("Folder", dir.path().string());
  auto system = std::make_unique<ThreadNotingSystem>("es_ES");
  // The reference is taken before ownership passes to the services and is good for as long as the
  // object stays registered there.
  const ThreadNotingSystem& spy = *system;
  h.engine().services().set<engine::SystemServices>(std::move(system));
  content::registerScenes(h.engine().scenes());

  LoadingOverlay* overlay = LoadingOverlay::LoadScene(h.engine(), content::kMainMenuScene);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(h.engine().prefs().getString("Language"), "Spanish");  // before any frame
  h.frames(1);
  EXPECT_EQ(overlay->descriptionText->text, "Cargando...");
  // The build runs on another thread in real time, so each round sleeps briefly and then runs a
  // frame in which a finished scene can take over.
  for (int i = 0; i < 2000 && h.scene().name() != content::kMainMenuScene; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.frames(1);
  }
  ASSERT_EQ(h.scene().name(), content::kMainMenuScene);
  h.frames(2);
  EXPECT_EQ(engine::UiEvents(h.engine()).labelText("PlayButton"), "JUGAR");
  const std::vector<std::thread::id> asked = spy.askedOn();
  // Without at least one recorded call the loop below would pass without checking anything.
  ASSERT_FALSE(asked.empty());
  for (const std::thread::id id : asked) {
    // The test's own thread runs the frames, so it is the main thread here. A single request from
    // the loading thread fails the test.
    EXPECT_EQ(id, std::this_thread::get_id());
  }
}

}  // namespace
// A modal window hides what is behind it: a shade over the whole window under an opaque panel,
// so nothing of the screen below (a level card's price) shows through the question.
TEST_F(MainMenuTest, ModalWindowsShadeTheWholeWindowUnderAnOpaquePanel) {
  h.engine().uiTheme() = content::neonTheme();  // the game's look, as the game sets it
  open();
  engine::UiEvents ui(h.engine());
  const glm::vec2 screen{1024, 600};
  const struct {
    // The buttons to press in order, starting at the home screen; the last one brings up the
    // window under test.
    std::vector<const char*> clicks;  // from the main screen
    const char* shade;
    const char* panel;
  } windows[] = {
      {{"CreditsButton"}, "MessagePanel", "MessageBox"},
      {{"HelpButton"}, "HelpWindow", "HelpBox"},
      {{"FreeCubesButton"}, "AdPanel", "AdBox"},
      {{"PlayButton", "Level1Play"}, "VentanaShade", "Ventana"},
      {{"PlayButton", "Level1Play", "FoldersMusic"}, "AllMusicShade", "AllMusicPanel"},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.shade);
    // Activates the scene afresh for every window, so each list of clicks starts at the home
    // screen with nothing left open by the previous case.
    ASSERT_TRUE(h.engine().scenes().activateNow(content::kMainMenuScene));
    h.frames(30);
    for (const char* name : w.clicks) {
      ASSERT_TRUE(ui.click(name)) << name;
      h.frames(30);
    }
    auto* shade = ui.find<engine::Image>(w.shade);
    auto* panel = ui.find<engine::Image>(w.panel);
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ui.isShown(w.panel));
    EXPECT_TRUE(panel->transform().isChildOf(shade->transform()));
    const auto node = engine::UiTree::nodeOf(shade->gameObject(), screen);
    ASSERT_TRUE(node);
    const engine::UiRect all = node->canvas->rootRect(screen);
    // The shade must reach or pass the canvas on all four sides: its left and top edges may not
    // start later, and its right and bottom edges may not end sooner. A larger shade is accepted.
    EXPECT_LE(node->rect.x, all.x);
    EXPECT_LE(node->rect.y, all.y);
    EXPECT_GE(node->rect.x + node->rect.width, all.x + all.width);
    EXPECT_GE(node->rect.y + node->rect.height, all.y + all.height);
    // What counts is the shade's own alpha times the alpha it inherits. A colour alpha of 0.8
    // under a parent faded to 0.5 gives 0.4, which is too faint to pass.
    EXPECT_GE(shade->color.a * node->alpha, 0.5f);
    EXPECT_TRUE(shade->raycastTarget);  // and it takes the presses meant for what is below
    EXPECT_EQ(panel->color.a, 1.0f);
  }
}
