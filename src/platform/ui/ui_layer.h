#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

struct UiFrameHits;

// Draws the engine's UI model with Dear ImGui over the scene and feeds it pointer (mouse and
// touch), keyboard and gamepad input. Call order per frame: processEvent for each SDL event,
// the engine's frame, the scene drawing, then draw. Widget callbacks run inside draw, after
// the UI has been laid out and painted for the frame.
class UiLayer {
 public:
  UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;
  // Shuts down if shutdown was not called (the GL context should still be alive then).
  ~UiLayer();

  // Needs the GL context current. Loads the fonts (a missing font is logged and ImGui's
  // default font stands in) and finds sprites under assetsDir/ui. False (logged) when ImGui's
  // backends cannot start; draw then does nothing.
  bool init(SDL_Window* window, void* glContext, const std::string& assetsDir, engine::Log& log);
  // True when the UI consumed the event: a press on a widget or panel, keys that moved focus or
  // typed into a field, gamepad buttons that navigated.
  bool processEvent(const SDL_Event& e);
  // Draws every active Canvas of the active and persistent scenes into the current framebuffer
  // (the window's drawable size) and runs the widget callbacks of the queued input.
  void draw(engine::Engine& engine);
  // Frees ImGui and its GL objects; needs the GL context current. Safe to call twice.
  void shutdown();

  bool ready() const;
  // Flat shapes are drawn with a shader that skips the texture read (on by default); off draws
  // everything with ImGui's own shader, for comparing pictures.
  void useFlatColourShader(bool on);
  // Where things were drawn in the latest frame (window coordinates); for tools and tests.
  const UiFrameHits& lastFrame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
