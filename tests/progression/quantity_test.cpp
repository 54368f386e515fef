/*
 * Runs the purchase flow of a menu against a real save file and checks the panel, the labels and
 * what the file holds afterwards. A test usually writes a past session with saved, runs one frame
 * with startMenu, opens the panel for a level or a vehicle, and then accepts or cancels. reload
 * then replaces the values in memory by those of the file, so the last expectations prove what was
 * really stored. The balance and unlock tables are statics of SaveLoad and the chosen vehicle is a
 * static of VehicleSelect, so each must be set before the step that reads it.
 */
#include "progression/quantity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/animator/animator.h"
#include "engine/ui/text.h"
#include "progression/game_state.h"
#include "progression/save_load.h"
#include "progression/vehicle_select.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

// A menu with the wallet's widgets: five level slots, the panel, one balance label and the
// garage's two controls. The save file lives in a temporary folder.
class WalletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The storage is set before any object exists, so nothing in the menu can load or save outside
    // the temporary folder.
    SaveLoad::useStorage({.dataFolder = dir.path().string()});
    auto& s = h.scene();
    s.beginBuild();
    auto& menu = s.createObject("Menu");
    qty = &menu.addComponent<Quantity>();
    // The component keeps a pointer to the fixture's string. A test changes the language by
    // assigning to that string, and the next message is written in it.
    qty->language = &language;
    balance = &s.createObject("Balance").addComponent<engine::Text>();
    qty->Balances = {balance};
    for (int i = 0; i < Quantity::cantidadLevels; ++i) {
      qty->priceTexts.push_back(&s.createObject("Price").addComponent<engine::Text>());
      qty->objPlay.push_back(&s.createObject("Play" + std::to_string(i)));
      qty->objUnlock.push_back(&s.createObject("Unlock" + std::to_string(i)));
    }
    qty->PanelText = &s.createObject("PanelText").addComponent<engine::Text>();
    qty->PanelButtonExit = &s.createObject("Exit");
    qty->PanelButtonAccept = &s.createObject("Accept");
    qty->PanelButtonOk = &s.createObject("Ok");
    qty->PanelButtonExitEsquina = &s.createObject("Corner");
    qty->FoldersMusic = &s.createObject("Folders");
    qty->DefaultMusic = &s.createObject("Default");
    anim = &menu.addComponent<engine::Animator>();
    // The panel is opened and closed through this bool, which tests read back to see whether a
    // question is still up.
    anim->addBool("Show");
    qty->anim = anim;
    auto& garage = s.createObject("Garage").addComponent<VehicleSelect>();
    garage.unlockButton = &s.createObject("VehicleUnlock");
    garage.selectButton = &s.createObject("VehicleSelect");
    qty->vehicleSelect = &garage;
    vehicle = &garage;
    s.endBuild();
  }

  // Writes the balance and tables to the save file, as a past session left them.
  static void saved(int32_t cubes, UnlockTable ships, UnlockTable levels) {
    // The values stay in the statics after the write as well, so a test that wants proof from the
    // file has to call reload first.
    SaveLoad::overallCubesQ = cubes;
    SaveLoad::unlockedShips = std::move(ships);
    SaveLoad::unlockedLevels = std::move(levels);
    SaveLoad::SaveFile();
  }
  // Reads the file back into the statics (what the next session sees).
  static void reload() {
    // No test saves a balance of -1, and the tables are emptied too. If the load read nothing,
    // these values would remain and the expectations after it would fail.
    SaveLoad::overallCubesQ = -1;
    SaveLoad::unlockedShips.reset();
    SaveLoad::unlockedLevels.reset();
    SaveLoad::LoadFile();
  }
  void startMenu() { h.frames(1); }
  bool shown(int slot, bool play) const {
    const auto& list = play ? qty->objPlay : qty->objUnlock;
    return list[static_cast<size_t>(slot)]->activeSelf();
  }
  // Which of cancel, accept and OK the panel shows.
  std::string controls() const {
    // The order is fixed and a hidden control gives a dash: "CA-" is a question to answer, "--O" a
    // message to confirm, and "---" a panel without controls.
    return std::string(qty->PanelButtonExit->activeSelf() ? "C" : "-") +
           (qty->PanelButtonAccept->activeSelf() ? "A" : "-") +
           (qty->PanelButtonOk->activeSelf() ? "O" : "-");
  }

  // Declared before the game, so it is destroyed after it: the folder outlives the components that
  // use the save file.
  testing_support::TempDir dir;
  HeadlessGame h;
  std::string language = "English";
  // These pointers are set in SetUp and refer to components in the scene of h; the fixture does
  // not own them.
  Quantity* qty = nullptr;
  VehicleSelect* vehicle = nullptr;
  engine::Text* balance = nullptr;
  engine::Animator* anim = nullptr;
};

TEST_F(WalletTest, RunningPriceGrowsPastUnlockedSlots) {
  saved(0, std::nullopt, std::vector<int32_t>{1, 0, 1, 0, 0});
  startMenu();
  // The price follows the slot's position, starting at 1000 for slot 1 and growing by 500 per
  // slot. Slot 2 is open and costs 0, but its step still counts, so slot 3 costs 2000 and not
  // 1500.
  const std::vector<int32_t> prices{0, 1000, 0, 2000, 2500};
  for (int slot = 0; slot < Quantity::cantidadLevels; ++slot) {
    const bool open = slot == 0 || slot == 2;
    EXPECT_EQ(shown(slot, true), open) << slot;
    EXPECT_EQ(shown(slot, false), !open) << slot;
    EXPECT_EQ(qty->priceLevel[static_cast<size_t>(slot)], prices[static_cast<size_t>(slot)])
        << slot;
    if (!open) {
      EXPECT_EQ(qty->priceTexts[static_cast<size_t>(slot)]->text,
                "<size=70>□</size><size=40>x</size>" + std::to_string(prices[slot]));
    }
  }
  EXPECT_EQ(balance->text, "000000000");
}

TEST_F(WalletTest, BuyingSlotTwoWithSlotOneLockedSavesTheTable) {
  saved(1500, std::nullopt, std::vector<int32_t>{1, 0, 0, 0, 0});
  startMenu();
  EXPECT_EQ(balance->text, "000001500");
  // Slots count from 0 while the player's text counts from 1, so slot 2 is asked about as Level 3.
  // Its price is 1500 although slot 1 is still locked.
  qty->activateUnlockPanelLevel(2);
  EXPECT_EQ(qty->PanelText->text, "Are you sure?\nBuy Level 3 for □ 1500?");
  EXPECT_EQ(controls(), "CA-");
  EXPECT_TRUE(anim->getBool("Show"));
  qty->acceptButton();
  EXPECT_FALSE(anim->getBool("Show"));
  EXPECT_FALSE(shown(2, false));
  EXPECT_TRUE(shown(2, true));
  EXPECT_EQ(balance->text, "000000000");  // exactly the price: nothing left, nothing owed
  // Without this the checks below would only see the values the purchase left in memory.
  reload();
  EXPECT_EQ(SaveLoad::overallCubesQ, 0);
  EXPECT_EQ(SaveLoad::unlockedLevels, (std::vector<int32_t>{1, 0, 1, 0, 0}));
}

TEST_F(WalletTest, TheQuestionNamesWhatIsBoughtAndItsPrice) {
  // 30000 covers the dearest item asked about, 25000, so each case gets the question and not the
  // message about too few cubes.
  saved(30000, std::nullopt, std::vector<int32_t>{1, 0, 0, 0, 0});
  // Each pair holds the Spanish name first and the English one second. Only vehicles 0 to 2 are
  // named, which leaves vehicle 3 to test the numbered fallback.
  qty->vehicleNames = {{"PLATILLO", "SAUCER"}, {"DARDO", "DART"}, {"GEMELOS", "TWIN RACER"}};
  startMenu();
  const struct {
    const char* language;
    int level;    // a level slot, or -1 ...
    int vehicle;  // ... for this vehicle
    const char* text;
  } cases[] = {
      {"English", 3, -1, "Are you sure?\nBuy Level 4 for □ 2000?"},
      {"Spanish", 3, -1, "¿Estás seguro?\n¿Comprar Nivel 4 por □ 2000?"},
      {"English", 1, -1, "Are you sure?\nBuy Level 2 for □ 1000?"},
      {"English", -1, 2, "Are you sure?\nBuy TWIN RACER for □ 15000?"},
      {"Spanish", -1, 1, "¿Estás seguro?\n¿Comprar DARDO por □ 5000?"},
      // A vehicle the scene gave no name: its number.
      {"English", -1, 3, "Are you sure?\nBuy Vehicle 4 for □ 25000?"},
      {"Spanish", -1, 3, "¿Estás seguro?\n¿Comprar Nave 4 por □ 25000?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    language = c.language;
    if (c.level >= 0) {
      qty->activateUnlockPanelLevel(c.level);
    } else {
      VehicleSelect::n = c.vehicle;
      // The garage has to take over the new vehicle and its price before the panel opens, since
      // the question is about the garage's current choice.
      vehicle->setIniVehicles();
      qty->activateUnlockPanel();
    }
    EXPECT_EQ(qty->PanelText->text, c.text);
    EXPECT_EQ(controls(), "CA-");
    // Closes the question without buying, so the balance is still 30000 for the next case.
    qty->cancelOkButton();
  }
}

TEST_F(WalletTest, CannotAffordChangesNothing) {
  // One cube short of the 1000 that slot 1 costs, the closest balance that must be refused.
  saved(999, std::nullopt, std::vector<int32_t>{1, 0, 0, 0, 0});
  language = "Spanish";
  startMenu();
  qty->activateUnlockPanelLevel(1);
  EXPECT_EQ(qty->PanelText->text, "No tienes suficientes cubos.");
  EXPECT_EQ(controls(), "--O");
  // Accept is hidden, but a stray accept must still not buy on credit.
  qty->acceptButton();
  reload();
  EXPECT_EQ(SaveLoad::overallCubesQ, 999);
  EXPECT_EQ(SaveLoad::unlockedLevels, (std::vector<int32_t>{1, 0, 0, 0, 0}));
  EXPECT_TRUE(shown(1, false));
}

TEST_F(WalletTest, CancelledLevelThenAcceptBuysTheVehicle) {
  saved(20000, std::vector<int32_t>{1, 0, 0, 0}, std::vector<int32_t>{1, 0, 0, 0, 0});
  // Set before the first frame, because that is when the garage works out the price for the chosen
  // vehicle.
  VehicleSelect::n = 2;
  startMenu();  // the garage's controls take the price of vehicle 2: 15000
  EXPECT_EQ(VehicleSelect::price, 15000);
  qty->activateUnlockPanelLevel(1);
  qty->cancelOkButton();
  // Cancelling must drop the pending level. Otherwise the next accept could buy slot 1 and leave
  // 19000, instead of vehicle 2 for 15000, which leaves 5000.
  EXPECT_FALSE(qty->unlockLB);
  qty->activateUnlockPanel();
  EXPECT_EQ(controls(), "CA-");
  qty->acceptButton();
  reload();
  EXPECT_EQ(SaveLoad::overallCubesQ, 5000);
  EXPECT_EQ(SaveLoad::unlockedShips, (std::vector<int32_t>{1, 0, 1, 0}));
  EXPECT_EQ(SaveLoad::unlockedLevels, (std::vector<int32_t>{1, 0, 0, 0, 0}));
  EXPECT_FALSE(vehicle->unlockButton->activeSelf());
  EXPECT_TRUE(vehicle->selectButton->activeSelf());
}

TEST_F(WalletTest, ShortOrEmptyTablesFromTheFileAreSafe) {
  const struct {
    std::vector<int32_t> levels;
    std::vector<int32_t> afterBuyingSlot3;
  } cases[] = {
      {{}, {1, 0, 0, 1, 0}},
      {{1, 1}, {1, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    // The tables are present but empty or short, which differs from nullopt, where there is no
    // table at all.
    saved(5000, std::vector<int32_t>{}, c.levels);
    // The prices and labels are refreshed by hand, because the same menu serves both cases and
    // this test runs no frame.
    qty->setIniPricesLevels();
    qty->updateQuantity();
    EXPECT_TRUE(shown(0, true));  // slot 0 is always open
    EXPECT_EQ(qty->priceLevel[3], 2000);
    qty->activateUnlockPanelLevel(3);
    qty->acceptButton();
    reload();
    // Buying slot 3 fills the table up to five entries. The empty one also gains the open slot 0,
    // and the short one keeps the two entries it had.
    EXPECT_EQ(SaveLoad::unlockedLevels, c.afterBuyingSlot3);
    EXPECT_EQ(SaveLoad::overallCubesQ, 3000);
  }
}

// The save file stays readable but cannot be written (a link to a file whose name leaves no
// room for a temporary file beside it: root is stopped too). Each purchase stands for the
// session, the screen agrees with memory, the player hears it is not saved, and the file (the
// next session) keeps the old balance and the item locked: nothing comes free.
TEST_F(WalletTest, APurchaseThatCannotBeSavedStandsForTheSessionOnly) {
  struct Case {
    const char* name;
    std::function<void()> buy;
    std::function<bool()> bought;
    // Slot 1 costs 1000 and vehicle 1 costs 5000, hence 1500 and 5500. Both cases end at 500, so
    // the loop can share its expectations.
    int32_t start;  // the balance before: the price plus 500
    const char* language;
    const char* message;
  };
  const Case cases[] = {
      {"level slot 1",
       [this] {
         qty->activateUnlockPanelLevel(1);
         qty->acceptButton();
       },
       [this] { return shown(1, true) && !shown(1, false) && (*SaveLoad::unlockedLevels)[1] == 1; },
       1500, "English",
       "Unlocked for this session, but it could not be saved: your cubes and unlocks are kept "
       "while the game stays open."},
      {"vehicle 1",
       [this] {
         VehicleSelect::n = 1;
         vehicle->setIniVehicles();
         qty->activateUnlockPanel();
         qty->acceptButton();
       },
       [this] { return vehicle->selectButton->activeSelf() && (*SaveLoad::unlockedShips)[1] == 1; },
       5500, "Spanish",
       "Desbloqueado para esta sesión, pero no se pudo guardar: tus cubos y desbloqueos se "
       "mantienen mientras el juego siga abierto."},
  };
  // File names are commonly limited to 255 bytes, so 250 is still valid while hardly anything can
  // be added to it.
  const std::string longName(250, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also forgets the storage, which is why the folder is set again below, before
    // anything is saved.
    resetGameState();
    language = c.language;
    SaveLoad::useStorage({.dataFolder = dir.path().string()});
    // Clears the link and its target left by the previous case, so that saved can write an
    // ordinary file again. In the first case there is nothing to remove, which is no error.
    std::filesystem::remove(dir.file("a0sd45.dat"));
    std::filesystem::remove(dir.file(longName));
    saved(c.start, std::vector<int32_t>{1, 0, 0, 0}, std::vector<int32_t>{1, 0, 0, 0, 0});
    // Taken right after a save that worked and before the purchase, so it is byte for byte what
    // the file must still hold at the end.
    const std::string before =
        GameSave(SaveLoad::overallCubesQ, SaveLoad::unlockedShips, SaveLoad::unlockedLevels)
            .serialize();
    std::filesystem::rename(dir.file("a0sd45.dat"), dir.file(longName));
    // The target is a bare name, which is resolved from the link's own folder, so reading the save
    // file still works.
    std::filesystem::create_symlink(longName, dir.file("a0sd45.dat"));
    qty->setIniPricesLevels();
    qty->updateQuantity();
    c.buy();
    EXPECT_TRUE(c.bought());
    // Compares the label with memory, whatever the amount; the next line then pins the amount
    // itself.
    EXPECT_EQ(balance->text, Quantity::paddedBalance(SaveLoad::overallCubesQ));
    EXPECT_EQ(SaveLoad::overallCubesQ, 500);
    EXPECT_EQ(qty->PanelText->text, c.message);
    EXPECT_EQ(controls(), "--O");
    // A refresh that read the file again would bring back the old balance, such as 1500 for the
    // level, beside an item that is already unlocked.
    qty->updateQuantity();  // any later refresh of the wallet
    EXPECT_EQ(balance->text, "000000500");
    // Opens the target by its long name, so the check does not depend on the link still being
    // there.
    std::ifstream in(dir.file(longName), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
}

TEST_F(WalletTest, PanelLayoutsAndCredits) {
  startMenu();
  for (engine::GameObject* o :
       {qty->FoldersMusic, qty->DefaultMusic, qty->PanelButtonExitEsquina}) {
    // Switched on first, so that finding them off later shows that opening the credits hid them.
    o->setActive(true);
  }
  qty->musicCredits = {"Torusonic synth - Neon Tide"};
  qty->showCredits();
  EXPECT_EQ(controls(), "--O");
  EXPECT_FALSE(qty->FoldersMusic->activeSelf());
  EXPECT_FALSE(qty->DefaultMusic->activeSelf());
  EXPECT_FALSE(qty->PanelButtonExitEsquina->activeSelf());
  // A reference to the label's string, not a copy: the checks after the switch to Spanish see the
  // new text through it.
  const std::string& text = qty->PanelText->text;
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(text.rfind("Credits:\n", 0), 0u);
  EXPECT_NE(text.find("\nMusic:\nTorusonic synth - Neon Tide"), std::string::npos);
  // The credits follow the language like every other message.
  language = "Spanish";
  qty->showCredits();
  EXPECT_EQ(text.rfind("Créditos:\n", 0), 0u);
  EXPECT_NE(text.find("\nMúsica:\nTorusonic synth - Neon Tide"), std::string::npos);
  // A heading left in English would mean that only part of the text follows the language.
  EXPECT_EQ(text.find("Music:"), std::string::npos);
  EXPECT_EQ(text.find("by the"), std::string::npos);
  qty->ShowMessageNoOk("Wait");
  EXPECT_EQ(controls(), "---");
  EXPECT_EQ(qty->PanelText->text, "Wait");
}

TEST_F(WalletTest, BalanceIsPaddedToNineDigits) {
  const struct {
    int balance;
    const char* text;
  } cases[] = {{0, "000000000"}, {1500, "000001500"}, {2147483647, "2147483647"}};
  // Nine digits are a minimum width and not a limit: the largest 32-bit balance has ten digits and
  // is shown whole.
  for (const auto& c : cases) {
    EXPECT_EQ(Quantity::paddedBalance(c.balance), c.text);
  }
}

}  // namespace
