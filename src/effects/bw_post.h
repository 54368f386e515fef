#pragma once

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"

// Black-and-white camera filter: the camera draws into a temporary target, which is then drawn
// onto the screen blended toward grey by intensity (0 = a plain copy).
class BWpost : public engine::ImageEffect {
 public:
  static constexpr const char* kShader = "Hidden/BWDiffuse";

  float intensity = 0.0f;
  std::shared_ptr<engine::Material> material;
  engine::RenderTexture myRenderTexture;
  engine::Camera* cam = nullptr;
  // Holds the blend to half way, for players sensitive to flashing light ("ReduceFlashing").
  bool gentle = false;

  void awake() override;
  // Works around the camera's draw, not inside the effect chain.
  bool hasImageStep() const override { return false; }
  void onPreRender(engine::Camera& camera, engine::RenderTargets& targets) override;
  void onPostRender(engine::Camera& camera, engine::RenderTargets& targets) override;

 private:
  bool holding_ = false;
};
