#pragma once

#include <SDL.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/input.h"

namespace platform {

// Turns SDL events into the engine's input state, once per frame:
// beginFrame, then handleEvent for every polled event, then endFrame before the updates.
// Fingers, the mouse with its left button held, the steering keys (Left/A, Right/D) and a game
// controller's left/right all appear as touches (pixels, origin bottom left); a key touch sits
// at (0.25 w, 0.25 h) or (0.75 w, 0.25 h), so holding both steering keys gives two touches.
// Any finger or mouse event marks the pointer used for that frame; a touch screen is reported
// while SDL knows one. Controllers are opened when plugged in and forgotten when unplugged. A
// window that loses the focus, is minimised or hidden marks the frame's focus lost and the
// window away until the focus, the window or the app comes back. Destroy before SDL_Quit.
class InputMapper {
 public:
  InputMapper() = default;
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;
  ~InputMapper();

  // Starts a frame: clears this frame's key presses and the mouse movement.
  void beginFrame(engine::Input& input);
  // Feeds one SDL event (keys reach the input at once; touches and axes at endFrame).
  void handleEvent(const SDL_Event& event, engine::Input& input);
  // Writes touches, axes and acceleration for a window of windowSizePx pixels.
  void endFrame(engine::Input& input, glm::vec2 windowSizePx);

  // Stick values inside this fraction of full travel count as centred.
  static constexpr float kStickDeadZone = 0.25f;
  // A stick pushed past this fraction sideways steers like a touch on that half.
  static constexpr float kStickSteer = 0.5f;

 private:
  // One pointer-like source: fingers in normalised units (0..1), the mouse in window pixels,
  // both with the origin at the top left.
  struct Source {
    glm::vec2 position{0.0f};
    bool held = false;
    bool endedThisFrame = false;  // released since the last endFrame
    bool beganThisFrame = false;
  };
  struct Controller {
    SDL_GameController* handle = nullptr;         // null for a controller we only saw events from
    float leftX = 0.0f;                           // after the dead zone, -1 left .. 1 right
    float leftY = 0.0f;                           // -1 down .. 1 up
    float rightX = 0.0f;                          // after the dead zone, -1 left .. 1 right
    bool dpad[4] = {false, false, false, false};  // up, down, left, right
    bool hasAccel = false;
    glm::vec3 accelG{0.0f};  // in g, pointing where gravity pulls (tilt right: +x)
  };

  void press(Source& s, glm::vec2 pos);
  void release(Source& s);
  void openController(int deviceIndex);
  void closeController(SDL_JoystickID id);
  Controller& controller(SDL_JoystickID id);
  int freeFingerId() const;
  void emitTouch(std::vector<engine::Touch>& out, Source& s, int id, glm::vec2 pos);

  std::map<SDL_FingerID, Source> fingers_;
  std::map<SDL_FingerID, int> fingerIds_;
  Source mouse_;
  Source keyLeft_;
  Source keyRight_;
  Source padLeft_;
  Source padRight_;
  bool keyHeld_[static_cast<size_t>(engine::Key::Count)] = {};
  glm::vec2 mouseDelta_{0.0f};    // pixels this frame, y up
  glm::vec2 mousePixels_{0.0f};   // window position, origin top left
  glm::vec2 fingerMotion_{0.0f};  // normalised this frame, y up
  bool pointerUsed_ = false;      // a finger or mouse event since the last endFrame
  std::map<SDL_JoystickID, Controller> controllers_;
  std::map<int, glm::vec2> lastPositions_;  // touch id -> pixels, for phases and deltas
};

// SDL key code to the engine's key (Unknown when the game does not use it).
engine::Key mapKey(SDL_Keycode key);
// An accelerometer sample in m/s^2 (SDL's reaction-to-gravity convention) to the engine's
// acceleration in g (gravity's direction: a device tilted right reads positive x).
glm::vec3 accelerationInG(const float data[3]);

}  // namespace platform
