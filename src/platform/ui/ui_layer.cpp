/*
 * Joins SDL's event stream to Dear ImGui's frame cycle and to the engine's own widgets. Between
 * draws, processEvent queues pointer events and navigation commands in Impl and answers at once
 * whether the UI took the event, judging by the hits of the latest painted frame. draw then spends
 * both queues: commands move the focus before painting, the painter refills the hits, and pointer
 * events and the painter's deferred actions run last, against what has just been laid out. init
 * must succeed first; until then processEvent and draw do nothing.
 */
#include "platform/ui/ui_layer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_navigator.h"
#include "platform/ui/debug_overlay.h"
#include "platform/ui/flat_colour_pass.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_hits.h"
#include "platform/ui/ui_painter.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_style.h"
#include "platform/ui/ui_textures.h"

// ImGui's bundled GL loader (C linkage); pointed at SDL's loader so GLX and EGL both work.
extern "C" int imgl3wInit2(void (*(*proc)(const char*))(void));

namespace platform {

namespace {

using GlProc = void (*)(void);
// SDL_GL_GetProcAddress returns a plain void pointer; the cast gives it the function type
// imgl3wInit2 asks for.
GlProc sdlGlProc(const char* name) { return reinterpret_cast<GlProc>(SDL_GL_GetProcAddress(name)); }

// What a key, gamepad button or stick push asks for. The input handlers queue these and
// applyCommands carries them out in the next draw, in the order they came.
enum class NavCommand { Up, Down, Left, Right, Next, Previous, Submit, Cancel, EndEdit };

}  // namespace

// State that outlives a single call: processEvent writes the queues and the pointer state; draw
// consumes them and leaves hits, hasFocus and imguiActive behind for the events and the draw that
// follow.
struct UiLayer::Impl {
  // The log and the window are borrowed from init's caller and must live as long as events and
  // draws go on.
  engine::Log* log = nullptr;
  SDL_Window* window = nullptr;
  ImGuiContext* context = nullptr;
  FlatColourPass flatColour;
  bool ready = false;
  engine::UiTheme theme;  // the one ImGui's style was last made from

  UiFonts fonts;
  UiTextures textures;
  std::unique_ptr<UiPainter> painter;
  UiPointer pointer;
  UiFrameHits hits;

  // Pointer input since the last draw, in window coordinates; UiPointer works through it after
  // painting.
  std::vector<PointerEvent> events;
  std::vector<NavCommand> commands;
  // Far outside any window until the pointer is first seen, so no hit contains it; the window's
  // leave event puts it back there.
  glm::vec2 pointerAt{-1.0e9f};
  bool pointerDown = false;
  // A press since the last draw: a quick click (or a touchpad tap) goes down and up between two
  // draws, and ImGui, which only sees the button's state once a frame, would miss it.
  bool pressedSinceDraw = false;
  // The finger that drives the pointer; it means something only while fingerDown is true.
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  // Whether an ImGui item was active at the end of the latest draw. It keeps the mouse with ImGui
  // when a drag runs off the widget it began on.
  bool imguiActive = false;
  // Text typed while a field is starting its edit, before ImGui's text box has the keyboard.
  std::string pendingText;
  // Physical keys whose press became a command outside text editing; key() takes their release as
  // well, so the game is not left with half of the pair.
  std::set<SDL_Scancode> keysTaken;
  // Last left stick position per axis (x, then y), kept to notice when a push crosses the
  // threshold.
  float stick[2] = {0.0f, 0.0f};

  // From the latest draw.
  bool hasFocus = false;

  bool overUi(glm::vec2 p) const { return hits.top(p) != nullptr; }
  glm::vec2 windowSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  // Queues the event and answers whether the UI takes it. A press counts when it lands on a hit, a
  // move only while the pointer is capturing, and a release in either case, so a drag that began
  // on a widget and ends over the game is still the UI's. The queue is worked through in draw, so
  // capturing() describes presses handled by earlier draws.
  bool pointerEvent(PointerEvent::Kind kind, glm::vec2 p) {
    const bool before = pointer.capturing();
    pointerAt = p;
    events.push_back({kind, p, {0.0f, 0.0f}});
    switch (kind) {
      case PointerEvent::Kind::Down:
        pointerDown = true;
        pressedSinceDraw = true;
        return overUi(p);
      case PointerEvent::Kind::Up:
        pointerDown = false;
        return before || overUi(p);
      default:
        return before;
    }
  }

  bool key(const SDL_KeyboardEvent& k, bool down) {
    // ImGui is told of every key first, taken or not. SDL_Event is a union and k is its key
    // member, so the cast gives back the event it came from.
    ImGui_ImplSDL2_ProcessEvent(reinterpret_cast<const SDL_Event*>(&k));
    const SDL_Keycode sym = k.keysym.sym;
    // While a field is edited, releases are reported as taken too, and Enter or Escape only queues
    // the end of the edit, which the next draw carries out.
    if (painter->editing()) {
      if (down && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_ESCAPE)) {
        commands.push_back(NavCommand::EndEdit);
      }
      return sym != SDLK_F11;  // typing belongs to the field
    }
    if (!down) {
      // erase gives 1 when the press was taken and 0 when it was not, which is just the answer
      // needed for the release.
      return keysTaken.erase(k.keysym.scancode) != 0;
    }
    bool take = false;
    const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
    switch (sym) {
      case SDLK_UP:
        take = nav(NavCommand::Up);
        break;
      case SDLK_DOWN:
        take = nav(NavCommand::Down);
        break;
      case SDLK_LEFT:
        take = nav(NavCommand::Left);
        break;
      case SDLK_RIGHT:
        take = nav(NavCommand::Right);
        break;
      case SDLK_TAB:
        take = nav(shift ? NavCommand::Previous : NavCommand::Next);
        break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_SPACE:
        // Without a focused widget or an open list these keys are left to the game.
        if (hasFocus || painter->anyListOpen()) {
          commands.push_back(NavCommand::Submit);
          take = true;
        }
        break;
      case SDLK_ESCAPE:
        if (painter->anyListOpen()) {
          commands.push_back(NavCommand::Cancel);
          take = true;
        }
        break;
      default:
        break;
    }
    if (take) keysTaken.insert(k.keysym.scancode);
    return take;
  }

  // Focus moves only while something on a navigable canvas can take focus.
  bool nav(NavCommand c) {
    if (!painter->hasNavigables() && !painter->anyListOpen()) return false;
    commands.push_back(c);
    return true;
  }

  bool controllerButton(const SDL_ControllerButtonEvent& b) {
    switch (b.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return nav(NavCommand::Up);
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return nav(NavCommand::Down);
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return nav(NavCommand::Left);
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return nav(NavCommand::Right);
      case SDL_CONTROLLER_BUTTON_A:
        if (hasFocus || painter->anyListOpen()) {
          commands.push_back(NavCommand::Submit);
          return true;
        }
        return nav(NavCommand::Down);  // the first press picks the first widget
      case SDL_CONTROLLER_BUTTON_B:
        if (painter->anyListOpen() || painter->editing()) {
          // When a field is being edited, the button ends the edit, even if a list is open too.
          commands.push_back(painter->editing() ? NavCommand::EndEdit : NavCommand::Cancel);
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  // The left stick steps focus once per push past the threshold; the game may still read it.
  void controllerAxis(const SDL_ControllerAxisEvent& a) {
    const int i = a.axis == SDL_CONTROLLER_AXIS_LEFTX   ? 0
                  : a.axis == SDL_CONTROLLER_AXIS_LEFTY ? 1
                                                        : -1;
    if (i < 0) return;
    const float v = static_cast<float>(a.value) / 32767.0f;
    const float before = stick[i];
    stick[i] = v;
    // Only the crossing counts: going from 0.5 to 0.65 steps once, 0.65 to 0.9 does nothing, and
    // the stick must come back under 0.6 before the axis can step again. SDL's vertical axis grows
    // downwards, so a positive value means Down.
    if (std::abs(before) < 0.6f && std::abs(v) >= 0.6f) {
      if (i == 0) nav(v > 0 ? NavCommand::Right : NavCommand::Left);
      if (i == 1) nav(v > 0 ? NavCommand::Down : NavCommand::Up);
    }
  }

  // Runs the queued commands in order. draw calls this before it asks for the focused widget, so
  // the frame about to be painted shows the result. Each command also switches the focus highlight
  // on, since it came from a key or the gamepad.
  void applyCommands(engine::Engine& engine) {
    engine::UiNavigator& navigator = engine::UiNavigator::of(engine);
    for (NavCommand c : commands) {
      navigator.highlightVisible = true;
      switch (c) {
        case NavCommand::Up:
          navigator.move(engine, engine::NavDirection::Up);
          break;
        case NavCommand::Down:
          navigator.move(engine, engine::NavDirection::Down);
          break;
        case NavCommand::Left:
          navigator.move(engine, engine::NavDirection::Left);
          break;
        case NavCommand::Right:
          navigator.move(engine, engine::NavDirection::Right);
          break;
        case NavCommand::Next:
          navigator.next(engine, false);
          break;
        case NavCommand::Previous:
          navigator.next(engine, true);
          break;
        case NavCommand::Submit:
          navigator.submit(engine);
          break;
        case NavCommand::Cancel:
          navigator.cancel(engine);
          break;
        case NavCommand::EndEdit:
          for (const auto& cand : navigator.candidates(engine)) {
            if (auto* f = dynamic_cast<engine::InputField*>(cand.widget); f && f->isEditing()) {
              f->endEdit();
            }
          }
          break;
      }
    }
    commands.clear();
  }
};

UiLayer::UiLayer() : impl_(std::make_unique<Impl>()) {}

UiLayer::~UiLayer() { shutdown(); }

bool UiLayer::ready() const { return impl_->ready; }

// The reference stays good while the layer lives, but each painted frame rewrites the contents.
const UiFrameHits& UiLayer::lastFrame() const { return impl_->hits; }

// Builds things in the order they depend on each other: the context, then the style and fonts that
// need it, then the two backends, then the painter. When a backend fails, the context and any
// backend already started are taken down and ready stays false. A call while the layer is running
// swaps the log, warns and reports success.
bool UiLayer::init(SDL_Window* window, void* glContext, const std::string& assetsDir,
                   engine::Log& log) {
  Impl& m = *impl_;
  m.log = &log;
  if (m.ready) {
    log.warning("ui: the UI layer is already running");
    return true;
  }
  if (window == nullptr || glContext == nullptr) {
    log.error("ui: no window or GL context; the UI will not be drawn");
    return false;
  }
  IMGUI_CHECKVERSION();
  m.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m.context);
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Leaves the mouse cursor to the game; the SDL backend would otherwise change it.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  applyGameStyle(ImGui::GetStyle(), m.theme);
  m.fonts.load(log, UiFonts::folders(assetsDir));
  m.window = window;
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
    log.error("ui: ImGui's SDL backend did not start; the UI will not be drawn");
    ImGui::DestroyContext(m.context);
    m.context = nullptr;
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    log.error("ui: ImGui's OpenGL 3 backend did not start; the UI will not be drawn");
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m.context);
    m.context = nullptr;
    return false;
  }
  imgl3wInit2(&sdlGlProc);
  m.textures.setAssetsDir(assetsDir);
  m.painter = std::make_unique<UiPainter>(m.fonts, m.textures, log);
  // Set last, because this flag is what lets processEvent, draw and shutdown act.
  m.ready = true;
  log.info(std::string("ui: Dear ImGui ") + IMGUI_VERSION + " ready" +
           (m.fonts.haveDejaVu() ? " with DejaVu Sans" : " with the default font"));
  return true;
}

void UiLayer::useFlatColourShader(bool on) { impl_->flatColour.enabled = on; }

// The GL objects go first, and the ImGui context goes only after both backends, which still use it
// while they shut down. The painter is dropped at the end; init makes a new one.
void UiLayer::shutdown() {
  Impl& m = *impl_;
  if (!m.ready) return;
  ImGui::SetCurrentContext(m.context);
  m.textures.clear();
  m.flatColour.release();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(m.context);
  m.context = nullptr;
  m.painter.reset();
  m.ready = false;
}

bool UiLayer::processEvent(const SDL_Event& e) {
  Impl& m = *impl_;
  if (!m.ready) return false;
  ImGui::SetCurrentContext(m.context);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // the finger events carry it
      return m.pointerEvent(PointerEvent::Kind::Move,
                            {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can also report a touch as mouse events; taking both would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      const glm::vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      // Other buttons are not queued; over the UI they are just kept from the game.
      if (e.button.button != SDL_BUTTON_LEFT) return m.overUi(p);
      return m.pointerEvent(
          e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, p);
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // A flipped wheel reports reversed values, so -1 turns them back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      // Placed where the pointer was last seen.
      m.events.push_back({PointerEvent::Kind::Wheel,
                          m.pointerAt,
                          {flip * e.wheel.preciseX, flip * e.wheel.preciseY}});
      return m.overUi(m.pointerAt);
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The first finger down drives the UI pointer; other fingers are the game's.
      if (e.type == SDL_FINGERDOWN && !m.fingerDown) {
        // Held until this same finger lifts; a second finger meanwhile falls into the branch below
        // and is passed on.
        m.fingerDown = true;
        m.finger = e.tfinger.fingerId;
      } else if (!m.fingerDown || e.tfinger.fingerId != m.finger) {
        return false;
      }
      // SDL gives touch positions as fractions of the window: 0.5 across a 1280 wide window is
      // 640.
      const glm::vec2 size = m.windowSize();
      const glm::vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
      if (e.type == SDL_FINGERUP) m.fingerDown = false;
      return m.pointerEvent(e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                            : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                     : PointerEvent::Kind::Move,
                            p);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return m.key(e.key, e.type == SDL_KEYDOWN);
    case SDL_TEXTINPUT:
      // ImGui's text box has the keyboard only once it has been drawn, so the first letters of an
      // edit can come too early. They are held in pendingText until draw hands them over.
      if (!ImGui::GetIO().WantTextInput) {
        if (m.painter->editing()) m.pendingText += e.text.text;
        return m.painter->editing();
      }
      ImGui_ImplSDL2_ProcessEvent(&e);
      return true;
    case SDL_TEXTEDITING:
      ImGui_ImplSDL2_ProcessEvent(&e);
      return m.painter->editing();
    case SDL_CONTROLLERBUTTONDOWN:
      return m.controllerButton(e.cbutton);
    case SDL_CONTROLLERAXISMOTION:
      m.controllerAxis(e.caxis);
      return false;
    case SDL_WINDOWEVENT:
      ImGui_ImplSDL2_ProcessEvent(&e);
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) m.pointerAt = {-1.0e9f, -1.0e9f};
      return false;
    default:
      return false;
  }
}

// The order of steps matters: the mouse state must be in place before ImGui::NewFrame reads it,
// commands run before painting so that the focus is current, and pointer events and actions run
// after painting so that they meet this frame's layout.
void UiLayer::draw(engine::Engine& engine) {
  Impl& m = *impl_;
  if (!m.ready) return;
  ImGui::SetCurrentContext(m.context);
  if (!(m.theme == engine.uiTheme())) {
    m.theme = engine.uiTheme();
    applyGameStyle(ImGui::GetStyle(), m.theme);
  }
  int ww = 0;
  int wh = 0;
  int dw = 0;
  int dh = 0;
  SDL_GetWindowSize(m.window, &ww, &wh);
  SDL_GL_GetDrawableSize(m.window, &dw, &dh);
  // Nothing is consumed on this path: queued input waits for the next draw that has a size.
  if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return;  // minimised

  ImGui_ImplOpenGL3_NewFrame();
  // The SDL backend fills in mouse state of its own here, so ours is written after it.
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // ImGui sees the pointer only over its own widgets (or while it drags one); everything else
  // is resolved against our own hits so the top-most panel wins.
  const UiHit* under = m.hits.top(m.pointerAt);
  const bool giveMouse = m.imguiActive || (under != nullptr && under->imguiOwned);
  io.MousePos = giveMouse ? ImVec2(m.pointerAt.x, m.pointerAt.y) : ImVec2(-FLT_MAX, -FLT_MAX);
  // The release of a press ImGui has not seen yet comes on the next frame.
  io.MouseDown[0] = giveMouse && (m.pointerDown || m.pressedSinceDraw);
  // Cleared whether or not ImGui got the mouse, so a press is held over for one frame only.
  m.pressedSinceDraw = false;
  io.MouseDown[1] = io.MouseDown[2] = false;
  // Wheel events go through our own queue, so ImGui gets none to scroll by.
  io.MouseWheel = 0.0f;
  io.MouseWheelH = 0.0f;
  ImGui::NewFrame();
  // NewFrame has just said whether a text box has the keyboard; held-back typing goes there.
  if (!m.pendingText.empty() && (io.WantTextInput || !m.painter->editing())) {
    if (io.WantTextInput) io.AddInputCharactersUTF8(m.pendingText.c_str());
    m.pendingText.clear();
  }

  m.applyCommands(engine);
  engine::UiNavigator& navigator = engine::UiNavigator::of(engine);
  PaintFrame frame;
  frame.screenPixels = {static_cast<float>(dw), static_cast<float>(dh)};
  // 2 for a drawable of 2560 pixels in a window 1280 wide.
  frame.pixelsPerPoint = static_cast<float>(dw) / static_cast<float>(ww);
  frame.pointer = m.pointerAt;
  frame.pressed = m.pointer.pressed();
  frame.focused = navigator.focused(engine);
  frame.focusVisible = navigator.highlightVisible;
  // Kept for key and controllerButton, which decide between draws whether Enter or A has a widget
  // to act on.
  m.hasFocus = frame.focused != nullptr;

  // One bare window over everything: the painter draws into its draw list, and the text boxes and
  // the colour picker need a window to live in.
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(io.DisplaySize);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                 ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::Begin("##torusonic-ui", nullptr, flags);
  m.painter->paint(engine, frame, m.hits);
  ImGui::End();
  m.imguiActive = ImGui::IsAnyItemActive();

  m.pointer.process(m.events, m.hits, engine);
  m.events.clear();
  // Changes noted down while painting, such as typed text or a picked colour, reach the widgets
  // only now, when the tree is no longer being walked.
  m.painter->runActions();
  drawDebugOverlay(engine, *ImGui::GetForegroundDrawList(), frame.screenPixels);

  ImGui::Render();
  // Works on finished draw data, so it sits between Render and the backend's drawing. ImGui gives
  // untextured shapes the atlas's white pixel as their texture coordinate, which tells them from
  // text and pictures.
  m.flatColour.split(*ImGui::GetDrawData(), io.Fonts->TexID, ImGui::GetFontTexUvWhitePixel(),
                     *m.log);
  // In drawable pixels, which differ from window units on a high-density display.
  glViewport(0, 0, dw, dh);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform
