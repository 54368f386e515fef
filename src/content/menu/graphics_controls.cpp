/*
 * Builds the graphics rows of the settings and connects them with SettingsManager in both
 * directions. Each control's change event calls a method of the manager, and the manager is given
 * pointers to the finished controls so that it can set them. The listeners keep a plain pointer to
 * the manager, so it must outlive the controls.
 */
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

// Eight rows (the graphics and the two volumes) fill the settings' 400 units high column.
constexpr float kRowHeight = 44.0f;
// Eight rows of 44 and the seven gaps of 6 between them take 394 units of the 400.
constexpr float kRowGap = 6.0f;

UiPlace row(int index, float x0 = 0.0f, float x1 = 1.0f) { return settingsRow(index, x0, x1); }

}  // namespace

// The width comes from the anchors, which follow the parent's edges at x0 and x1, so the size adds
// 0 to it. Rows step down by 44 + 6 = 50, which puts the top of row 3 at -150.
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
  // The listener copies the pointer s, a local that is gone once this function returns.
  c.post->onValueChanged.addListener([s](bool on) { s->ToggleValueChanged(on); });
  c.glow = &t.toggle(ui, parent, "GlowToggle", "Brillo rápido", "Fast glow", row(1), false, nullptr,
                     engine::ToggleLook::Switch);
  c.glow->onValueChanged.addListener([s](bool on) { s->ToggleFasterGlow(on); });
  c.mobileBloom = &t.toggle(ui, parent, "MobileBloomToggle", "Resplandor ligero", "Light bloom",
                            row(2), false, nullptr, engine::ToggleLook::Switch);
  c.mobileBloom->onValueChanged.addListener([s](bool on) { s->ToggleMobileBloom(on); });

  t.label(ui, parent, "QualityLabel", "Calidad del resplandor", "Bloom quality",
          row(3, 0.0f, 0.46f), 24, engine::TextAnchor::MiddleLeft);
  // The label ends at 0.46 and the slider starts at 0.48, leaving a gap of 2% of the width.
  c.quality = &ui.slider(parent, "QualitySlider", row(3, 0.48f, 1.0f), 0.0f, 1.0f, 1.0f);
  c.quality->onValueChanged.addListener([s](float v) { s->ChangeBloomAtRuntime(v); });

  c.reduceFlashing =
      &t.toggle(ui, parent, "ReduceFlashingToggle", "Reducir destellos", "Reduce flashing", row(4),
                false, nullptr, engine::ToggleLook::Switch);
  c.reduceFlashing->onValueChanged.addListener([s](bool on) { s->ToggleReduceFlashing(on); });

  // Built with the sharp picture on (the default), so the group has its one choice on before the
  // settings start shows the stored one.
  engine::ToggleGroup& priority = ui.toggleGroup(ui.node(parent, "PictureChoice", row(5)));
  c.sharpPicture = &t.toggle(ui, parent, "SharpPictureToggle", "Imagen nítida", "Sharp picture",
                             row(5, 0.0f, 0.5f), true, &priority);
  // Switching to the other choice also turns this toggle off. Only the toggle that goes on acts,
  // so a choice is not overwritten by the one being left.
  c.sharpPicture->onValueChanged.addListener([s](bool on) {
    if (on) {
      s->ChooseSharpPicture(true);
    }
  });
  c.smoothMotion = &t.toggle(ui, parent, "SmoothMotionToggle", "Movimiento fluido", "Smooth motion",
                             row(5, 0.5f, 1.0f), false, &priority);
  c.smoothMotion->onValueChanged.addListener([s](bool on) {
    if (on) {
      s->ChooseSharpPicture(false);
    }
  });

  settings.postProcesingToggle = c.post;
  // Easily swapped: fastPPToggle is the glow, and fastPPToggle2 is the light bloom.
  settings.fastPPToggle = c.glow;
  settings.fastPPToggle2 = c.mobileBloom;
  settings.sliderQuality = c.quality;
  settings.reduceFlashingToggle = c.reduceFlashing;
  settings.sharpPictureToggle = c.sharpPicture;
  settings.smoothMotionToggle = c.smoothMotion;
  return c;
}

}  // namespace content
