#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

class GlRenderer;

struct WindowOptions {
  int width = 1280;  // window size in screen coordinates
  int height = 720;
  bool fullscreen = false;  // desktop-sized borderless
  bool vsync = true;
  bool hidden = false;  // no visible window (tests); the GL context still works
  std::string title = "Torusonic";
  std::string assetsDir;       // the game's data folder (shaders/), found once at start-up
  std::string screenshotPath;  // non-empty: a PNG of the last frame of run()
  std::string frameStatsPath;  // non-empty: every frame's times as CSV, written after run()
  // Non-empty: every frame's light (the picture's mean and a 4 x 4 grid) with its game time, as
  // CSV written after run(). Reads each frame back, so it slows the frames a little.
  std::string frameLightPath;
  // Share of the window's size the 3D scene is drawn at; 0 = lowered by itself while frames
  // run over 60 per second's budget, and raised again when they are well under it.
  double renderScale = 0.0;
  // Above 0: the render scale steps every this many frames through 1, 7/8, ... 1/4 and back up
  // (the memory benchmark's many changes of size), whatever renderScale says.
  int cycleRenderScaleFrames = 0;
  // "first frame presented after N ms" is measured from here.
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Frame timing of a run, in milliseconds.
struct FrameTimes {
  long frames = 0;
  double meanFrameMs = 0.0;   // from poll to swap done, without the frame-rate cap's sleep
  double meanEngineMs = 0.0;  // engine.frame()
  double meanRenderMs = 0.0;  // scene drawing, UI and swap
  double maxFrameMs = 0.0;
  double firstFrameMs = -1.0;  // process start to the first presented frame
};

// The desktop window with an OpenGL 3.3 core context and the frame loop. One per process.
// Per frame: poll SDL events (each to the UI layer first, to the input mapper when the UI did
// not take it) → engine.frame(dt) → draw the active and kept scenes with their cameras → draw
// the UI → swap. F11 toggles fullscreen, F3 the development view; closing the window asks the
// engine to quit.
class WindowApp {
 public:
  explicit WindowApp(engine::Log& log);
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;
  // Shuts the UI hook down, then the renderer, the context and the window.
  ~WindowApp();

  // Opens the window, creates the GL 3.3 core context and the renderer. On failure returns
  // false with a readable reason in error (and leaves nothing open).
  bool open(const WindowOptions& options, std::string* error);
  // Runs frames until the engine is asked to quit or maxFrames frames are done (-1: no limit).
  void run(engine::Engine& engine, long maxFrames);

  // Hooks for the UI layer and the input mapper; empty hooks are skipped (without an input
  // mapper the loop still starts each Input frame and keeps its screen size).
  std::function<bool(const SDL_Event&)> onUiEvent;         // true: the UI consumed the event
  std::function<void(const SDL_Event&)> onInputEvent;      // events the UI did not consume
  std::function<void()> onBeginInput;                      // before polling
  std::function<void(glm::vec2 windowSizePx)> onEndInput;  // after polling
  std::function<void(engine::Engine&)> onDrawUi;           // after the scenes, before the swap
  std::function<void()> onShutdown;                        // first thing in the destructor
  // Once, right after the first frame is presented: start-up work that need not hold it back.
  std::function<void()> onFirstFramePresented;
  // A word for each frame's line in the frame stats (what the frame measured), after its swap.
  std::function<std::string()> frameLabel;
  // Asked every frame while the render scale is automatic: true when the picture's size should
  // hold at half the window's and the frame rate halve first (the player's setting); empty or
  // false, the size gives first.
  std::function<bool()> sharpPictureFirst;

  SDL_Window* window() const { return window_; }
  void* glContext() const { return context_; }
  GlRenderer* renderer() const { return renderer_.get(); }
  const std::string& assetsDir() const { return assetsDir_; }
  // Window size in pixels of the drawable (may differ from screen coordinates on HiDPI).
  glm::ivec2 drawableSize() const;
  void toggleFullscreen();
  // False when a screenshot was asked for and could not be written.
  bool screenshotOk() const { return screenshotOk_; }
  const FrameTimes& frameTimes() const { return times_; }

 private:
  void close();
  void handleWindowEvent(const SDL_Event& e, engine::Engine& engine);
  // Frames every vblank (1) or every other (2): the driver's swap interval where it has one.
  void setVblanksPerFrame(int vblanks);

  engine::Log& log_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  std::string assetsDir_;
  bool sdlStarted_ = false;
  bool screenshotOk_ = true;
  bool vsyncOn_ = false;      // the driver accepted a swap interval
  bool driverPaces_ = false;  // its swap interval holds frames to every other vblank
  FrameTimes times_;
};

}  // namespace platform
