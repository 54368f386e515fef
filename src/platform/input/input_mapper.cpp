/*
 * Turns SDL events into one frame of engine input: touches, axes, keys, pointer and tilt. A frame
 * runs beginFrame(), then handleEvent() for each event, then endFrame(). Keys and buttons go to
 * Input as they arrive, while motion, sticks and touches are kept here until endFrame() merges
 * them. Fingers, the left mouse button, steering keys and pads are each a Source, whose held,
 * began and ended flags emitTouch() turns into a touch with a phase.
 */
#include "platform/input/input_mapper.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Pointer movement axes follow the phone engine's default: 0.1 per pixel.
constexpr float kMouseAxisPerPixel = 0.1f;
// SDL stick values run from -32768 to 32767, so full left divides to slightly below -1; deadZone()
// caps it.
constexpr float kStickMax = 32767.0f;
// Steering keys act as a finger in the lower quarter of their half of the screen.
constexpr glm::vec2 kLeftKeyTouch{0.25f, 0.75f};  // normalised, origin top left
constexpr glm::vec2 kRightKeyTouch{0.75f, 0.75f};
// Touch ids of the stand-in sources; real fingers count up from 0.
constexpr int kMouseTouchId = 1000;
constexpr int kLeftTouchId = 1001;
constexpr int kRightTouchId = 1002;
constexpr int kPadLeftTouchId = 1003;
constexpr int kPadRightTouchId = 1004;

enum Dpad { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

float deadZone(float v) {
  const float a = std::abs(v);
  if (a <= InputMapper::kStickDeadZone) {
    return 0.0f;
  }
  const float scaled = (a - InputMapper::kStickDeadZone) / (1.0f - InputMapper::kStickDeadZone);
  return std::copysign(std::min(scaled, 1.0f), v);
}

}  // namespace

// Matches keycodes, not scancodes, so letters follow the keyboard layout. Other keys become
// Unknown, which handleEvent() drops.
engine::Key mapKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return engine::Key::Left;
    case SDLK_RIGHT:
      return engine::Key::Right;
    case SDLK_UP:
      return engine::Key::Up;
    case SDLK_DOWN:
      return engine::Key::Down;
    case SDLK_a:
      return engine::Key::A;
    case SDLK_d:
      return engine::Key::D;
    case SDLK_w:
      return engine::Key::W;
    case SDLK_s:
      return engine::Key::S;
    case SDLK_p:
      return engine::Key::P;
    case SDLK_SPACE:
      return engine::Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return engine::Key::Enter;
    case SDLK_ESCAPE:
      return engine::Key::Escape;
    case SDLK_BACKSPACE:
      return engine::Key::Backspace;
    case SDLK_TAB:
      return engine::Key::Tab;
    case SDLK_F11:
      return engine::Key::F11;
    case SDLK_F3:
      return engine::Key::F3;
    case SDLK_q:
      return engine::Key::Q;
    case SDLK_e:
      return engine::Key::E;
    default:
      return engine::Key::Unknown;
  }
}

// A pad lying level reports about (0, 9.8, 0) in m/s², which becomes (0, -1, 0).
glm::vec3 accelerationInG(const float data[3]) {
  // SDL reports the reaction to gravity (+g up at rest); the game expects gravity's pull.
  return -glm::vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY;
}

InputMapper::~InputMapper() {
  for (auto& [id, c] : controllers_) {
    if (c.handle != nullptr) {
      SDL_GameControllerClose(c.handle);
    }
  }
}

// Must come before the frame's events, because mouseDelta_ adds up from zero until endFrame()
// reads it.
void InputMapper::beginFrame(engine::Input& input) {
  input.beginFrame();
  mouseDelta_ = glm::vec2(0.0f);
}

// Repeated calls while held only move the source; beganThisFrame is set on the change alone and
// stays until emitTouch() clears it. A press also cancels an end not yet emitted, so up and down
// again within a frame come out as a new Began.
void InputMapper::press(Source& s, glm::vec2 pos) {
  if (!s.held) {
    s.beganThisFrame = true;
  }
  s.held = true;
  s.endedThisFrame = false;
  s.position = pos;
}

// Does nothing unless held, so endFrame() can call it each frame for idle keys without producing
// an Ended touch.
void InputMapper::release(Source& s) {
  if (s.held) {
    s.held = false;
    s.endedThisFrame = true;
  }
}

// Creates the entry if the id is new, so an axis, button or sensor event can make one whose handle
// is null. Code that uses handle has to check it.
InputMapper::Controller& InputMapper::controller(SDL_JoystickID id) { return controllers_[id]; }

void InputMapper::openController(int deviceIndex) {
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (gc == nullptr) {
    return;  // not a usable controller; the game goes on without it
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  Controller& c = controller(id);
  if (c.handle != nullptr) {
    SDL_GameControllerClose(gc);  // already open: drop the extra reference
    return;
  }
  c.handle = gc;
  if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) == SDL_TRUE) {
    SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE);
  }
}

void InputMapper::closeController(SDL_JoystickID id) {
  auto it = controllers_.find(id);
  if (it == controllers_.end()) {
    return;
  }
  if (it->second.handle != nullptr) {
    SDL_GameControllerClose(it->second.handle);
  }
  controllers_.erase(it);
}

// Source positions differ in unit: fingers are kept as fractions of the window, the mouse in
// pixels, both from the top left. endFrame() converts them.
void InputMapper::handleEvent(const SDL_Event& e, engine::Input& input) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        input.setFocusLost();
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN) {
        input.setFocusBack();
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      input.setFocusLost();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      input.setFocusBack();
      break;
    case SDL_DROPFILE:
      // SDL hands over the path; it must be freed whatever the game does with it.
      if (e.drop.file != nullptr) {
        input.addDroppedFile(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      pointerUsed_ = true;
      Source& s = fingers_[e.tfinger.fingerId];
      // The lookup above has already added this finger, so a size of 1 means it is alone. A lifted
      // finger still counts until endFrame() removes it.
      if (e.type == SDL_FINGERMOTION && s.held && fingers_.size() == 1) {
        // A single dragging finger moves the pointer axes, as on a phone.
        fingerMotion_ += glm::vec2(e.tfinger.dx, -e.tfinger.dy);
      }
      press(s, glm::clamp(glm::vec2(e.tfinger.x, e.tfinger.y), glm::vec2(0.0f), glm::vec2(1.0f)));
      break;
    }
    case SDL_FINGERUP: {
      pointerUsed_ = true;
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it != fingers_.end()) {
        // Stored before the release so that the Ended touch is reported where the finger left.
        it->second.position =
            glm::clamp(glm::vec2(e.tfinger.x, e.tfinger.y), glm::vec2(0.0f), glm::vec2(1.0f));
        release(it->second);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) {
        break;  // the finger itself is already a touch
      }
      pointerUsed_ = true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      mousePixels_ = glm::vec2(e.button.x, e.button.y);
      input.setMouseButton(button, down);
      if (button == 0) {
        if (down) {
          press(mouse_, mousePixels_);
        } else {
          mouse_.position = mousePixels_;
          release(mouse_);
        }
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // SDL's mouse copy of a finger; counting it would move the pointer axes twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) {
        break;
      }
      pointerUsed_ = true;
      mousePixels_ = glm::vec2(e.motion.x, e.motion.y);
      // Window y grows downward, so its sign is turned to make upward motion positive. Several
      // events in a frame add up.
      mouseDelta_ += glm::vec2(e.motion.xrel, -e.motion.yrel);
      if (mouse_.held) {
        mouse_.position = mousePixels_;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const engine::Key k = mapKey(e.key.keysym.sym);
      if (k == engine::Key::Unknown) {
        break;
      }
      const bool down = e.type == SDL_KEYDOWN;
      // endFrame() builds axes and steering touches from keyHeld_ and releases keyLeft_ and
      // keyRight_ by it. Letting go of A while Left is still down therefore does not end the
      // touch.
      keyHeld_[static_cast<size_t>(k)] = down;
      input.setKey(k, down);
      // Pressed now, so a tap that also ends within this frame still shows as a touch.
      if (down && (k == engine::Key::Left || k == engine::Key::A)) {
        press(keyLeft_, kLeftKeyTouch);
      } else if (down && (k == engine::Key::Right || k == engine::Key::D)) {
        press(keyRight_, kRightKeyTouch);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index; in the other controller events it is the joystick instance
      // id that keys controllers_.
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      Controller& c = controller(e.caxis.which);
      const float v = deadZone(static_cast<float>(e.caxis.value) / kStickMax);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        c.leftX = v;
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        c.leftY = -v;  // SDL's stick y grows downward
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) {
        c.rightX = v;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Controller& c = controller(e.cbutton.which);
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          c.dpad[kUp] = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          c.dpad[kDown] = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          c.dpad[kLeft] = down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          c.dpad[kRight] = down;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          input.setPadButton(engine::PadButton::A, down);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          input.setPadButton(engine::PadButton::B, down);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          // Start pauses and resumes, as Escape does on the keyboard.
          input.setKey(engine::Key::Escape, down);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERSENSORUPDATE:
      if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
        Controller& c = controller(e.csensor.which);
        c.hasAccel = true;
        c.accelG = accelerationInG(e.csensor.data);
      }
      break;
    default:
      break;
  }
}

// Gives the lowest number not in use: with 0 and 2 taken, the next finger is 1. SDL's own finger
// ids need not be small or consecutive.
int InputMapper::freeFingerId() const {
  for (int candidate = 0;; ++candidate) {
    const bool used =
        std::any_of(fingerIds_.begin(), fingerIds_.end(),
                    [candidate](const auto& entry) { return entry.second == candidate; });
    if (!used) {
      return candidate;
    }
  }
}

// Adds at most one touch for the source, then clears its frame flags. pos and lastPositions_ are
// both in pixels from the bottom left, so going from (100, 200) to (110, 200) is Moved with a
// delta of (10, 0).
void InputMapper::emitTouch(std::vector<engine::Touch>& out, Source& s, int id, glm::vec2 pos) {
  if (!s.held && !s.endedThisFrame) {
    return;
  }
  engine::Touch t;
  t.fingerId = id;
  t.position = pos;
  auto last = lastPositions_.find(id);
  // Without a last position there is no delta to take. A tap that began and ended within the frame
  // yields just one Ended touch.
  if (s.beganThisFrame || last == lastPositions_.end()) {
    t.phase = s.held ? engine::TouchPhase::Began : engine::TouchPhase::Ended;
  } else {
    t.deltaPosition = pos - last->second;
    t.phase = !s.held                              ? engine::TouchPhase::Ended
              : t.deltaPosition != glm::vec2(0.0f) ? engine::TouchPhase::Moved
                                                   : engine::TouchPhase::Stationary;
  }
  if (s.held) {
    lastPositions_[id] = pos;
  } else {
    // Forgotten so that the next touch with this id does not measure its delta from here.
    lastPositions_.erase(id);
  }
  s.beganThisFrame = false;
  s.endedThisFrame = false;
  out.push_back(t);
}

// Merges what the events left behind. Key and pad sources must be updated before touches are
// emitted, and pointerUsed_ and fingerMotion_ are cleared only once reported.
void InputMapper::endFrame(engine::Input& input, glm::vec2 windowSizePx) {
  const glm::vec2 size = glm::max(windowSizePx, glm::vec2(1.0f));
  input.setScreenSize(size);
  // Normalised top-left positions to pixels with the origin at the bottom left.
  auto toPixels = [size](glm::vec2 n) { return glm::vec2(n.x * size.x, (1.0f - n.y) * size.y); };
  auto key = [this](engine::Key k) { return keyHeld_[static_cast<size_t>(k)]; };

  bool padLeft = false;
  bool padRight = false;
  float padH = 0.0f;
  float padV = 0.0f;
  const Controller* accel = nullptr;
  float stickTilt = 0.0f;
  float padTurn = 0.0f;
  // With several pads the strongest deflection wins on each axis, not the sum: -0.8 beats 0.5. One
  // pad is enough to steer, and the first found with accelerometer data supplies the tilt.
  for (const auto& [id, c] : controllers_) {
    if (std::abs(c.rightX) > std::abs(padTurn)) padTurn = c.rightX;
    // Stick and d-pad add up within a pad: 0.4 plus right on the d-pad is 1.4, held to 1.
    const float h = std::clamp(
        c.leftX + (c.dpad[kRight] ? 1.0f : 0.0f) - (c.dpad[kLeft] ? 1.0f : 0.0f), -1.0f, 1.0f);
    const float v = std::clamp(
        c.leftY + (c.dpad[kUp] ? 1.0f : 0.0f) - (c.dpad[kDown] ? 1.0f : 0.0f), -1.0f, 1.0f);
    if (std::abs(h) > std::abs(padH)) padH = h;
    if (std::abs(v) > std::abs(padV)) padV = v;
    padLeft = padLeft || c.dpad[kLeft] || c.leftX <= -kStickSteer;
    padRight = padRight || c.dpad[kRight] || c.leftX >= kStickSteer;
    if (c.hasAccel && accel == nullptr) {
      accel = &c;
    }
    if (std::abs(c.leftX) > std::abs(stickTilt)) stickTilt = c.leftX;
  }

  const bool left = key(engine::Key::Left) || key(engine::Key::A);
  const bool right = key(engine::Key::Right) || key(engine::Key::D);
  if (left) {
    press(keyLeft_, kLeftKeyTouch);
  } else {
    release(keyLeft_);
  }
  if (right) {
    press(keyRight_, kRightKeyTouch);
  } else {
    release(keyRight_);
  }
  if (padLeft) {
    press(padLeft_, kLeftKeyTouch);
  } else {
    release(padLeft_);
  }
  if (padRight) {
    press(padRight_, kRightKeyTouch);
  } else {
    release(padRight_);
  }

  std::vector<engine::Touch> touches;
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    auto idIt = fingerIds_.find(it->first);
    if (idIt == fingerIds_.end()) {
      idIt = fingerIds_.emplace(it->first, freeFingerId()).first;
    }
    const int id = idIt->second;
    emitTouch(touches, it->second, id, toPixels(it->second.position));
    // A lifted finger is dropped only after its Ended touch went out, which frees its small id for
    // another finger.
    if (!it->second.held) {
      fingerIds_.erase(idIt);
      it = fingers_.erase(it);
    } else {
      ++it;
    }
  }
  const glm::vec2 mousePx(mousePixels_.x, size.y - mousePixels_.y);
  // Already in pixels, so only y is flipped: 100 from the top of a 720 high window is 620.
  emitTouch(touches, mouse_, kMouseTouchId,
            glm::vec2(mouse_.position.x, size.y - mouse_.position.y));
  emitTouch(touches, keyLeft_, kLeftTouchId, toPixels(kLeftKeyTouch));
  emitTouch(touches, keyRight_, kRightTouchId, toPixels(kRightKeyTouch));
  emitTouch(touches, padLeft_, kPadLeftTouchId, toPixels(kLeftKeyTouch));
  emitTouch(touches, padRight_, kPadRightTouchId, toPixels(kRightKeyTouch));
  input.setTouches(std::move(touches));
  input.setMousePosition(mousePx);
  input.setPointerUsed(pointerUsed_);
  pointerUsed_ = false;
  input.setTouchScreen(SDL_GetNumTouchDevices() > 0);
  input.setGamepadConnected(std::any_of(controllers_.begin(), controllers_.end(),
                                        [](const auto& c) { return c.second.handle != nullptr; }));

  const float keyH = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
  const float keyV = (key(engine::Key::Up) || key(engine::Key::W) ? 1.0f : 0.0f) -
                     (key(engine::Key::Down) || key(engine::Key::S) ? 1.0f : 0.0f);
  // Keys win over pads, but left and right held together cancel to 0, which lets the pad value
  // through.
  input.setAxis("Horizontal", std::clamp(keyH != 0.0f ? keyH : padH, -1.0f, 1.0f));
  input.setAxis("Vertical", std::clamp(keyV != 0.0f ? keyV : padV, -1.0f, 1.0f));
  const float keyTurn = (key(engine::Key::E) ? 1.0f : 0.0f) - (key(engine::Key::Q) ? 1.0f : 0.0f);
  input.setAxis("Turn", std::clamp(keyTurn != 0.0f ? keyTurn : padTurn, -1.0f, 1.0f));

  // Finger motion is a fraction of the window: a drag of 0.1 across 1280 pixels is 128, or 12.8 on
  // the axis.
  const glm::vec2 fingerPx = fingerMotion_ * size;
  const glm::vec2 pointer = (mouseDelta_ + fingerPx) * kMouseAxisPerPixel;
  input.setAxis("Mouse X", pointer.x);
  input.setAxis("Mouse Y", pointer.y);
  fingerMotion_ = glm::vec2(0.0f);

  // Without accelerometer data the left stick stands in: pushed fully right, it reads as 1 g along
  // x. The d-pad has no part in this.
  input.setAcceleration(accel != nullptr ? accel->accelG : glm::vec3(stickTilt, 0.0f, 0.0f));
}

}  // namespace platform
