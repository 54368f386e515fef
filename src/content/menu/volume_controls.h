#pragma once

class LocalizedTexts;
class VolumeSettings;

namespace engine {
class GameObject;
class Slider;
class UiBuilder;
}  // namespace engine

namespace content {

// The settings screen's volume sliders, as built.
struct VolumeControls {
  engine::Slider* music = nullptr;    // "MusicVolume", 0..1
  engine::Slider* effects = nullptr;  // "EffectsVolume", 0..1
};

// Builds the two captioned sliders as rows firstRow and firstRow + 1 of the settings' left
// column (parent), captions in the current language (following localized when given), and
// hands them to volume, whose start then shows the stored volumes.
VolumeControls buildVolumeControls(engine::UiBuilder& ui, engine::GameObject& parent,
                                   VolumeSettings& volume, int firstRow,
                                   LocalizedTexts* localized = nullptr);

}  // namespace content
