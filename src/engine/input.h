#pragma once

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key {
  Unknown,
  Left,
  Right,
  Up,
  Down,
  A,
  D,
  W,
  S,
  P,
  Space,
  Enter,
  Escape,
  Backspace,
  Tab,
  F11,
  F3,
  Q,
  E,
  Count
};

// A game controller's face buttons, from any controller: A (bottom) and B (right).
enum class PadButton { A, B, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions in pixels with the origin at the bottom left.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

// The input state of the current frame. The platform writes it before the frame's updates;
// game code only reads it.
class Input {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  // Screen size in pixels.
  glm::vec2 screenSize() const { return screenSize_; }
  // Device acceleration in g (x to the right when the device is held upright).
  glm::vec3 acceleration() const { return acceleration_; }
  // Named axes: "Horizontal", "Vertical" in [-1, 1], "Mouse X", "Mouse Y" per frame movement,
  // "Turn" in [-1, 1] (Q and E, a controller's right stick sideways).
  float axis(std::string_view name) const;
  bool key(Key k) const { return held_[index(k)]; }
  bool keyDown(Key k) const { return down_[index(k)]; }
  bool keyUp(Key k) const { return up_[index(k)]; }
  bool padButton(PadButton b) const { return padIndex(b) < kPadButtons && padHeld_[padIndex(b)]; }
  // Went down this frame.
  bool padButtonDown(PadButton b) const {
    return padIndex(b) < kPadButtons && padDown_[padIndex(b)];
  }
  // Pointer in pixels, origin bottom left; buttons 0 left, 1 right, 2 middle.
  glm::vec2 mousePosition() const { return mousePosition_; }
  bool mouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
  bool mouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
  // The device has a touch screen.
  bool touchScreen() const { return touchScreen_; }
  // A game controller is connected.
  bool gamepadConnected() const { return gamepadConnected_; }
  // A finger or the mouse moved or pressed this frame (away from a control that took it).
  bool pointerUsed() const { return pointerUsed_; }
  // Files dropped onto the window this frame, full paths as exact bytes, in drop order.
  const std::vector<std::string>& droppedFiles() const { return dropped_; }
  // The player left the game this frame: its window lost the keyboard focus or was minimised
  // or hidden, or the app went to the background.
  bool focusLost() const { return focusLost_; }
  // The player left the game and has not come back since (the focus, the window or the app
  // returned); false until a window was first left.
  bool windowAway() const { return windowAway_; }

  // Written by the platform.
  void beginFrame();
  void setScreenSize(glm::vec2 size) { screenSize_ = size; }
  void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void setAcceleration(glm::vec3 a) { acceleration_ = a; }
  void setAxis(const std::string& name, float value) { axes_[name] = value; }
  void setKey(Key k, bool down);
  void setPadButton(PadButton b, bool down);
  void setMousePosition(glm::vec2 p) { mousePosition_ = p; }
  void setMouseButton(int button, bool down);
  void setTouchScreen(bool has) { touchScreen_ = has; }
  void setGamepadConnected(bool connected) { gamepadConnected_ = connected; }
  void setPointerUsed(bool used) { pointerUsed_ = used; }
  void addDroppedFile(std::string path) { dropped_.push_back(std::move(path)); }
  void setFocusLost() {
    focusLost_ = true;
    windowAway_ = true;
  }
  void setFocusBack() { windowAway_ = false; }

 private:
  static size_t index(Key k) { return static_cast<size_t>(k); }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static size_t padIndex(PadButton b) { return static_cast<size_t>(b); }
  static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);

  std::vector<Touch> touches_;
  glm::vec2 screenSize_{1280.0f, 720.0f};
  glm::vec3 acceleration_{0.0f};
  std::map<std::string, float, std::less<>> axes_;
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> up_{};
  std::array<bool, kPadButtons> padHeld_{};
  std::array<bool, kPadButtons> padDown_{};
  glm::vec2 mousePosition_{0.0f};
  std::array<bool, 3> mouseHeld_{};
  std::array<bool, 3> mouseDown_{};
  std::vector<std::string> dropped_;
  bool touchScreen_ = false;
  bool gamepadConnected_ = false;
  bool pointerUsed_ = false;
  bool focusLost_ = false;
  bool windowAway_ = false;
};

}  // namespace engine
