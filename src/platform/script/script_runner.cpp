/*
 * Plays a parsed script into the running game by pushing made-up SDL events, and gathers whatever
 * goes wrong as failures. Once a frame beforeFrame first settles what an earlier step left pending
 * (a release, a frame count, a time or a condition) and then runs steps until one asks to yield.
 * Steps find their widgets through target(), which turns a name into a window rectangle. A
 * screenshot step only leaves its path behind, and afterDraw takes the picture once the frame is
 * drawn. finish() is called at the end and turns the failures into a return value of 0 or 1.
 */
#include "platform/script/script_runner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_tree.h"

namespace platform {
namespace {

// Touches from scripts come from a device of their own, so they never mix with real fingers.
constexpr SDL_TouchID kScriptTouchDevice = 0x5C21;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Rounds down to a whole pixel, also for negative values: edges 10 and 15 give 12, edges -3 and 0
// give -2.
glm::ivec2 centreOf(const PxRect& r) {
  return {static_cast<int>(std::floor((r.x0 + r.x1) * 0.5f)),
          static_cast<int>(std::floor((r.y0 + r.y1) * 0.5f))};
}

// The option of an open list a click name means: "List/Option" or just "Option".
struct OptionTarget {
  // Stays null unless an open list holds the option, so callers test this before looking at
  // listClosed.
  engine::Dropdown* dropdown = nullptr;
  int option = -1;
  bool listClosed = false;  // the named drop-down exists but its list is not open
};

// Matches the option's text with or without its rich-text markup, so a script can use the words as
// the player sees them. Of equal options the first wins; -1 means none.
int optionIndex(const engine::Dropdown& d, const std::string& text) {
  for (size_t i = 0; i < d.options.size(); ++i) {
    if (d.options[i] == text || engine::stripRichText(d.options[i]) == text) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Splits at the last slash, so a list's own name may contain slashes: "A/B/C" means option C of
// list "A/B". Without a slash, each shown list that is open is searched, the active scene's before
// the persistent scene's.
OptionTarget findOption(engine::Engine& engine, const std::string& name) {
  OptionTarget out;
  const size_t slash = name.rfind('/');
  const std::string listName = slash == std::string::npos ? "" : name.substr(0, slash);
  const std::string optionText = slash == std::string::npos ? name : name.substr(slash + 1);
  engine::Scene* scenes[] = {&engine.activeScene(), &engine.persistentScene()};
  for (engine::Scene* s : scenes) {
    for (const auto& o : s->objects()) {
      if (o->pendingDestroy() || (!listName.empty() && o->name() != listName)) continue;
      auto* d = o->getComponent<engine::Dropdown>();
      if (d == nullptr || !engine::UiTree::isShown(*o)) continue;
      if (!d->expanded()) {
        // Remembered only when the script named the list, as a reason to report. The search goes
        // on, because another list of that name may be open.
        out.listClosed = out.listClosed || !listName.empty();
        continue;
      }
      const int index = optionIndex(*d, optionText);
      if (index >= 0) {
        out.dropdown = d;
        out.option = index;
        return out;
      }
    }
  }
  return out;
}

}  // namespace

// The size callbacks keep the raw window pointer, so the window must outlive the host. Both sizes
// are asked for at each call, so a resize during the script is picked up.
ScriptHost ScriptHost::forWindow(SDL_Window* window) {
  ScriptHost host;
  host.windowId = SDL_GetWindowID(window);
  host.windowSize = [window] {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return glm::vec2(static_cast<float>(w), static_cast<float>(h));
  };
  host.drawableSize = [window] {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return glm::vec2(static_cast<float>(w), static_cast<float>(h));
  };
  // SDL returns 1 only for an event that was queued; one dropped by an event filter returns 0 and
  // counts as refused.
  host.pushEvent = [](SDL_Event& e) { return SDL_PushEvent(&e) == 1; };
  return host;
}

// Gives both codes because a real key event carries both, and the receiver may read either one.
std::optional<std::pair<SDL_Keycode, SDL_Scancode>> scriptKeyCode(std::string_view name) {
  static const struct {
    std::string_view name;
    SDL_Keycode key;
    SDL_Scancode scan;
  } keys[] = {
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT},
      {"Up", SDLK_UP, SDL_SCANCODE_UP},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN},
      {"A", SDLK_a, SDL_SCANCODE_A},
      {"D", SDLK_d, SDL_SCANCODE_D},
      {"W", SDLK_w, SDL_SCANCODE_W},
      {"S", SDLK_s, SDL_SCANCODE_S},
      {"P", SDLK_p, SDL_SCANCODE_P},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE},
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB},
      {"F11", SDLK_F11, SDL_SCANCODE_F11},
      {"F3", SDLK_F3, SDL_SCANCODE_F3},
      {"Q", SDLK_q, SDL_SCANCODE_Q},
      {"E", SDLK_e, SDL_SCANCODE_E},
  };
  for (const auto& k : keys) {
    if (k.name == name) return std::make_pair(k.key, k.scan);
  }
  return std::nullopt;
}

// Covers the names that the parser accepts through scriptWindowEventNames(); the two lists have to
// stay in step.
std::optional<SDL_WindowEventID> scriptWindowEvent(std::string_view name) {
  if (name == "focus-lost") return SDL_WINDOWEVENT_FOCUS_LOST;
  if (name == "focus-gained") return SDL_WINDOWEVENT_FOCUS_GAINED;
  if (name == "minimize") return SDL_WINDOWEVENT_MINIMIZED;
  if (name == "restore") return SDL_WINDOWEVENT_RESTORED;
  return std::nullopt;
}

std::optional<PxRect> windowRectOf(const engine::GameObject& object, glm::vec2 drawablePixels,
                                   glm::vec2 windowSize) {
  const auto node = engine::UiTree::nodeOf(object, drawablePixels);
  if (!node || node->canvas == nullptr) return std::nullopt;
  engine::UiRect r = node->rect;
  // Keeps only the visible part, so the centre of a half-scrolled row lies where a click can reach
  // it. A row scrolled out entirely has no area left and gives nothing.
  if (node->clipped) r = r.intersect(node->clip);
  if (r.width <= 0.0f || r.height <= 0.0f) return std::nullopt;
  // The drawing lays out in drawable pixels and draws in window units (HiDPI divides).
  const float perPoint = windowSize.x > 0.0f ? drawablePixels.x / windowSize.x : 1.0f;
  // Takes canvas units to window units and turns the y axis from bottom-up to top-down. With a
  // 2560x1440 drawable, a 1280x720 window and a canvas scale of 2, perPoint is 2, k is 1 and
  // height is 720, so a rectangle from y 100 to 150 becomes 570 to 620. The small lower bound
  // avoids a division by zero.
  const float k = node->canvas->scaleFactor(drawablePixels) / std::max(perPoint, 1e-3f);
  const float height = drawablePixels.y / std::max(perPoint, 1e-3f);
  return PxRect{r.x * k, height - r.yMax() * k, r.xMax() * k, height - r.y * k};
}

ScriptRunner::ScriptRunner(InputScript script, ScriptHost host)
    : script_(std::move(script)), host_(std::move(host)) {}

// Running out of steps is not enough: a parked release, a wait or a screenshot from the last step
// still needs further frames or the coming draw.
bool ScriptRunner::done() const {
  return next_ >= script_.steps.size() && releaseNext_.empty() && framesLeft_ == 0 && !resumeAt_ &&
         !waitingFor_ && shotPath_.empty();
}

bool ScriptRunner::push(SDL_Event e) {
  if (!host_.pushEvent) return false;
  if (!host_.pushEvent(e)) {
    // A parked release is blamed on the right line too, since no other step runs between a press
    // and its release.
    failures_.push_back("script line " + std::to_string(currentLine_) +
                        ": SDL refused an input event (" + SDL_GetError() + ")");
    // The log is known only from the first beforeFrame on.
    if (log_ != nullptr) log_->error(failures_.back());
    return false;
  }
  return true;
}

void ScriptRunner::fail(engine::Engine& engine, int line, const std::string& what) {
  failures_.push_back("script line " + std::to_string(line) + ": " + what);
  engine.log().error(failures_.back());
}

void ScriptRunner::beforeFrame(engine::Engine& engine) {
  log_ = &engine.log();
  if (!releaseNext_.empty()) {
    // The release frame belongs to the press: the UI handles it before the next step runs.
    for (SDL_Event& e : releaseNext_) push(e);
    releaseNext_.clear();
    return;
  }
  // "wait-frames 3" sets the count to 3; the next two calls return here and the third goes on, so
  // the following step runs three frames after the wait.
  if (framesLeft_ > 0 && --framesLeft_ > 0) return;
  if (resumeAt_) {
    // Measured on the engine's clock, the same one that set the target time.
    if (engine.time().time < *resumeAt_) return;
    resumeAt_.reset();
  }
  if (waitingFor_) {
    // The condition is tested before the deadline, so a text that appears on the very frame the
    // time runs out still counts. After a timeout the failure is recorded and the script carries
    // on with the next step.
    if (!waitOver(*waitingFor_, engine)) {
      if (engine.time().time < waitDeadline_) return;
      ++expectations_;
      fail(engine, waitingFor_->line, "waited in vain: " + waitDescription(*waitingFor_, engine));
    }
    waitingFor_.reset();
  }
  while (next_ < script_.steps.size()) {
    // next_ moves on before the step runs, so while a step is pending it is found at next_ - 1,
    // which finish() relies on.
    const ScriptStep& step = script_.steps[next_++];
    currentLine_ = step.line;
    if (!run(step, engine)) return;
  }
}

// Returns true when the next step may run in the same frame, and false when the game has to see a
// frame first. Most steps that send input yield, so the UI has handled their events before a later
// step checks the result; press and release go straight on, which lets a script put several keys
// down in one frame.
bool ScriptRunner::run(const ScriptStep& step, engine::Engine& engine) {
  using Kind = ScriptStep::Kind;
  switch (step.kind) {
    case Kind::WaitFrames:
      // Zero, or a fraction that rounds to zero, does not yield.
      framesLeft_ = static_cast<long>(std::llround(step.number));
      return framesLeft_ == 0;
    case Kind::WaitSeconds:
      if (step.number <= 0.0) return true;
      resumeAt_ = engine.time().time + step.number;
      return false;
    case Kind::Press:
      key(step, true, false);
      return true;
    case Kind::Release:
      key(step, false, true);
      return true;
    case Kind::Key:
      key(step, true, true);
      return false;
    case Kind::Click:
      return click(step, engine);
    case Kind::Hold:
      // Leaves the button down until a let-go step sends the release.
      return click(step, engine, false);
    case Kind::LetGo:
      letGo();
      return false;
    case Kind::Tap:
      return tap(step);
    case Kind::Screenshot:
      // Yields so that no later step changes the scene before this frame is drawn and captured.
      // The line is kept apart because the result comes only in afterDraw.
      shotPath_ = step.args.at(0);
      shotLine_ = step.line;
      return false;
    case Kind::ExpectText:
      expectText(step, engine);
      return true;
    case Kind::ExpectScene: {
      ++expectations_;
      const std::string& actual = engine.activeScene().name();
      if (actual != step.args.at(0)) {
        fail(engine, step.line,
             "expected scene " + quoted(step.args[0]) + ", got " + quoted(actual));
      }
      return true;
    }
    case Kind::ExpectFit: {
      ++expectations_;
      const std::vector<std::string> problems =
          host_.layoutProblems ? host_.layoutProblems() : std::vector<std::string>{};
      // Every problem becomes a failure of its own, so three misfits add three failures to a
      // single expectation.
      for (const std::string& p : problems) fail(engine, step.line, "layout: " + p);
      if (problems.empty()) engine.log().info("script: every text fits and shows");
      return true;
    }
    case Kind::WaitText:
    case Kind::WaitScene:
      if (waitOver(step, engine)) return true;
      // Reached only when the condition does not hold yet. With a limit of zero seconds it is
      // still tested once more on the next frame.
      waitingFor_ = step;
      waitDeadline_ = engine.time().time + step.number;
      return false;
    case Kind::Window:
      windowEvent(step);
      return false;
    case Kind::Log:
      engine.log().info(step.args.at(0));
      return true;
    case Kind::Drop:
      drop(step.args.at(0));
      return false;
    case Kind::Wheel:
      return wheel(step, engine);
    case Kind::Type:
      type(step.args.at(0));
      return false;
    case Kind::Quit:
      engine.requestQuit();
      // Yields, so steps written after quit do not run in this frame; those still left when the
      // game stops are reported by finish().
      return false;
  }
  return true;
}

void ScriptRunner::drop(const std::string& path) {
  // As SDL's own drop: the path is SDL's allocation, freed by whoever handles the event.
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.windowID = host_.windowId;
  e.drop.file = SDL_strdup(path.c_str());
  // A refused event reaches no handler, so the copy of the path must be freed here.
  if (!push(e)) SDL_free(e.drop.file);
}

// Fills one event and uses it for both directions. For a full key stroke the release is parked
// until the next frame, so the game sees the key held for one frame instead of a press and release
// at once.
void ScriptRunner::key(const ScriptStep& step, bool down, bool up) {
  const auto code = scriptKeyCode(step.args.at(0));
  if (!code) return;  // the parser only lets known names through
  SDL_Event e{};
  e.key.windowID = host_.windowId;
  e.key.keysym.sym = code->first;
  e.key.keysym.scancode = code->second;
  e.key.keysym.mod = KMOD_NONE;
  e.key.repeat = 0;
  if (down) {
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    push(e);
  }
  if (up) {
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    if (down) {
      releaseNext_.push_back(e);
    } else {
      push(e);
    }
  }
}

// Only queues the event; the real window is neither minimised nor loses its focus.
void ScriptRunner::windowEvent(const ScriptStep& step) {
  const auto event = scriptWindowEvent(step.args.at(0));
  if (!event) return;  // the parser only lets known names through
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = host_.windowId;
  e.window.event = static_cast<Uint8>(*event);
  push(e);
}

bool ScriptRunner::click(const ScriptStep& step, engine::Engine& engine, bool release) {
  std::string why;
  const auto rect = target(step.args.at(0), engine, why);
  if (!rect) {
    fail(engine, step.line, "cannot click " + quoted(step.args[0]) + ": " + why);
    // A missing target is recorded, but nothing was sent, so the script goes on without waiting a
    // frame.
    return true;
  }
  const glm::ivec2 p = centreOf(*rect);
  // The pointer has to arrive before the button goes down, so that the UI meets the press with the
  // pointer already over the widget.
  moveMouse(p);
  push(leftButton(true, p));
  if (release) {
    // Sent at the start of the next beforeFrame, at the same point, so press and release fall into
    // separate frames.
    releaseNext_.push_back(leftButton(false, p));
  }
  return false;
}

// Relative motion is counted from the last scripted position: going from (100, 50) to (140, 30)
// reports 40 and -20. The new position is kept for the next move and for letGo().
void ScriptRunner::moveMouse(glm::ivec2 p) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = host_.windowId;
  move.motion.which = 0;
  move.motion.x = p.x;
  move.motion.y = p.y;
  move.motion.xrel = p.x - mouse_.x;
  move.motion.yrel = p.y - mouse_.y;
  push(move);
  mouse_ = p;
}

bool ScriptRunner::wheel(const ScriptStep& step, engine::Engine& engine) {
  std::string why;
  const auto rect = target(step.args.at(0), engine, why);
  if (!rect) {
    fail(engine, step.line, "cannot turn the wheel over " + quoted(step.args[0]) + ": " + why);
    return true;
  }
  moveMouse(centreOf(*rect));
  // SDL counts a turn away from the player as positive.
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = host_.windowId;
  e.wheel.which = 0;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // Script notches count downwards, so "wheel List 3" sends -3. Both the whole and the precise
  // field are set, so a reader of either sees the same turn.
  e.wheel.y = -static_cast<Sint32>(step.number);
  e.wheel.preciseY = -static_cast<float>(step.number);
  push(e);
  return false;
}

void ScriptRunner::type(const std::string& text) {
  // One byte of the event's buffer stays free for the closing zero, which the zeroed event already
  // holds, as copy() adds none.
  constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  size_t at = 0;
  while (at < text.size()) {
    // A text longer than one event is sent as several in the same frame. With room for 31 bytes,
    // 40 plain letters go as 31 and 9; if a two-byte character starts at byte 30, the first event
    // ends after 30 bytes and the character opens the second.
    size_t end = std::min(at + kRoom, text.size());
    // Never through a UTF-8 sequence: back up to the start of the character cut.
    while (end < text.size() && end > at &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
      --end;
    }
    // Reached when the whole stretch holds only continuation bytes, which is not valid UTF-8.
    // Sending the full piece anyway keeps the loop moving forward.
    if (end == at) end = std::min(at + kRoom, text.size());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = host_.windowId;
    text.copy(e.text.text, end - at, at);
    push(e);
    at = end;
  }
}

SDL_Event ScriptRunner::leftButton(bool down, glm::ivec2 p) const {
  SDL_Event button{};
  button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  button.button.windowID = host_.windowId;
  button.button.which = 0;
  button.button.button = SDL_BUTTON_LEFT;
  button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  button.button.clicks = 1;
  button.button.x = p.x;
  button.button.y = p.y;
  return button;
}

// Releases where the pointer was last put, normally the spot that a hold step pressed.
void ScriptRunner::letGo() { push(leftButton(false, mouse_)); }

// SDL gives finger positions as fractions of the window, so in a 1280x720 window "tap 640 180"
// becomes (0.5, 0.25). Each tap takes a new finger id, which keeps successive taps apart.
bool ScriptRunner::tap(const ScriptStep& step) {
  const glm::vec2 size = host_.windowSize ? host_.windowSize() : glm::vec2(0.0f);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = kScriptTouchDevice;
  e.tfinger.fingerId = nextFinger_++;
  e.tfinger.x = size.x > 0.0f ? step.x / size.x : 0.0f;
  e.tfinger.y = size.y > 0.0f ? step.y / size.y : 0.0f;
  e.tfinger.pressure = 1.0f;
  e.tfinger.windowID = host_.windowId;
  push(e);
  // The same event is reused, so finger id and position match the touch that went down; it goes
  // out on the next frame.
  e.type = SDL_FINGERUP;
  e.tfinger.pressure = 0.0f;
  releaseNext_.push_back(e);
  return false;
}

bool ScriptRunner::waitOver(const ScriptStep& step, engine::Engine& engine) const {
  if (step.kind == ScriptStep::Kind::WaitScene) {
    return engine.activeScene().name() == step.args.at(0);
  }
  // The text must match exactly. A label that is absent or not visible just means that the wait
  // goes on.
  const auto actual = engine::UiEvents(engine).visibleLabelText(step.args.at(0));
  return actual && *actual == step.args.at(1);
}

std::string ScriptRunner::waitDescription(const ScriptStep& step, engine::Engine& engine) const {
  if (step.kind == ScriptStep::Kind::WaitScene) {
    return "scene " + quoted(step.args.at(0)) + " never came, still " +
           quoted(engine.activeScene().name());
  }
  // Reads the label again when the wait fails, so the message shows what was on screen at the end.
  const auto actual = engine::UiEvents(engine).visibleLabelText(step.args.at(0));
  return quoted(step.args.at(1)) + " never showed in " + quoted(step.args.at(0)) + ", last " +
         (actual ? quoted(*actual) : std::string("no label of that name"));
}

// Judges the text at this moment only, without waiting, so a script has to yield or use wait-text
// after an action that changes it.
void ScriptRunner::expectText(const ScriptStep& step, engine::Engine& engine) {
  ++expectations_;
  const std::string& name = step.args.at(0);
  const std::string& expected = step.args.at(1);
  const auto actual = engine::UiEvents(engine).visibleLabelText(name);
  if (!actual) {
    fail(engine, step.line,
         "expected " + quoted(expected) + " in " + quoted(name) + ", got no label named " +
             quoted(name));
  } else if (*actual != expected) {
    fail(engine, step.line,
         "expected " + quoted(expected) + " in " + quoted(name) + ", got " + quoted(*actual));
  }
}

// A name is, in this order: a shown widget with that object name, any other shown UI object
// with it, or an option row of an open drop-down list ("List/Option", or "Option" alone).
std::optional<PxRect> ScriptRunner::target(const std::string& name, engine::Engine& engine,
                                           std::string& why) const {
  // Without host callbacks a fixed size stands in, and the window is taken to be as large as the
  // drawable, which makes the scale between them 1.
  const glm::vec2 drawable = host_.drawableSize ? host_.drawableSize() : glm::vec2(1280, 720);
  const glm::vec2 window = host_.windowSize ? host_.windowSize() : drawable;
  std::optional<PxRect> found;
  bool foundWidget = false;
  bool hiddenSeen = false;
  engine::Scene* scenes[] = {&engine.activeScene(), &engine.persistentScene()};
  for (engine::Scene* s : scenes) {
    for (const auto& o : s->objects()) {
      if (o->pendingDestroy() || o->name() != name) continue;
      const auto r = windowRectOf(*o, drawable, window);
      if (!r) {
        // Not a failure yet, because another object of the same name may be visible; it only picks
        // the message at the end.
        hiddenSeen = true;
        continue;
      }
      const bool widget = o->getComponent<engine::Selectable>() != nullptr;
      // The first plain match is kept as a fallback while the search goes on for a selectable one.
      // If a label and a button are both called "Play", the button is returned even when the label
      // comes first or sits in the other scene.
      if (!found || (widget && !foundWidget)) {
        found = r;
        foundWidget = widget;
      }
      if (foundWidget) return found;
    }
  }
  if (found) return found;

  const OptionTarget option = findOption(engine, name);
  if (option.dropdown != nullptr) {
    // Option rows get their rectangle from the host and not from the scene objects, so a list that
    // has just been opened may have none yet.
    if (host_.optionRect) {
      if (auto r = host_.optionRect(*option.dropdown, option.option)) return r;
    }
    why = "the list row was not drawn yet (wait a frame after opening the list)";
    return std::nullopt;
  }
  // A closed list is the more helpful reason, so it is reported ahead of a hidden object.
  if (option.listClosed) {
    why = "its drop-down list is not open (click the drop-down first)";
  } else if (hiddenSeen) {
    why = "it is not shown (hidden, or scrolled out of view)";
  } else {
    why = "nothing with that name is on screen";
  }
  return std::nullopt;
}

void ScriptRunner::afterDraw(engine::Engine& engine) {
  if (shotPath_.empty()) return;
  const std::string path = std::move(shotPath_);
  // Cleared before the attempt, so a failing screenshot is tried once and not again each frame.
  // The explicit clear matters because a moved-from string may hold anything.
  shotPath_.clear();
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // Creates missing folders on the way to the file; a bare file name has no parent and needs none.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Stays as the message when the host has no screenshot callback; otherwise the callback can
  // replace it.
  std::string error = "no renderer to take it";
  if (host_.screenshot && host_.screenshot(path, &error)) {
    engine.log().info("script: screenshot written to " + path);
  } else {
    fail(engine, shotLine_, "screenshot " + quoted(path) + " failed: " + error);
  }
}

int ScriptRunner::finish(engine::Engine& engine) {
  // The game may stop during a trailing wait; a step cut short or never run is a failure.
  const bool holding = !releaseNext_.empty() || !shotPath_.empty();
  if (holding) {
    // A parked release or screenshot can only come from a step that has run, so next_ is at least
    // 1 here.
    fail(engine, script_.steps[next_ - 1].line, "cut short: the game stopped before it ended");
  }
  // With ten steps and next_ at 7, the message names the line of the eighth step and reports three
  // left. This can come on top of the failure above.
  if (next_ < script_.steps.size()) {
    fail(engine, script_.steps[next_].line,
         "not reached: the game stopped with " + std::to_string(script_.steps.size() - next_) +
             " step(s) of the script left");
  }
  if (failures_.empty()) {
    engine.log().info("script: done, " + std::to_string(expectations_) + " expectation(s) held");
    return 0;
  }
  engine.log().error("script: " + std::to_string(failures_.size()) + " failure(s)");
  return 1;
}

}  // namespace platform
