#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/render/render_targets.h"

namespace engine {

class Camera;

// A full-screen effect on a camera's object. Enabled effects run in the order they were added:
// each one's image step gets the previous result (first: what the camera drew) and writes its
// destination (last: the camera's target).
class ImageEffect : public Component {
 public:
  // The image step; must fill all of destination. The default copies.
  virtual void render(const RenderTexture& source, const RenderTexture& destination,
                      RenderTargets& targets);
  // False for effects that only work around the camera's draw (pre- and post-render hooks):
  // they take no part in the chain of image steps.
  virtual bool hasImageStep() const { return true; }
  // True for effects that only add light over the picture: when they come first in the chain
  // they draw onto the camera's picture in place (renderOnto) instead of copying it.
  virtual bool addsLightOnly() const { return false; }
  // What the image step wants its source to hold when it reads the camera's picture: a plain
  // picture of 0 to 1, as the screen holds (a software rasterizer draws it twice as fast as
  // HDR), or light above 1 for a bloom's bright parts (Hdr, or HalvedPicture for an effect that
  // reads its source's light share).
  virtual TargetRange pictureRange() const { return TargetRange::Picture; }
  // The in-place step: adds onto target, which already holds the picture. It may copy target
  // (the screen too, by a plain blit) but must not draw target into itself.
  virtual void renderOnto(const RenderTexture& /*target*/, RenderTargets& /*targets*/) {}
  // Before the camera draws (may point camera.targetTexture somewhere else).
  virtual void onPreRender(Camera& /*camera*/, RenderTargets& /*targets*/) {}
  // After the camera's image step has finished.
  virtual void onPostRender(Camera& /*camera*/, RenderTargets& /*targets*/) {}

  // True when every named shader runs on this machine. Otherwise the effect switches itself off
  // and the log says which shader failed (once per effect); the picture goes on without it.
  bool requireShaders(const RenderTargets& targets, std::span<const char* const> shaders);
  bool requireShaders(const RenderTargets& targets, std::initializer_list<const char*> shaders) {
    return requireShaders(targets, std::span<const char* const>(shaders.begin(), shaders.size()));
  }
  // Switches the effect off with a log line (once per effect) saying why.
  void switchOffBroken(const std::string& why);

 private:
  bool reportedBroken_ = false;
};

// The enabled image effects on the camera's object, in order.
std::vector<ImageEffect*> imageEffectsOf(const Camera& camera);

// True when a render scale draws the scene below full size (a NaN scale is full size).
inline bool belowFullSize(float renderScale) { return renderScale < 0.999f; }

// One camera's frame: the pre-render hooks, drawScene into the camera's target (or into a
// temporary one when effects have an image step), the effect chain into the camera's target, the
// post-render hooks. Every temporary it takes is given back. drawScene gets the target to draw
// into. Effects that throw are logged by the engine and skipped (their destination then gets a
// plain copy so the chain goes on). With renderScale below 1, a camera that clears and draws to
// the screen draws (and runs its effects) at that share of the screen's size; the last step
// enlarges it onto the screen, so no pass is added when effects run.
void renderCameraFrame(Camera& camera, RenderTargets& targets,
                       const std::function<void(const RenderTexture&)>& drawScene,
                       float renderScale = 1.0f);

}  // namespace engine
