/*
 * Checks how the garage keeps, shows and restores the glow of eight shared materials, two slots
 * for each of four vehicles: vehicle v owns slots 2v and 2v + 1. A slot's glow is in general its
 * colour times its intensity, alpha included. The values come from stored preferences, from the
 * materials or from what the running program remembers, and the tests tell these sources apart.
 * Calling menu() again stands for returning to the menu in the same run, while resetStatics()
 * together with fresh material colours stands for a new run.
 */
#include "progression/color_custom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/pref_store.h"
#include "engine/render/material.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/slider.h"
#include "progression/vehicle_select.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

constexpr const char* kTex = "_MKGlowTexColor";
constexpr const char* kGlow = "_MKGlowColor";

// Each slot's glow when the program starts: its own colour at the default intensity.
glm::vec4 programStartGlow(int slot) {
  // Slot 0 starts at (0.1, 0.5, 1, 1) x 2.3 = (0.23, 1.15, 2.3, 2.3). Red differs from slot to
  // slot, so a mix-up between slots shows.
  return glm::vec4(0.1f * static_cast<float>(slot + 1), 0.5f, 1.0f, 1.0f) * 2.3f;
}

void expectNear(const glm::vec4& a, const glm::vec4& b, float eps = 1e-5f) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a[i], b[i], eps) << "channel " << i;
  }
}

bool finite(const glm::vec4& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// The garage's colour customisation over eight shared materials, with its picker and sliders
// wired as the menu wires them. Each menu() is one main-menu start of the same program run.
class ColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int slot = 0; slot < 8; ++slot) {
      // Only the texture glow is set, so a later kGlow on a material can only come from the code
      // under test.
      auto m = std::make_shared<engine::Material>("glow");
      m->setColor(kTex, programStartGlow(slot));
      materials.push_back(m);
    }
  }

  ColorCustom& menu(int vehicleOnShow = 0) {
    // Set before the scene is built, so the component starts with the right vehicle on show.
    VehicleSelect::n = vehicleOnShow;
    auto& s = h.scene();
    s.beginBuild();
    auto& logic = s.createObject("Colours");
    colors = &logic.addComponent<ColorCustom>();
    colors->MaterialesNaves = materials;
    picker = &s.createObject("Picker").addComponent<engine::ColorPicker>();
    colors->picker = picker;
    for (int i = 0; i < 2; ++i) {
      auto& slider = s.createObject("Slider" + std::to_string(i)).addComponent<engine::Slider>();
      // The upper end matters: a stored intensity may lie beyond it.
      slider.maxValue = 5.0f;
      ColorCustom* c = colors;
      // The listener holds this menu's component rather than the fixture's pointer, which moves on
      // with the next menu(). The new value is not passed on, only the slider's index.
      slider.onValueChanged.addListener([c, i](float) { c->ValueChangeCheck(i); });
      colors->IntensitySlider[static_cast<size_t>(i)] = &slider;
    }
    s.endBuild();
    h.frames(1);
    return *colors;
  }
  glm::vec4 tex(int slot) const { return materials[static_cast<size_t>(slot)]->color(kTex); }
  float slider(int i) const { return colors->IntensitySlider[static_cast<size_t>(i)]->value(); }
  engine::PrefStore& prefs() { return h.engine().prefs(); }
  // Writes a complete set of good values under "Mat0" and "Mat0_I" up to "Mat7" and "Mat7_I".
  // Tests that want one odd value overwrite it afterwards.
  void storeAll(const glm::vec4& c, float intensity) {
    for (int slot = 0; slot < 8; ++slot) {
      prefs().setString("Mat" + std::to_string(slot), ColorCustom::ColorToString(c));
      prefs().setFloat("Mat" + std::to_string(slot) + "_I", intensity);
    }
  }

  HeadlessGame h;
  // Owned by the fixture and shared with each menu, so a glow set in one menu is still there in
  // the next.
  std::vector<std::shared_ptr<engine::Material>> materials;
  ColorCustom* colors = nullptr;
  engine::ColorPicker* picker = nullptr;
};

TEST_F(ColoursTest, AFreshInstallGlowsWithTheFirstRunColours) {
  menu();
  // Alpha is 2.0 here although slider 0 and Intensidad[0] read 2.3: on a first run slot 0's glow
  // is not its colour times the intensity shown.
  expectNear(tex(0), {0.0f, 1.3630954f, 1.8679456f, 2.0f});
  expectNear(materials[0]->color(kGlow), {0.0f, 1.3630954f, 1.8679456f, 2.0f});
  expectNear(tex(1), ColorCustom::kFirstRunColor * 1.3f);
  EXPECT_FLOAT_EQ(slider(0), 2.3f);
  EXPECT_FLOAT_EQ(slider(1), 1.3f);
  EXPECT_FLOAT_EQ(colors->Intensidad[0], 2.3f);
  EXPECT_FLOAT_EQ(colors->Intensidad[1], 1.3f);
  for (int slot = 2; slot < 8; ++slot) {
    EXPECT_FLOAT_EQ(colors->Intensidad[static_cast<size_t>(slot)], 2.3f);
    expectNear(tex(slot), programStartGlow(slot));  // the others keep their own colours
    // With nothing stored, the colour is the material's glow divided by the default intensity of
    // 2.3.
    expectNear(colors->currentColor[static_cast<size_t>(slot)], programStartGlow(slot) / 2.3f);
  }
}

// Each vehicle is shown, recoloured and given a new intensity, so both ways of writing a glow are
// tried on all of them.
TEST_F(ColoursTest, OnlyTheFirstVehiclesFirstGlowGetsTheSecondGlowColour) {
  storeAll({0.2f, 0.4f, 0.6f, 1.0f}, 2.0f);
  for (int v = 0; v < 4; ++v) {
    menu(v);
    picker->setColor({1.0f, 0.0f, 0.1f * static_cast<float>(v), 1.0f});
    colors->IntensitySlider[1]->setValue(3.0f + static_cast<float>(v) * 0.1f);
  }
  EXPECT_TRUE(materials[0]->hasColor(kGlow));
  for (int slot = 1; slot < 8; ++slot) {
    EXPECT_FALSE(materials[static_cast<size_t>(slot)]->hasColor(kGlow)) << slot;
  }
}

TEST_F(ColoursTest, PickingAColourChangesBothSlotsOfTheVehicleOnShow) {
  storeAll({0.2f, 0.4f, 0.6f, 1.0f}, 2.0f);
  // Gives the second slot another intensity, so the test can tell that one picked colour is scaled
  // separately for each slot.
  prefs().setFloat("Mat5_I", 3.0f);
  menu(2);
  const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
  picker->setColor(red);
  // Vehicle 2 owns slots 4 and 5. Red comes out as (2, 0, 0, 2) on the first and (3, 0, 0, 3) on
  // the second.
  expectNear(colors->currentColor[4], red);
  expectNear(colors->currentColor[5], red);
  expectNear(tex(4), red * 2.0f);
  expectNear(tex(5), red * 3.0f);
  for (int slot : {0, 1, 2, 3, 6, 7}) {
    expectNear(tex(slot), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f) * 2.0f);
  }
  // Slider 1 drives the second slot only.
  colors->IntensitySlider[1]->setValue(4.0f);
  EXPECT_FLOAT_EQ(colors->Intensidad[5], 4.0f);
  expectNear(tex(5), red * 4.0f);
  expectNear(tex(4), red * 2.0f);
}

TEST_F(ColoursTest, PagingShowsEachVehiclesValuesAndHidesAMissingSecondSlider) {
  storeAll({0.2f, 0.4f, 0.6f, 1.0f}, 2.0f);
  prefs().setFloat("Mat4_I", 1.5f);
  prefs().setFloat("Mat5_I", 4.5f);
  // Slot 7 is the second slot of vehicle 3. It is emptied before menu(), so the component has to
  // cope with a null material from its start.
  materials[7] = nullptr;  // vehicle 3 has one glowing material
  menu(0);
  // The argument chooses the vehicle to show; VehicleSelect::n stays at 0 throughout this test.
  colors->setColorAndIntensityDefault(2);
  EXPECT_FLOAT_EQ(slider(0), 1.5f);
  EXPECT_FLOAT_EQ(slider(1), 4.5f);
  colors->setColorAndIntensityDefault(3);
  EXPECT_FALSE(colors->IntensitySlider[1]->gameObject().activeSelf());
  EXPECT_TRUE(colors->IntensitySlider[0]->gameObject().activeSelf());
  colors->setColorAndIntensityDefault(1);
  // Hiding must not stick: the slider comes back for a vehicle that has both slots.
  EXPECT_TRUE(colors->IntensitySlider[1]->gameObject().activeSelf());
}

TEST_F(ColoursTest, StoredColoursComeBackAfterARestartAndTheSessionsColoursAfterThat) {
  // Mat0 is stored without an intensity, so slot 0 is expected to use the default 2.3 below.
  prefs().setString("Mat0", "RGBA(0.000, 0.682, 0.934, 1.000)");
  prefs().setString("Mat1", "RGBA(0.000, 0.682, 0.934, 1.000)");
  prefs().setFloat("Mat1_I", 1.3f);
  prefs().setString("Mat6", "RGBA(1.000, 0.500, 0.000, 1.000)");
  prefs().setFloat("Mat6_I", 3.0f);
  menu(0);  // a new program run: the materials hold their program-start values
  expectNear(colors->currentColor[6], {1.0f, 0.5f, 0.0f, 1.0f});
  expectNear(tex(6), {3.0f, 1.5f, 0.0f, 3.0f});  // not on show, restored all the same
  // The stored text has three decimals, so a channel can be off by 0.0005, or about 0.0012 once
  // multiplied by 2.3. The default tolerance would be too tight.
  expectNear(tex(0), ColorCustom::kFirstRunColor * 2.3f, 2e-3f);

  // Picked but never stored: the next menu of the same run shows the picked colour.
  const glm::vec4 picked{0.3f, 0.9f, 0.2f, 1.0f};
  picker->setColor(picked);
  // The preferences still hold the old Mat0 text, so this menu would lose the pick if it took the
  // stored value again.
  menu(0);
  expectNear(colors->currentColor[0], picked);
  expectNear(colors->currentColor[1], picked);
  expectNear(colors->currentColor[6], {1.0f, 0.5f, 0.0f, 1.0f});
  expectNear(tex(0), picked * 2.3f);
}

// One bad value for vehicle 0 makes all stored colours count as unsaved, even the good ones of
// other vehicles. Usable intensities of slots 0 and 1 are still honoured.
TEST_F(ColoursTest, UnusableStoredValuesFallBackToTheFirstRunColours) {
  const struct {
    const char* what;
    std::function<void(engine::PrefStore&)> spoil;
    float slider1;  // Mat1_I still counts when it is usable
  } cases[] = {
      {"colour not of the form", [](engine::PrefStore& p) { p.setString("Mat0", "blue"); }, 2.0f},
      {"three channels", [](engine::PrefStore& p) { p.setString("Mat1", "RGBA(1, 0, 0)"); }, 2.0f},
      {"not finite", [](engine::PrefStore& p) { p.setString("Mat0", "RGBA(nan, 0, 0, 1)"); }, 2.0f},
      {"colour as a number", [](engine::PrefStore& p) { p.setInt("Mat1", 3); }, 2.0f},
      {"intensity as text", [](engine::PrefStore& p) { p.setString("Mat1_I", "bright"); }, 1.3f},
      {"intensity as int", [](engine::PrefStore& p) { p.setInt("Mat1_I", 2); }, 1.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The remembered colours outlive a menu, and the materials keep their last glow. Both are
    // reset, or a case would see the results of the one before.
    ColorCustom::resetStatics();  // a new program run each time
    for (int slot = 0; slot < 8; ++slot) {
      materials[static_cast<size_t>(slot)]->setColor(kTex, programStartGlow(slot));
    }
    storeAll({0.2f, 0.4f, 0.6f, 1.0f}, 2.0f);
    // Runs after storeAll(), so exactly one key is bad in each case.
    c.spoil(prefs());
    // Makes sure the message found below comes from this case's menu.
    h.clearLog();
    menu(0);
    EXPECT_TRUE(h.logContains("Mat")) << "the bad key is named in the log";
    // Treated as never saved: vehicle 0 has the first-run colour, the others their own.
    expectNear(colors->currentColor[0], ColorCustom::kFirstRunColor);
    expectNear(tex(0), ColorCustom::kFirstRunColor * 2.0f);
    EXPECT_FLOAT_EQ(slider(1), c.slider1);
    // Slot 6 had a good stored colour, yet it keeps its start glow: neither that colour nor its
    // stored intensity of 2 is applied.
    expectNear(tex(6), programStartGlow(6));
    for (int slot = 0; slot < 8; ++slot) {
      EXPECT_TRUE(finite(tex(slot))) << slot;
    }
    // Bad preferences are dealt with and logged, not counted as an engine failure.
    EXPECT_EQ(h.engine().failureCount(), 0);
  }
}

// Intensity 0 makes the glow black, so getting the colour back by dividing would give 0 / 0, which
// is NaN.
TEST_F(ColoursTest, AZeroIntensityNeverTurnsIntoNaN) {
  storeAll({0.2f, 0.4f, 0.6f, 1.0f}, 0.0f);
  menu(1);
  menu(1);  // the second menu of the run reads the (black) materials back
  for (int slot = 0; slot < 8; ++slot) {
    EXPECT_TRUE(finite(tex(slot))) << slot;
    EXPECT_TRUE(finite(colors->currentColor[static_cast<size_t>(slot)])) << slot;
  }
  // The colour is still there: turning the intensity up shows it again.
  colors->IntensitySlider[0]->setValue(2.0f);
  // Vehicle 1's first slot is slot 2. A glow of (0.4, 0.8, 1.2, 2) shows that the colour was kept
  // apart from the black material.
  expectNear(tex(2), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f) * 2.0f, 1e-3f);
}

// Showing a vehicle sets the picker and sliders, whose change events write to the slots. This test
// makes sure that merely showing values does not write them back.
TEST_F(ColoursTest, ShowingAVehicleLeavesEverySlotAsItWas) {
  const struct {
    const char* what;
    std::function<void()> store;  // what a past session left, if anything
    float slot1Intensity;
  } cases[] = {
      {"fresh install", [] {}, 1.3f},
      {"stored colours, one intensity past the slider's end",
       [this] {
         storeAll({0.2f, 0.4f, 0.6f, 1.0f}, 2.0f);
         // Slot 1 differs from slot 0, so a picker that wrote its shown colour to both slots would
         // be noticed.
         prefs().setString("Mat1", "RGBA(0.900, 0.100, 0.300, 1.000)");
         // The slider ends at 5, so writing its position back would turn 7 into 5.
         prefs().setFloat("Mat1_I", 7.0f);
       },
       7.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ColorCustom::resetStatics();
    for (int slot = 0; slot < 8; ++slot) {
      materials[static_cast<size_t>(slot)]->setColor(kTex, programStartGlow(slot));
    }
    c.store();
    menu(0);
    EXPECT_FLOAT_EQ(colors->Intensidad[1], c.slot1Intensity);
    // Copies, not references, so they keep the values from before the paging.
    const std::vector<glm::vec4> colours = colors->currentColor;
    const std::vector<float> intensities = colors->Intensidad;
    std::vector<glm::vec4> glows;
    for (int slot = 0; slot < 8; ++slot) {
      glows.push_back(tex(slot));
    }
    // Paging through every vehicle and back, as the garage's arrows and Back do.
    for (int v : {1, 2, 3, 0, 3, 0}) {
      VehicleSelect::n = v;
      colors->setColorAndIntensityDefault(v);
    }
    for (int slot = 0; slot < 8; ++slot) {
      const size_t i = static_cast<size_t>(slot);
      expectNear(colors->currentColor[i], colours[i]);
      EXPECT_FLOAT_EQ(colors->Intensidad[i], intensities[i]) << slot;
      expectNear(tex(slot), glows[i]);
    }
    // The picker shows the vehicle on show; the player's own pick still takes.
    expectNear(picker->color(), colours[1]);
    // Ensures that silencing the events while showing a vehicle does not also silence a real pick,
    // which still reaches both slots.
    picker->setColor({1.0f, 0.0f, 0.0f, 1.0f});
    expectNear(colors->currentColor[0], {1.0f, 0.0f, 0.0f, 1.0f});
    expectNear(colors->currentColor[1], {1.0f, 0.0f, 0.0f, 1.0f});
  }
}

}  // namespace
