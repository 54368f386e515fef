#include "engine/render/image_effect.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene.h"

namespace engine {

void ImageEffect::render(const RenderTexture& source, const RenderTexture& destination,
                         RenderTargets& targets) {
  targets.blit(source, destination, nullptr);
}

bool ImageEffect::requireShaders(const RenderTargets& targets,
                                 std::span<const char* const> shaders) {
  for (const char* s : shaders) {
    if (!targets.shaderSupported(s)) {
      switchOffBroken(std::string("the shader ") + s + " does not run on this machine");
      return false;
    }
  }
  return true;
}

void ImageEffect::switchOffBroken(const std::string& why) {
  setEnabled(false);
  if (!reportedBroken_) {
    reportedBroken_ = true;
    scene().engine().log().warning(typeName() + ": " + why + "; the effect is switched off");
  }
}

std::vector<ImageEffect*> imageEffectsOf(const Camera& camera) {
  std::vector<ImageEffect*> out;
  for (const auto& c : camera.gameObject().components()) {
    if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e != nullptr && e->isActiveAndEnabled()) {
      out.push_back(e);
    }
  }
  return out;
}

void renderCameraFrame(Camera& camera, RenderTargets& targets,
                       const std::function<void(const RenderTexture&)>& drawScene) {
  Engine& engine = camera.scene().engine();
  const std::vector<ImageEffect*> all = imageEffectsOf(camera);
  std::vector<ImageEffect*> effects;
  for (ImageEffect* e : all) {
    if (e->hasImageStep()) {
      effects.push_back(e);
    }
  }
  for (ImageEffect* e : all) {
    engine.safeCall(*e, "onPreRender", [&] { e->onPreRender(camera, targets); });
  }
  const RenderTexture output =
      camera.targetTexture.isScreen() ? targets.screen() : camera.targetTexture;
  camera.setPixelSize({output.width, output.height});
  if (effects.empty()) {
    drawScene(output);
  } else {
    RenderTexture source = targets.getTemporary(output.width, output.height, 24);
    if (!source.valid()) {
      // No off-screen target on this machine: the effects cannot run at all.
      for (ImageEffect* e : effects) {
        e->switchOffBroken("no off-screen render target could be made");
      }
      drawScene(output);
      for (ImageEffect* e : all) {
        engine.safeCall(*e, "onPostRender", [&] { e->onPostRender(camera, targets); });
      }
      return;
    }
    drawScene(source);
    for (size_t i = 0; i < effects.size(); ++i) {
      const bool last = i + 1 == effects.size();
      const RenderTexture destination =
          last ? output : targets.getTemporary(output.width, output.height, 0);
      ImageEffect* e = effects[i];
      if (!engine.safeCall(*e, "render", [&] { e->render(source, destination, targets); })) {
        targets.blit(source, destination, nullptr);
      }
      targets.releaseTemporary(source);
      source = destination;
    }
  }
  for (ImageEffect* e : all) {
    engine.safeCall(*e, "onPostRender", [&] { e->onPostRender(camera, targets); });
  }
}

}  // namespace engine
