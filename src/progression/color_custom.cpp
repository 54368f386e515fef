#include "progression/color_custom.h"

#include <cmath>

#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/pref_store.h"
#include "engine/render/material.h"
#include "engine/scene.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/slider.h"
#include "progression/color_text.h"
#include "progression/game_state.h"
#include "progression/pref_keys.h"
#include "progression/vehicle_select.h"

bool& ColorCustom::colorsRestored = gameState().colours.colorsRestored;

namespace {

using engine::finite;

constexpr const char* kGlowTex = "_MKGlowTexColor";
constexpr const char* kGlow = "_MKGlowColor";

// Showing a value is not the player's change: the widgets' handlers would write it back into
// the slots (clamped, or the second slot's colour into the first).
void showOnSlider(engine::Slider* s, float v) {
  if (s != nullptr) {
    s->setValueWithoutNotify(v);
  }
}

}  // namespace

std::optional<glm::vec4> ColorCustom::StringToColor(const std::string& str_color) {
  return ColorText::parse(str_color);
}

std::string ColorCustom::ColorToString(const glm::vec4& c) { return ColorText::format(c); }

void ColorCustom::resetStatics() { gameState().colours = GameState::Colours{}; }

// The value arrays are empty by default and get their size in start(), so all three sizes are
// checked, not just the materials'.
bool ColorCustom::hasSlot(int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < MaterialesNaves.size() &&
         static_cast<size_t>(slot) < Intensidad.size() &&
         static_cast<size_t>(slot) < currentColor.size();
}

// Null covers both a slot out of range and a vehicle without that glow. A non-null result also
// means the slot is a valid index into Intensidad and currentColor.
engine::Material* ColorCustom::material(int slot) const {
  return hasSlot(slot) ? MaterialesNaves[static_cast<size_t>(slot)].get() : nullptr;
}

// A stored value that cannot be used counts as absent (logged once here), so the first-run
// defaults and the materials' own colours stand in for it.
std::optional<float> ColorCustom::storedIntensity(int slot) const {
  const std::string key = PrefKeys::matIntensityKey(slot);
  const auto& prefs = scene().prefs();
  if (!prefs.hasKey(key)) {
    return std::nullopt;
  }
  const float v = PrefKeys::storedFloat(prefs, key).value_or(NAN);
  if (!std::isfinite(v)) {
    scene().log().warning("\"" + key + "\" is not a finite number; using the default intensity");
    return std::nullopt;
  }
  return v;
}

std::optional<glm::vec4> ColorCustom::storedColor(int slot) const {
  const std::string key = PrefKeys::matKey(slot);
  const auto& prefs = scene().prefs();
  if (!prefs.hasKey(key)) {
    return std::nullopt;
  }
  std::optional<glm::vec4> c;
  if (const std::optional<std::string> text = PrefKeys::storedText(prefs, key)) {
    c = StringToColor(*text);
  }
  if (!c) {
    scene().log().warning("\"" + key +
                          "\" is not a colour of the form RGBA(r, g, b, a); using the default");
  }
  return c;
}

void ColorCustom::start() {
  const size_t slots = MaterialesNaves.size();
  currentColor.assign(slots, glm::vec4(0.0f));
  Intensidad.assign(slots, kDefaultIntensity);

  std::vector<std::optional<float>> intensities(slots);
  std::vector<std::optional<glm::vec4>> colors(slots);
  for (size_t i = 0; i < slots; ++i) {
    intensities[i] = storedIntensity(static_cast<int>(i));
    colors[i] = storedColor(static_cast<int>(i));
  }

  // Never saved: vehicle 0 starts with the first-run glow.
  const bool firstRun = slots < 2 || !intensities[1] || !colors[1] || !colors[0];
  if (firstRun && slots >= 2) {
    Intensidad[1] = kFirstRunIntensity1;
    currentColor[0] = kFirstRunColor;
    currentColor[1] = kFirstRunColor;
    if (engine::Material* m = material(0)) {
      m->setColor(kGlowTex, kFirstRunColor * 2.0f);
    }
    if (engine::Material* m = material(1)) {
      m->setColor(kGlowTex, kFirstRunColor * kFirstRunIntensity1);
    }
  }

  // The stored colours survive a restart of the program: the first menu of a run takes them
  // (unless they count as never saved). Later menus of the same run read the materials back,
  // which carry the same colours unrounded.
  const bool takeStored = !colorsRestored && !firstRun;
  for (size_t i = 0; i < slots; ++i) {
    const int slot = static_cast<int>(i);
    if (intensities[i]) {
      Intensidad[i] = *intensities[i];
    }
    engine::Material* m = material(slot);
    bool fromMaterial = false;
    if (!(takeStored && colors[i]) && m != nullptr && Intensidad[i] != 0.0f) {
      const glm::vec4 base = m->color(kGlowTex, glm::vec4(0.0f)) / Intensidad[i];
      if (finite(base)) {
        currentColor[i] = base;
        fromMaterial = true;
      }
    }
    // An intensity of 0 leaves no base colour in the material: the stored one stands in.
    if (!fromMaterial && colors[i]) {
      currentColor[i] = *colors[i];
    }
  }
  if (takeStored) {
    // Every vehicle's materials take the restored colours now, not only the one on show, so
    // paging in the garage and a run with any vehicle show them.
    for (size_t i = 0; i < slots; ++i) {
      writeGlow(static_cast<int>(i));
    }
    colorsRestored = true;
  }

  const int v = VehicleSelect::n;
  if (picker != nullptr) {
    if (hasSlot(2 * v)) {
      picker->setColorWithoutNotify(currentColor[static_cast<size_t>(2 * v)]);
    }
    picker->onValueChanged.addListener([this](const glm::vec4& c) { pickerChanged(c); });
  }
  if (hasSlot(2 * v)) {
    showOnSlider(IntensitySlider[0], Intensidad[static_cast<size_t>(2 * v)]);
  }
  if (hasSlot(2 * v + 1)) {
    showOnSlider(IntensitySlider[1], Intensidad[static_cast<size_t>(2 * v + 1)]);
  }
  SetColorsMaterial();
}

void ColorCustom::writeGlow(int slot) {
  engine::Material* m = material(slot);
  // Must come before the indexing below, which relies on the slot being valid.
  if (m == nullptr) {
    return;
  }
  const glm::vec4 glow =
      currentColor[static_cast<size_t>(slot)] * Intensidad[static_cast<size_t>(slot)];
  // Finite factors can still overflow when multiplied; the material then keeps its last glow.
  if (!finite(glow)) {
    scene().log().warning("glow of material slot " + std::to_string(slot) +
                          " is not finite; left unchanged");
    return;
  }
  // Alpha is scaled as well: 1 at intensity 2.3 is stored as 2.3. The read-back in start() divides
  // all four channels, so this cancels out.
  m->setColor(kGlowTex, glow);
  // Only the first vehicle's first glow carries the second glow colour.
  if (slot == 0) {
    m->setColor(kGlow, glow);
  }
}

void ColorCustom::SetColorsMaterial() {
  const int v = VehicleSelect::n;
  writeGlow(2 * v);
  writeGlow(2 * v + 1);
}

void ColorCustom::setColorAndIntensityDefault(int n) {
  if (material(2 * n) != nullptr) {
    showOnSlider(IntensitySlider[0], Intensidad[static_cast<size_t>(2 * n)]);
    if (picker != nullptr) {
      picker->setColorWithoutNotify(currentColor[static_cast<size_t>(2 * n)]);
    }
  }
  const bool second = material(2 * n + 1) != nullptr;
  if (IntensitySlider[1] != nullptr) {
    IntensitySlider[1]->gameObject().setActive(second);
  }
  if (second) {
    showOnSlider(IntensitySlider[1], Intensidad[static_cast<size_t>(2 * n + 1)]);
    if (picker != nullptr) {
      picker->setColorWithoutNotify(currentColor[static_cast<size_t>(2 * n + 1)]);
    }
  }
}

void ColorCustom::ValueChangeCheck(int i) {
  const int slot = 2 * VehicleSelect::n + i;
  // The range of i is tested before it indexes the slider array. Vehicle 1 with slider 1 gives
  // slot 3.
  if (i < 0 || i > 1 || IntensitySlider[static_cast<size_t>(i)] == nullptr || !hasSlot(slot)) {
    return;
  }
  const float value = IntensitySlider[static_cast<size_t>(i)]->value();
  if (!std::isfinite(value)) {
    return;
  }
  Intensidad[static_cast<size_t>(slot)] = value;
  SetColorsMaterial();
}

void ColorCustom::pickerChanged(const glm::vec4& c) {
  if (!finite(c)) {
    return;
  }
  const int v = VehicleSelect::n;
  // One picker serves both glows, so a pick replaces two different base colours with one, while
  // the intensities stay separate. hasSlot() is enough here: a slot with an empty material still
  // records the colour.
  for (int slot : {2 * v, 2 * v + 1}) {
    if (hasSlot(slot)) {
      currentColor[static_cast<size_t>(slot)] = c;
    }
  }
  SetColorsMaterial();
}
