#pragma once

#include <SDL.h>

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/input_script.h"
#include "platform/ui/ui_hits.h"

namespace engine {
class Dropdown;
class Engine;
class GameObject;
class Log;
}  // namespace engine

namespace platform {

// What a script runner needs from the window it drives. forWindow fills the SDL parts; the
// screenshot and the open drop-down rows come from the renderer and the UI layer.
struct ScriptHost {
  // Window size in screen coordinates (the units of SDL's mouse events).
  std::function<glm::vec2()> windowSize;
  // Drawable size in pixels (what the UI is laid out for).
  std::function<glm::vec2()> drawableSize;
  // Queues one event for the next poll; false when SDL refused it.
  std::function<bool(SDL_Event&)> pushEvent;
  // The window the events belong to.
  Uint32 windowId = 0;
  // Writes the frame just drawn (before the swap) as a PNG; false with *error set on failure.
  std::function<bool(const std::string& path, std::string* error)> screenshot;
  // Where the open list of a drop-down drew one option row in the latest frame (window
  // coordinates); empty when it did not.
  std::function<std::optional<PxRect>(const engine::Dropdown&, int option)> optionRect;
  // What is wrong with the layout of the frame drawn last (texts that do not fit, texts
  // covered), one line each; empty when all is well.
  std::function<std::vector<std::string>()> layoutProblems;

  // Sizes, event queue and window id of an SDL window (SDL_PushEvent).
  static ScriptHost forWindow(SDL_Window* window);
};

// The SDL key code and scan code of a script key name; empty for names scripts do not know.
std::optional<std::pair<SDL_Keycode, SDL_Scancode>> scriptKeyCode(std::string_view name);
// The SDL window event of a script's window event name; empty for names scripts do not know.
std::optional<SDL_WindowEventID> scriptWindowEvent(std::string_view name);

// Where the UI layer puts an object's rectangle on screen, in window coordinates (y down): its
// layout for the drawable size, scaled by its root canvas as the drawing does, and cut to the
// visible part of a scroll view. Empty when the object is not shown or is scrolled out of view.
std::optional<PxRect> windowRectOf(const engine::GameObject& object, glm::vec2 drawablePixels,
                                   glm::vec2 windowSize);

// Plays an input script into the game frame by frame through the window's own event queue, so
// the UI layer and the input mapper get it exactly as they get real input. Call beforeFrame
// before each frame's events are polled and afterDraw once the frame is drawn, then finish
// when the loop ends. Steps run in order until one waits: wait-frames and wait-seconds (game
// time); key, click and tap press in one frame and release in the next, and the following step
// runs on the frame after that, when the UI has handled the release; a window event is sent in
// one frame and the next step runs on the following one; a screenshot is taken after that
// frame is drawn. A click names a widget by its object name (the shown one wins;
// any shown UI object will do), or an option row of an open drop-down list as "List/Option" or
// just "Option" (the option's text without markup). expect-text reads a label's text without
// markup, or that of the first label under the named object (a button's "Text", a toggle's
// "Label"). Failed expectations and clicks on nothing are logged as "script line N: ..." lines,
// the script goes on, and finish returns 1.
class ScriptRunner {
 public:
  ScriptRunner(InputScript script, ScriptHost host);

  // Runs the steps due now; pushes their events for this frame's poll.
  void beforeFrame(engine::Engine& engine);
  // Takes the screenshot a step asked for this frame.
  void afterDraw(engine::Engine& engine);
  // Logs steps the game stopped before and a summary. Returns 0 when every step ran and every
  // expectation held, 1 otherwise.
  int finish(engine::Engine& engine);

  // Every step has run (nothing held for a later frame).
  bool done() const;
  // The failure lines so far ("script line 7: expected ...").
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  // Runs one step; false when the step ends this frame's steps.
  bool run(const ScriptStep& step, engine::Engine& engine);
  // A press on the widget's centre; with release the button comes up the next frame.
  bool click(const ScriptStep& step, engine::Engine& engine, bool release = true);
  void letGo();
  // The pointer moved over the widget's centre, then the wheel turned there.
  bool wheel(const ScriptStep& step, engine::Engine& engine);
  // The text as SDL's text-input events, split where SDL's event buffer ends.
  void type(const std::string& text);
  // The pointer moved to p, in the window's pixels.
  void moveMouse(glm::ivec2 p);
  // The left mouse button going down or up at p, in the window's pixels.
  SDL_Event leftButton(bool down, glm::ivec2 p) const;
  bool tap(const ScriptStep& step);
  void key(const ScriptStep& step, bool down, bool up);
  // A file or folder dropped onto the window, as SDL reports one.
  void drop(const std::string& path);
  void windowEvent(const ScriptStep& step);
  void expectText(const ScriptStep& step, engine::Engine& engine);
  // A wait step's condition: the label reads the text, or the scene is active.
  bool waitOver(const ScriptStep& step, engine::Engine& engine) const;
  std::string waitDescription(const ScriptStep& step, engine::Engine& engine) const;
  // The window rectangle to click for a name (see the .cpp); empty with why filled.
  std::optional<PxRect> target(const std::string& name, engine::Engine& engine,
                               std::string& why) const;
  // False when the event was not queued; a refusal is a failure of the current step.
  bool push(SDL_Event e);
  void fail(engine::Engine& engine, int line, const std::string& what);

  InputScript script_;
  ScriptHost host_;
  size_t next_ = 0;
  long framesLeft_ = 0;
  std::optional<double> resumeAt_;  // game time in seconds
  // A wait-text or wait-scene step still waiting, and the game time it gives up at.
  std::optional<ScriptStep> waitingFor_;
  double waitDeadline_ = 0.0;
  std::vector<SDL_Event> releaseNext_;
  std::string shotPath_;
  int shotLine_ = 0;
  glm::ivec2 mouse_{0};
  SDL_FingerID nextFinger_ = 1;
  int expectations_ = 0;
  int currentLine_ = 0;
  engine::Log* log_ = nullptr;
  std::vector<std::string> failures_;
};

}  // namespace platform
