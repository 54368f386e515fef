#include "engine/render/image_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene.h"

namespace engine {

namespace {

// The one enlarging pass of a scene drawn smaller. From a quarter of the size or less, by a whole
// factor, it reads the nearest texel: on a software rasterizer a filtered read of the whole
// screen costs about as much as drawing the quarter-size scene, and at that factor the blocks
// are even, so the picture is sharp rather than smeared.
void enlarge(const RenderTexture& source, const RenderTexture& output, RenderTargets& targets) {
  const bool whole = source.width > 0 && source.height > 0 && output.width % source.width == 0 &&
                     output.height % source.height == 0 &&
                     output.width / source.width == output.height / source.height;
  if (whole && output.width / source.width >= 4) {
    Material sharp(kCopyShaderName);
    sharp.setInt(kPointSampleProperty, 1);
    targets.blit(source, output, &sharp);
    return;
  }
  targets.blit(source, output, nullptr);
}

}  // namespace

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
                       const std::function<void(const RenderTexture&)>& drawScene,
                       float renderScale) {
  Engine& engine = camera.scene().engine();
  const std::vector<ImageEffect*> all = imageEffectsOf(camera);
  std::vector<ImageEffect*> effects;
  for (ImageEffect* e : all) {
    if (e->hasImageStep()) {
      effects.push_back(e);
    }
  }
  // Leading effects that only add light draw onto the picture where it is: no copy.
  std::vector<ImageEffect*> inPlace;
  while (!effects.empty() && effects.front()->addsLightOnly()) {
    inPlace.push_back(effects.front());
    effects.erase(effects.begin());
  }
  auto addInPlace = [&](const RenderTexture& picture) {
    for (ImageEffect* e : inPlace) {
      engine.safeCall(*e, "render", [&] { e->renderOnto(picture, targets); });
    }
  };
  for (ImageEffect* e : all) {
    engine.safeCall(*e, "onPreRender", [&] { e->onPreRender(camera, targets); });
  }
  const RenderTexture output =
      camera.targetTexture.isScreen() ? targets.screen() : camera.targetTexture;
  camera.setPixelSize({output.width, output.height});
  auto postRender = [&] {
    for (ImageEffect* e : all) {
      engine.safeCall(*e, "onPostRender", [&] { e->onPostRender(camera, targets); });
    }
  };
  // Only a camera that clears the screen may draw elsewhere first: others draw over what is
  // already there.
  const bool scaled = belowFullSize(renderScale) && output.isScreen() &&
                      camera.clearFlags == CameraClearFlags::SolidColor;
  const float s = scaled ? std::max(renderScale, 0.1f) : 1.0f;
  const int workWidth = std::max(static_cast<int>(std::lround(output.width * s)), 1);
  const int workHeight = std::max(static_cast<int>(std::lround(output.height * s)), 1);
  // The first effect reads the camera's picture; the later ones read pictures made for the
  // screen, apart from those that look for light above 1 in them.
  const TargetRange range = effects.empty() ? TargetRange::Picture : effects[0]->pictureRange();

  if (effects.empty() && !scaled) {
    drawScene(output);
    addInPlace(output);
    postRender();
    return;
  }
  RenderTexture source = targets.getTemporary(workWidth, workHeight, 24, range);
  if (!source.valid()) {
    // No off-screen target on this machine: the effects cannot run at all.
    for (ImageEffect* e : effects) {
      e->switchOffBroken("no off-screen render target could be made");
    }
    drawScene(output);
    addInPlace(output);
    postRender();
    return;
  }
  drawScene(source);
  addInPlace(source);
  if (effects.empty()) {
    enlarge(source, output, targets);
    targets.releaseTemporary(source);
    postRender();
    return;
  }
  for (size_t i = 0; i < effects.size(); ++i) {
    const bool last = i + 1 == effects.size();
    const bool nextHdr = !last && effects[i + 1]->pictureRange() == TargetRange::Hdr;
    const RenderTexture destination =
        last ? output
             : targets.getTemporary(workWidth, workHeight, 0,
                                    nextHdr ? TargetRange::Hdr : TargetRange::Picture);
    ImageEffect* e = effects[i];
    if (!engine.safeCall(*e, "render", [&] { e->render(source, destination, targets); })) {
      targets.blit(source, destination, nullptr);
    }
    targets.releaseTemporary(source);
    source = destination;
  }
  postRender();
}

}  // namespace engine
