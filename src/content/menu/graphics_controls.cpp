#include "content/menu/graphics_controls.h"

#include "content/menu/menu_texts.h"
#include "engine/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

namespace content {
namespace {

using engine::UiPlace;

constexpr float kRowHeight = 46.0f;
constexpr float kRowGap = 10.0f;

UiPlace row(int index, float x0 = 0.0f, float x1 = 1.0f) { return settingsRow(index, x0, x1); }

}  // namespace

UiPlace settingsRow(int index, float x0, float x1) {
  UiPlace p;
  p.anchorMin = {x0, 1.0f};
  p.anchorMax = {x1, 1.0f};
  p.pivot = {0.5f, 1.0f};
  p.position = {0.0f, -static_cast<float>(index) * (kRowHeight + kRowGap)};
  p.size = {0.0f, kRowHeight};
  return p;
}

GraphicsControls buildGraphicsControls(engine::UiBuilder& ui, engine::GameObject& parent,
                                       SettingsManager& settings, LocalizedTexts* localized) {
  const MenuTexts t = MenuTexts::current(localized);
  GraphicsControls c;
  SettingsManager* s = &settings;

  // Shown as off until the settings start and set the stored values.
  c.post = &t.toggle(ui, parent, "PostToggle", "Postprocesado completo", "Full post-processing",
                     row(0), false, nullptr, engine::ToggleLook::Switch);
  c.post->onValueChanged.addListener([s](bool on) { s->ToggleValueChanged(on); });
  c.glow = &t.toggle(ui, parent, "GlowToggle", "Brillo rápido", "Fast glow", row(1), false, nullptr,
                     engine::ToggleLook::Switch);
  c.glow->onValueChanged.addListener([s](bool on) { s->ToggleFasterGlow(on); });
  c.mobileBloom = &t.toggle(ui, parent, "MobileBloomToggle", "Resplandor ligero", "Light bloom",
                            row(2), false, nullptr, engine::ToggleLook::Switch);
  c.mobileBloom->onValueChanged.addListener([s](bool on) { s->ToggleMobileBloom(on); });

  t.label(ui, parent, "QualityLabel", "Calidad del resplandor", "Bloom quality",
          row(3, 0.0f, 0.46f), 24, engine::TextAnchor::MiddleLeft);
  c.quality = &ui.slider(parent, "QualitySlider", row(3, 0.48f, 1.0f), 0.0f, 1.0f, 1.0f);
  c.quality->onValueChanged.addListener([s](float v) { s->ChangeBloomAtRuntime(v); });

  c.reduceFlashing =
      &t.toggle(ui, parent, "ReduceFlashingToggle", "Reducir destellos", "Reduce flashing", row(4),
                false, nullptr, engine::ToggleLook::Switch);
  c.reduceFlashing->onValueChanged.addListener([s](bool on) { s->ToggleReduceFlashing(on); });

  settings.postProcesingToggle = c.post;
  settings.fastPPToggle = c.glow;
  settings.fastPPToggle2 = c.mobileBloom;
  settings.sliderQuality = c.quality;
  settings.reduceFlashingToggle = c.reduceFlashing;
  return c;
}

}  // namespace content
