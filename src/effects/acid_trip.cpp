/*
 * Draws the camera image through a distortion shader driven by a running timer. render() writes
 * the settings into the material, then CheckResources() decides whether the effect or a plain copy
 * reaches the destination. The gentle flag, read in awake(), scales settings down as they are
 * written and leaves the public fields as they were set.
 */
#include "effects/acid_trip.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "progression/pref_keys.h"

namespace {
// How much of the distortion and of the saturation swing a gentle trip keeps.
constexpr float kGentleDistortion = 0.35f;
constexpr float kGentleSaturation = 0.25f;
constexpr float kGentleSpeed = 0.5f;
}  // namespace

void AcidTrip::awake() { gentle = PrefKeys::readFlag(scene().prefs(), PrefKeys::kReduceFlashing); }

bool AcidTrip::CheckResources(const engine::RenderTargets& targets) {
  if (!currentMaterial || currentMaterial->shader() != currentShader) {
    currentMaterial = std::make_shared<engine::Material>(currentShader);
  }
  if (!targets.shaderSupported(currentShader)) {
    scene().engine().log().warning("AcidTrip: the shader " + currentShader +
                                   " does not run on this machine; the effect is switched off");
    setEnabled(false);
    return false;
  }
  return true;
}

void AcidTrip::render(const engine::RenderTexture& source, const engine::RenderTexture& destination,
                      engine::RenderTargets& targets) {
  timer += scene().time().deltaTime;
  if (!currentMaterial) {
    currentMaterial = std::make_shared<engine::Material>(currentShader);
  }
  engine::Material& m = *currentMaterial;
  m.setFloat("timer", timer);
  m.setFloat("speed", gentle ? kGentleSpeed : 1.0f);
  m.setFloat("distortion", 0.25f);
  m.setFloat("amplitude", 70.0f);
  m.setFloat("satbase", SaturationBase);
  m.setFloat("satSpeed", SaturationSpeed);
  // With the default fields, gentle mode turns a swing of 0.3 into 0.075, and the distortion below
  // from 0.25 into 0.0875.
  m.setFloat("satAmp", gentle ? SaturationAmplitude * kGentleSaturation : SaturationAmplitude);
  m.setFloat("strength", Wavelength);
  // The second write is the one the shader sees.
  m.setFloat("distortion", gentle ? DistortionStrength * kGentleDistortion : DistortionStrength);
  m.setInt("sparkling", Sparkling && !gentle ? 1 : 0);
  if (CheckResources(targets)) {
    targets.blit(source, destination, currentMaterial.get());
  } else {
    // The effect has just switched itself off, but this frame still needs an image in the
    // destination.
    targets.blit(source, destination, nullptr);
  }
}
