#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

namespace ui_testing {

// A hidden SDL window with a GL 3.3 core context, for drawing tests. ok() is false (with a
// reason) where no video driver or GL is available.
class GlWindow {
 public:
  GlWindow(int width, int height) {
#if defined(__SANITIZE_ADDRESS__)
    // The JIT of Mesa's default software driver allocates from generated code the leak
    // checker cannot attribute; the plain software driver draws the same pictures.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      reason_ = std::string("no video: ") + SDL_GetError();
      return;
    }
    started_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("ui test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
      reason_ = std::string("no window: ") + SDL_GetError();
      return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      reason_ = std::string("no GL 3.3 context: ") + SDL_GetError();
      return;
    }
    SDL_GL_MakeCurrent(window_, context_);
  }
  ~GlWindow() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  bool ok() const { return context_ != nullptr; }
  const std::string& reason() const { return reason_; }
  SDL_Window* window() const { return window_; }
  void* context() const { return context_; }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string reason_;
};

// One window for the whole test program: it stays open until the process ends, so the GL
// driver stays loaded and the leak checker can still name the driver's own allocations.
inline GlWindow& sharedGlWindow(int width, int height) {
  static GlWindow* window = new GlWindow(width, height);
  return *window;
}

}  // namespace ui_testing
