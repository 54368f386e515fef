#pragma once

#include <memory>
#include <string>

#include "engine/render/image_effect.h"
#include "engine/render/material.h"

// The crazy trip's full-screen distortion: the image waves in time, its saturation pulses and it
// may sparkle. Switched on and off by the vehicle's collision component.
class AcidTrip : public engine::ImageEffect {
 public:
  static constexpr const char* kShader = "AcidTrip/AcidTrip";

  float timer = 0.0f;  // seconds this effect has rendered; kept across enable / disable
  float Wavelength = 1.0f;
  float DistortionStrength = 0.25f;
  bool Sparkling = false;
  float SaturationBase = 1.0f;
  float SaturationSpeed = 1.0f;
  float SaturationAmplitude = 0.3f;
  std::string currentShader = kShader;
  std::shared_ptr<engine::Material> currentMaterial;  // built on first use, reused afterwards
  // Softer waves, a slow small saturation swing and no sparkle, for players sensitive to
  // flashing light (read from "ReduceFlashing" on creation).
  bool gentle = false;

  void awake() override;

  // True when the shader runs on this machine; otherwise logs it once and switches off.
  bool CheckResources(const engine::RenderTargets& targets);

  void render(const engine::RenderTexture& source, const engine::RenderTexture& destination,
              engine::RenderTargets& targets) override;
};
