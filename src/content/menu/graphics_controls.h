#pragma once

#include "engine/ui/ui_builder.h"

class LocalizedTexts;
class SettingsManager;

namespace engine {
class GameObject;
class Slider;
class Toggle;
class UiBuilder;
}  // namespace engine

namespace content {

// The settings screen's graphics controls, as built.
struct GraphicsControls {
  engine::Toggle* post = nullptr;            // "PostToggle": full post-processing
  engine::Toggle* glow = nullptr;            // "GlowToggle": the light glow
  engine::Toggle* mobileBloom = nullptr;     // "MobileBloomToggle": the cheap bloom
  engine::Slider* quality = nullptr;         // "QualitySlider": bloom quality, 0..1
  engine::Toggle* reduceFlashing = nullptr;  // "ReduceFlashingToggle"
  // What gives first on a slow machine, one of the two on: "SharpPictureToggle" (the frame
  // rate) or "SmoothMotionToggle" (the picture's size).
  engine::Toggle* sharpPicture = nullptr;
  engine::Toggle* smoothMotion = nullptr;
};

// Row index of the settings' left column from the top, spanning the parent's width from
// fraction x0 to x1 (rows 0 to 5 are the graphics controls).
engine::UiPlace settingsRow(int index, float x0 = 0.0f, float x1 = 1.0f);

// Builds the controls in a column filling parent (about 560 x 330 reference units), captions in
// the current language (following its changes through localized when given), and hands them to
// settings, whose start then shows the stored choices. Call inside the menu's build, before the
// settings start.
GraphicsControls buildGraphicsControls(engine::UiBuilder& ui, engine::GameObject& parent,
                                       SettingsManager& settings,
                                       LocalizedTexts* localized = nullptr);

}  // namespace content
