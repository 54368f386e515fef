/*
 * Owns the SDL window, its OpenGL context and the renderer, and drives the engine from them.
 * open() must succeed before run(), which loops until the engine asks to quit or the frame limit
 * is reached. A pass takes input, steps the engine, draws the scene and then the UI, waits for its
 * beat if the rate is lowered, and swaps. The measured frame time feeds the automatic resolution,
 * which sets the picture's scale and the number of vblanks per frame for later passes. Statistics
 * gathered on the way are written out after the loop.
 */
#include "platform/app/window_app.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/debug_lines.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/frame_beat.h"
#include "platform/gl/frame_light.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/screenshot.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The turn-th size of the cycle 1, 7/8, ... 1/4, 3/8, ... 7/8, 1, 7/8, ...
float cycledScale(long turn) {
  // One full cycle is 12 turns. Turn 6 gives 2/8, the smallest; turn 8 has phase 8, which mirrors
  // to 4 and gives 4/8; turn 12 is back at full size.
  constexpr long kSteps = 6;  // eighths from 8 down to 2
  const long phase = turn % (2 * kSteps);
  const long eighths = 8 - (phase <= kSteps ? phase : 2 * kSteps - phase);
  return static_cast<float>(eighths) / 8.0f;
}

}  // namespace

WindowApp::WindowApp(engine::Log& log) : log_(log) {}

// The hook runs before close(), so whatever it releases still finds the window and a current
// context.
WindowApp::~WindowApp() {
  if (onShutdown) {
    onShutdown();
  }
  close();
}

// Takes things down in the reverse order of open(). Each step checks and clears its own handle, so
// this works after an open() that stopped halfway and does nothing the second time.
void WindowApp::close() {
  renderer_.reset();  // its GL objects go while the context is still current
  if (context_ != nullptr) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlStarted_ = false;
  }
}

bool WindowApp::open(const WindowOptions& options, std::string* error) {
  options_ = options;
  // The reason is already a finished string when this runs, so the SDL calls in close() cannot
  // change the error text reported to the caller.
  auto fail = [&](const std::string& why) {
    if (error != nullptr) {
      *error = why;
    }
    close();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("cannot start the video system (is there a display?): ") +
                SDL_GetError());
  }
  sdlStarted_ = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.width, 64), std::max(options.height, 64), flags);
  if (window_ == nullptr) {
    return fail(std::string("cannot open a window with OpenGL: ") + SDL_GetError());
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    return fail(std::string("this machine offers no OpenGL 3.3 core context (") + SDL_GetError() +
                "); the game needs OpenGL 3.3 or later");
  }
  SDL_GL_MakeCurrent(window_, context_);
  // epoxy gives the version as ten times the major plus the minor number, so 3.3 is 33, and 32 is
  // printed as "3.2". It needs a current context, hence its place after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    const int v = epoxy_gl_version();
    return fail("the OpenGL context is version " + std::to_string(v / 10) + "." +
                std::to_string(v % 10) + "; the game needs OpenGL 3.3 or later");
  }
  // Ends up true only when vsync was asked for and the driver accepted it; setVblanksPerFrame()
  // relies on this to know whether the driver can pace frames.
  vsyncOn_ = false;
  if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) {
    log_.info("vsync is not available; the frame rate cap alone paces frames");
  } else if (!options.vsync) {
    SDL_GL_SetSwapInterval(0);
  } else {
    vsyncOn_ = true;
  }
  log_.info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  assetsDir_ = options.assetsDir;
  // Built only now because it makes GL objects, which need the current context. If init fails,
  // fail() removes the renderer along with the window.
  renderer_ = std::make_unique<GlRenderer>(log_);
  if (!renderer_->init(assetsDir_)) {
    return fail("the OpenGL renderer could not start (see the log)");
  }
  return true;
}

glm::ivec2 WindowApp::drawableSize() const {
  int w = 0;
  int h = 0;
  if (window_ != nullptr) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  }
  return {w, h};
}

void WindowApp::toggleFullscreen() {
  if (window_ == nullptr) {
    return;
  }
  // SDL's desktop fullscreen value contains the plain fullscreen bit too, so a nonzero result
  // means either kind, and both lead back to a window.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log_.warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
  }
}

// Handles what concerns the window and the program, without consuming the event: run() still
// offers it to the UI and the input afterwards. The repeat checks make a held F11 or F3 count
// once.
void WindowApp::handleWindowEvent(const SDL_Event& e, engine::Engine& engine) {
  if (e.type == SDL_QUIT ||
      (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    engine.requestQuit();
  } else if ((e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                            e.window.event == SDL_WINDOWEVENT_MINIMIZED)) ||
             e.type == SDL_APP_WILLENTERBACKGROUND) {
    // The player may leave for good from here: what changed is written now.
    engine.flushPrefs();
  } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
    toggleFullscreen();
  } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && e.key.repeat == 0) {
    engine::DebugLines::of(engine).toggle();
  }
}

void WindowApp::setVblanksPerFrame(int vblanks) {
  // Every other vblank by the driver where it syncs to them at all; else our own beat.
  driverPaces_ = vsyncOn_ && SDL_GL_SetSwapInterval(vblanks) == 0;
  // The driver refused the longer interval. It goes back to one vblank per swap, and with
  // driverPaces_ false run() sleeps for the beat itself.
  if (vsyncOn_ && !driverPaces_ && vblanks > 1) {
    SDL_GL_SetSwapInterval(1);
  }
}

void WindowApp::run(engine::Engine& engine, long maxFrames) {
  if (window_ == nullptr || !renderer_) {
    log_.error("the window is not open; nothing to run");
    return;
  }
  Clock::time_point last = Clock::now();
  double sumFrame = 0.0;
  double sumEngine = 0.0;
  double sumRender = 0.0;
  bool shotTaken = false;
  struct FrameRecord {
    double frameMs, engineMs, renderMs;
    float scale;
    std::string label;
    int interval;
    double presentMs;  // since the previous frame's swap
  };
  std::vector<FrameRecord> records;
  struct LightRecord {
    double time;
    FrameLight light;
  };
  std::vector<LightRecord> lights;
  std::vector<uint8_t> lightPixels;
  const bool cycling = options_.cycleRenderScaleFrames > 0;
  // A scale of zero or less means automatic, but cycling wins over both the automatic and a fixed
  // scale. Without automatic, the measured times never change the scale.
  const bool automatic = options_.renderScale <= 0.0 && !cycling;
  engine::DynamicResolution resolution;
  renderer_->setRenderScale(automatic || cycling ? resolution.scale()
                                                 : static_cast<float>(options_.renderScale));
  engine::FrameBeat beat;
  const Clock::time_point runStart = last;
  Clock::time_point lastSwap = last;
  // A negative maxFrames means no limit, and 0 runs no frame at all.
  for (long frame = 0; !engine.quitRequested() && (maxFrames < 0 || frame < maxFrames); ++frame) {
    const Clock::time_point start = Clock::now();
    // Measured from start to start, so the engine's step includes the previous frame's swap and
    // its sleeps.
    const float dt = static_cast<float>(std::chrono::duration<double>(start - last).count());
    last = start;

    if (onBeginInput) {
      onBeginInput();
    } else {
      engine.input().beginFrame();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      handleWindowEvent(e, engine);
      // The UI sees an event first; returning true keeps it from the game's input.
      if (onUiEvent && onUiEvent(e)) {
        continue;
      }
      if (onInputEvent) {
        onInputEvent(e);
      }
    }
    // Read after the events, so a resize counts in this same frame. These are pixels, which can
    // outnumber the window's own units on a high-density display.
    const glm::ivec2 pixels = drawableSize();
    if (onEndInput) {
      onEndInput(glm::vec2(pixels));
    } else {
      engine.input().setScreenSize(glm::vec2(pixels));
    }

    if (automatic && sharpPictureFirst) {
      const auto priority = sharpPictureFirst() ? engine::DynamicResolution::Priority::SharpPicture
                                                : engine::DynamicResolution::Priority::SmoothMotion;
      if (resolution.setPriority(priority)) {
        log_.info(resolution.why());
      }
    }
    // The beat still holds the previous interval here, so the driver is only called when it
    // changes. Moving beat.setInterval() above this test would hide the change.
    if (resolution.frameInterval() != beat.interval()) {
      setVblanksPerFrame(resolution.frameInterval());
    }
    beat.setInterval(resolution.frameInterval(), resolution.frameBudgetMs());
    // The first frame gets a nominal step: the time before it was start-up, not play.
    engine.frame(frame == 0 ? 1.0f / 60.0f : dt);
    const Clock::time_point afterEngine = Clock::now();

    // With a value of 30, frames 0 to 29 are drawn at full size, 30 to 59 at 7/8, and so on.
    if (cycling && frame % options_.cycleRenderScaleFrames == 0) {
      renderer_->setRenderScale(cycledScale(frame / options_.cycleRenderScaleFrames));
    }
    renderer_->render(engine, pixels);
    if (onDrawUi) {
      onDrawUi(engine);
    }
    // Read after the UI is drawn and before the swap, since the back buffer's content is undefined
    // once it has been swapped.
    if (!options_.frameLightPath.empty()) {
      lights.push_back({engine.time().time, readFrameLight(pixels.x, pixels.y, lightPixels)});
    }
    // Asked after the engine's step, so a quit requested by an event or during this step still
    // gets its screenshot. With maxFrames 10 the last frame is number 9.
    const bool lastFrame = engine.quitRequested() || (maxFrames >= 0 && frame + 1 >= maxFrames);
    if (lastFrame && !options_.screenshotPath.empty()) {
      shotTaken = true;
      std::string err;
      glFinish();
      screenshotOk_ = saveFramebufferPng(options_.screenshotPath, pixels.x, pixels.y, &err);
      if (screenshotOk_) {
        log_.info("screenshot written to " + options_.screenshotPath);
      } else {
        log_.error(err);
      }
    }
    // Every other vblank: the frame is finished first, so its time is its own work, and then it
    // waits for its beat (the driver's vblanks, or our own even beat without vsync).
    Clock::time_point ready{};
    if (beat.interval() > 1) {
      glFinish();
      ready = Clock::now();
      // Both this and beat.presented() count milliseconds from runStart; the beat needs the two on
      // one time line.
      const double wait = driverPaces_ ? 0.0 : beat.waitBefore(msBetween(runStart, ready));
      if (wait > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
      }
    }
    SDL_GL_SwapWindow(window_);
    const Clock::time_point end = Clock::now();
    // At a lower rate the frame's time ends when it is ready: the rest waited for its beat.
    const Clock::time_point workEnd = beat.interval() > 1 ? ready : end;
    beat.presented(msBetween(runStart, end));
    // From swap to swap, waits included, unlike frameMs, which at a lower rate stops when the
    // drawing is done. Uneven pacing shows up here.
    const double presentMs = msBetween(lastSwap, end);
    lastSwap = end;
    if (frame == 0) {
      times_.firstFrameMs = msBetween(options_.processStart, end);
      log_.info("first frame presented after " +
                std::to_string(static_cast<long>(times_.firstFrameMs)) + " ms");
      if (onFirstFramePresented) {
        onFirstFramePresented();
      }
    }
    const double frameMs = msBetween(start, workEnd);
    // Recorded before addFrame() below may change the scale, so the row holds the scale this frame
    // was drawn with.
    if (!options_.frameStatsPath.empty()) {
      records.push_back({frameMs, msBetween(start, afterEngine), msBetween(afterEngine, workEnd),
                         renderer_->renderScale(), frameLabel ? frameLabel() : std::string(),
                         beat.interval(), presentMs});
    }
    // The first frames of a scene upload its meshes; they say nothing about its drawing.
    if (automatic && frame > 0 && resolution.addFrame(frameMs)) {
      // Takes effect with the next frame's drawing, as this one is already on screen.
      renderer_->setRenderScale(resolution.scale());
      log_.info(resolution.why());
    }
    ++times_.frames;
    sumFrame += frameMs;
    sumEngine += msBetween(start, afterEngine);
    sumRender += msBetween(afterEngine, workEnd);
    // The first frame is left out of the slowest time, though it still counts in the sums behind
    // the means.
    if (frame > 0) {
      times_.maxFrameMs = std::max(times_.maxFrameMs, frameMs);
    }

    // Cap at the engine's target frame rate (vsync may already hold us back); at a lower rate
    // the pacer has held the frame already.
    const int target = engine.time().targetFrameRate;
    // With a target of 60 the budget is about 16.7 ms, so a frame that took 10 sleeps for the
    // other 6.7. The sleep comes after frameMs was taken and so does not look like work to the
    // automatic resolution. A target of zero or less means no cap.
    if (target > 0 && beat.interval() == 1) {
      const auto budget = std::chrono::duration<double>(1.0 / target);
      const auto spent = Clock::now() - start;
      if (spent < budget) {
        std::this_thread::sleep_for(budget - spent);
      }
    }
  }
  if (!options_.screenshotPath.empty() && !shotTaken) {
    // No frame was drawn (--frames 0): there is no picture, and saying nothing would pass for
    // success.
    screenshotOk_ = false;
    log_.error("screenshot: no frame was drawn, so nothing was written to " +
               options_.screenshotPath);
  }
  if (!options_.frameStatsPath.empty()) {
    std::ofstream out(options_.frameStatsPath, std::ios::trunc);
    out << "frame,frame_ms,engine_ms,render_ms,render_scale,label,vblanks,present_ms\n";
    char line[120];
    for (size_t i = 0; i < records.size(); ++i) {
      const FrameRecord& r = records[i];
      std::snprintf(line, sizeof(line), "%zu,%.3f,%.3f,%.3f,%.3f,", i, r.frameMs, r.engineMs,
                    r.renderMs, r.scale);
      // The label goes straight to the stream because it can have any length, while the numbers
      // around it fit the fixed buffer.
      out << line << r.label;
      std::snprintf(line, sizeof(line), ",%d,%.3f", r.interval, r.presentMs);
      out << line << '\n';
    }
    // A file that could not be opened leaves the stream failed and the writes above without
    // effect, so this one test reports that case too.
    if (!out) {
      log_.error("frame stats: could not write " + options_.frameStatsPath);
    }
  }
  if (!options_.frameLightPath.empty()) {
    std::ofstream out(options_.frameLightPath, std::ios::trunc);
    out << "frame,time,light";
    for (int i = 0; i < FrameLight::kGrid * FrameLight::kGrid; ++i) {
      out << ",cell" << i;
    }
    out << '\n';
    char number[400];
    for (size_t i = 0; i < lights.size(); ++i) {
      std::snprintf(number, sizeof(number), "%zu,%.4f,%.5f", i, lights[i].time,
                    lights[i].light.mean);
      out << number;
      for (float cell : lights[i].light.cells) {
        std::snprintf(number, sizeof(number), ",%.5f", cell);
        out << number;
      }
      out << '\n';
    }
    if (!out) {
      log_.error("frame light: could not write " + options_.frameLightPath);
    }
  }
  // Guards the divisions when the loop ended before its first frame; the times then keep their
  // earlier values.
  if (times_.frames > 0) {
    const auto n = static_cast<double>(times_.frames);
    times_.meanFrameMs = sumFrame / n;
    times_.meanEngineMs = sumEngine / n;
    times_.meanRenderMs = sumRender / n;
    char line[200];
    std::snprintf(line, sizeof(line),
                  "frames: %ld, mean %.2f ms (engine %.2f ms, drawing and swap %.2f ms), "
                  "slowest %.2f ms",
                  times_.frames, times_.meanFrameMs, times_.meanEngineMs, times_.meanRenderMs,
                  times_.maxFrameMs);
    log_.info(line);
  }
}

}  // namespace platform
