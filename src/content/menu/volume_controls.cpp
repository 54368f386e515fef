/*
 * Adds the music and effects sliders to the settings column and links them with VolumeSettings in
 * both directions: a moved slider calls the matching Change method, and the settings object is
 * given pointers to both sliders.
 */
#include "content/menu/volume_controls.h"

#include "content/menu/graphics_controls.h"
#include "content/menu/menu_texts.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "menu/settings_volume.h"

namespace content {

VolumeControls buildVolumeControls(engine::UiBuilder& ui, engine::GameObject& parent,
                                   VolumeSettings& volume, int firstRow,
                                   LocalizedTexts* localized) {
  const MenuTexts t = MenuTexts::current(localized);
  // The listeners keep a copy of this pointer, so volume has to outlive any change of the sliders.
  VolumeSettings* v = &volume;
  VolumeControls c;
  t.label(ui, parent, "MusicVolumeLabel", "Música", "Music", settingsRow(firstRow, 0.0f, 0.46f), 24,
          engine::TextAnchor::MiddleLeft);
  // The caption ends at 0.46 of the row and the slider starts at 0.48, which keeps a small gap
  // between them.
  c.music = &ui.slider(parent, "MusicVolume", settingsRow(firstRow, 0.48f, 1.0f), 0.0f, 1.0f, 1.0f);
  c.music->onValueChanged.addListener([v](float value) { v->ChangeMusicVolume(value); });
  t.label(ui, parent, "EffectsVolumeLabel", "Efectos", "Effects",
          settingsRow(firstRow + 1, 0.0f, 0.46f), 24, engine::TextAnchor::MiddleLeft);
  c.effects =
      &ui.slider(parent, "EffectsVolume", settingsRow(firstRow + 1, 0.48f, 1.0f), 0.0f, 1.0f, 1.0f);
  c.effects->onValueChanged.addListener([v](float value) { v->ChangeEffectsVolume(value); });
  volume.MusicVolume = c.music;
  volume.EffectsVolume = c.effects;
  return c;
}

}  // namespace content
