#include "effects/acid_trip.h"

#include "engine/engine.h"
#include "engine/scene.h"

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
  m.setFloat("speed", 1.0f);
  m.setFloat("distortion", 0.25f);
  m.setFloat("amplitude", 70.0f);
  m.setFloat("satbase", SaturationBase);
  m.setFloat("satSpeed", SaturationSpeed);
  m.setFloat("satAmp", SaturationAmplitude);
  m.setFloat("strength", Wavelength);
  // The second write is the one the shader sees.
  m.setFloat("distortion", DistortionStrength);
  m.setInt("sparkling", Sparkling ? 1 : 0);
  if (CheckResources(targets)) {
    targets.blit(source, destination, currentMaterial.get());
  } else {
    targets.blit(source, destination, nullptr);
  }
}
