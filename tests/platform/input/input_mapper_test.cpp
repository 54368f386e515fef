/*
 * Builds SDL events by hand, feeds them to an InputMapper and checks the engine::Input that comes
 * out: touches, keys, axes, pad buttons, acceleration, dropped files and focus. A frame is
 * beginFrame, then handleEvent for each event, then endFrame with the window size. The fixture
 * keeps one mapper and one Input for a whole test, so what is held or plugged in carries from
 * frame to frame. Tables whose cases must not affect each other make their own mapper and, where
 * steer() is needed, copy the result into the fixture's Input.
 */
#include "platform/input/input_mapper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Key;
using engine::TouchPhase;
using platform::InputMapper;

// Chosen so that the fractions used below land on whole pixels: a finger at x 0.25 is at 200, and
// one at y 0.1 from the top is at 540 from the bottom.
constexpr glm::vec2 kWindow{800.0f, 600.0f};

// Positions and movement are SDL's fractions of the window, with y growing downwards. The movement
// is not derived from the position, so a motion event has to give both.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.dx = dx;
  e.tfinger.dy = dy;
  return e;
}

// Fills in the keycode, which is what mapKey takes, and leaves the scancode out.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

// Takes window pixels from the top left, unlike finger(), which takes fractions. Passing
// SDL_TOUCH_MOUSEID as which makes the event look like one SDL derived from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The relative movement is passed separately and need not agree with the last position; the mouse
// axes are checked against it, and the pointer position against x and y.
SDL_Event mouseMotion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

// The value covers SDL's signed 16-bit range, -32768 to 32767, and the y axis is negative when the
// stick is pushed up.
SDL_Event stick(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// The pad number is an SDL joystick instance id. No test announces a controller first, so the
// mapper has to accept a button or axis from an id it has not met.
SDL_Event padButton(Uint32 type, SDL_JoystickID pad, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  return e;
}

// Sends SDL's accelerometer reading in m/s², which at rest points away from the ground with the
// size of gravity.
SDL_Event accel(SDL_JoystickID pad, float x, float y, float z) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERSENSORUPDATE;
  e.csensor.which = pad;
  e.csensor.sensor = SDL_SENSOR_ACCEL;
  e.csensor.data[0] = x;
  e.csensor.data[1] = y;
  e.csensor.data[2] = z;
  return e;
}

SDL_Event unplug(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// googletest builds a new fixture for each test, so nothing stays held from one test to the next.
class InputMapperTest : public ::testing::Test {
 protected:
  // One frame with these events.
  void frame(const std::vector<SDL_Event>& events = {}) {
    mapper.beginFrame(input);
    for (const SDL_Event& e : events) {
      mapper.handleEvent(e, input);
    }
    // The window size reaches the mapper here and not earlier, so pixel positions can be read from
    // the Input after this call, not between events.
    mapper.endFrame(input, kWindow);
  }
  // The run controller's steering rule: one touch below 0.75 h, left or right half.
  int steer() const {
    // Two touches cancel out instead of the first one winning. The phase is not looked at, so a
    // touch in its Ended frame still steers.
    if (input.touchCount() != 1) return 0;
    const glm::vec2 p = input.touch(0).position;
    // Positions count from the bottom, so in a 600-pixel window 450 and above is ignored: 0.2 from
    // the top is 480 and gives 0, while 0.26 is 444 and steers.
    if (p.y >= 0.75f * input.screenSize().y) return 0;
    // The comparison is strict, so x = 400 in an 800-pixel window falls to the right half.
    return p.x < 0.5f * input.screenSize().x ? -1 : 1;
  }

  // Holds the state that outlives a frame. The table tests that replace input leave this mapper
  // untouched, so frames run after their loop still start from a fresh one.
  InputMapper mapper;
  engine::Input input;
};

TEST_F(InputMapperTest, FingersBecomePixelTouchesFromTheBottomLeftWithPhases) {
  frame({finger(SDL_FINGERDOWN, 42, 0.25f, 0.1f)});
  ASSERT_EQ(input.touchCount(), 1);
  // x is 0.25 × 800 = 200; y is flipped, (1 - 0.1) × 600 = 540.
  EXPECT_EQ(input.touch(0).position, glm::vec2(200.0f, 540.0f));
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.screenSize(), kWindow);
  // No event arrives for a finger that rests, so the mapper has to keep the touch itself and
  // change its phase.
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  frame({finger(SDL_FINGERMOTION, 42, 0.5f, 0.1f, 0.25f, 0.0f)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).deltaPosition, glm::vec2(200.0f, 0.0f));
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 20.0f);  // 200 px at 0.1 per pixel
  // A lifted finger is reported for one more frame as Ended, so that the game can see the release,
  // and is gone in the frame after.
  frame({finger(SDL_FINGERUP, 42, 0.5f, 0.1f)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputMapperTest, OneFingerSteersTwoDoNotAndTheTopQuarterIsIgnored) {
  struct Case {
    std::vector<glm::vec2> fingers;  // SDL's normalised positions, origin top left
    int steer;
  };
  const Case table[] = {
      {{{0.2f, 0.8f}}, -1},
      {{{0.8f, 0.8f}}, 1},
      {{{0.5f, 0.5f}}, 1},    // exactly on the centre line steers right
      {{{0.2f, 0.2f}}, 0},    // top quarter
      {{{0.2f, 0.26f}}, -1},  // just below the top quarter
      {{{0.2f, 0.8f}, {0.8f, 0.8f}}, 0},
  };
  // A new mapper per row, because no row lifts its fingers and they would otherwise add up in the
  // next one.
  for (const Case& c : table) {
    InputMapper m;
    engine::Input in;
    m.beginFrame(in);
    SDL_FingerID id = 1;
    for (glm::vec2 f : c.fingers) {
      // The id goes up for each finger; with a shared id the two-finger row could not count as two
      // touches.
      m.handleEvent(finger(SDL_FINGERDOWN, id++, f.x, f.y), in);
    }
    m.endFrame(in, kWindow);
    // steer() reads the fixture's Input, so the local one is copied there first.
    input = in;
    EXPECT_EQ(input.touchCount(), static_cast<int>(c.fingers.size()));
    EXPECT_EQ(steer(), c.steer) << c.fingers.front().x << "," << c.fingers.front().y;
  }
}

// Keys are turned into touches so that they go through the same steering rule as fingers. A half
// holds one touch however many of its keys are down, and both halves together give two touches,
// which steer nowhere and bring the Horizontal axis to 0.
TEST_F(InputMapperTest, SteeringKeysActAsTouchesInTheirHalves) {
  struct Case {
    std::vector<SDL_Keycode> held;
    int touches;
    int steer;
    float horizontal;
  };
  const Case table[] = {
      {{}, 0, 0, 0.0f},
      {{SDLK_LEFT}, 1, -1, -1.0f},
      {{SDLK_a}, 1, -1, -1.0f},
      {{SDLK_RIGHT}, 1, 1, 1.0f},
      {{SDLK_d}, 1, 1, 1.0f},
      {{SDLK_LEFT, SDLK_a}, 1, -1, -1.0f},  // one half, one touch
      {{SDLK_LEFT, SDLK_RIGHT}, 2, 0, 0.0f},
      {{SDLK_a, SDLK_d}, 2, 0, 0.0f},
  };
  for (const Case& c : table) {
    InputMapper m;
    engine::Input in;
    m.beginFrame(in);
    for (SDL_Keycode k : c.held) {
      m.handleEvent(keyEvent(SDL_KEYDOWN, k), in);
    }
    m.endFrame(in, kWindow);
    input = in;
    SCOPED_TRACE(c.held.size());
    EXPECT_EQ(input.touchCount(), c.touches);
    EXPECT_EQ(steer(), c.steer);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), c.horizontal);
    for (const engine::Touch& t : input.touches()) {
      // A key's touch sits a quarter of the way up, 600 / 4 = 150, well below the 450 limit, and
      // in the middle of its half: 200 or 600 of 800.
      EXPECT_FLOAT_EQ(t.position.y, 150.0f);
      EXPECT_TRUE(t.position.x == 200.0f || t.position.x == 600.0f);
    }
  }
}

TEST_F(InputMapperTest, KeyTouchLastsWhileHeldAndATapShowsForOneFrame) {
  frame({keyEvent(SDL_KEYDOWN, SDLK_LEFT)});
  EXPECT_TRUE(input.keyDown(Key::Left));
  frame();
  EXPECT_FALSE(input.keyDown(Key::Left));
  EXPECT_TRUE(input.key(Key::Left));
  EXPECT_EQ(input.touchCount(), 1);
  // Key and touch end together: the release frame has both keyUp and an Ended touch.
  frame({keyEvent(SDL_KEYUP, SDLK_LEFT)});
  EXPECT_TRUE(input.keyUp(Key::Left));
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(input.touchCount(), 0);
  // Down and up within one frame still steers once.
  frame({keyEvent(SDL_KEYDOWN, SDLK_d), keyEvent(SDL_KEYUP, SDLK_d)});
  // Although the key is already up when the frame ends, its touch must be there for this frame;
  // otherwise a quick tap would be lost at a low frame rate.
  EXPECT_EQ(steer(), 1);
  frame();
  EXPECT_EQ(input.touchCount(), 0);
}

// Has a suite name of its own because googletest does not let TEST and TEST_F share one. mapKey
// needs no mapper, and a keycode outside its table gives Key::Unknown.
TEST(InputMapperKeys, GameKeysMapAndOthersAreUnknown) {
  const std::pair<SDL_Keycode, Key> table[] = {
      {SDLK_ESCAPE, Key::Escape}, {SDLK_SPACE, Key::Space},
      {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},
      {SDLK_p, Key::P},           {SDLK_F11, Key::F11},
      {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
      {SDLK_w, Key::W},           {SDLK_s, Key::S},
      {SDLK_q, Key::Q},           {SDLK_e, Key::E},
      {SDLK_z, Key::Unknown},     {SDLK_F1, Key::Unknown},
  };
  for (const auto& [sym, key] : table) {
    EXPECT_EQ(platform::mapKey(sym), key) << sym;
  }
}

TEST_F(InputMapperTest, MouseIsOneTouchWhileTheLeftButtonIsHeld) {
  frame({mouseMotion(100, 100, 10, -5)});
  EXPECT_EQ(input.touchCount(), 0);
  // Relative movement is scaled by 0.1: 10 pixels give 1.0, and -5 vertically gives 0.5 once the
  // sign is turned.
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 0.5f);  // moving up is positive
  EXPECT_EQ(input.mousePosition(), glm::vec2(100.0f, 500.0f));
  frame({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 500)});
  ASSERT_EQ(input.touchCount(), 1);
  // The press is at 500 from the top, so the touch is at 600 - 500 = 100 from the bottom.
  EXPECT_EQ(input.touch(0).position, glm::vec2(100.0f, 100.0f));
  EXPECT_TRUE(input.mouseButtonDown(0));
  EXPECT_EQ(steer(), -1);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);  // movement is per frame
  frame({mouseMotion(700, 500, 600, 0)});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(steer(), 1);
  frame({mouseButton(SDL_MOUSEBUTTONUP, 700, 500)});
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(input.touchCount(), 0);
  // Mouse events that SDL makes from a finger are not a second touch.
  frame({finger(SDL_FINGERDOWN, 3, 0.1f, 0.9f),
         mouseButton(SDL_MOUSEBUTTONDOWN, 80, 540, SDL_TOUCH_MOUSEID)});
  // Both events are at the same point, 0.1 × 800 = 80 and 0.9 × 600 = 540. The mouse event is told
  // apart by its which value, not by its position.
  EXPECT_EQ(input.touchCount(), 1);
}

// The mark follows the events of the frame, not what is held. The cases share one mapper and do
// not release anything, so the finger from the fourth case is still down in the empty frame after
// it, and the mark must be false there all the same.
TEST_F(InputMapperTest, FingersAndTheMouseMarkThePointerUsedForTheirFrameOnly) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    bool used;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"a steering key", {keyEvent(SDL_KEYDOWN, SDLK_LEFT)}, false},
      {"a controller",
       {padButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
       false},
      {"a finger down", {finger(SDL_FINGERDOWN, 1, 0.2f, 0.5f)}, true},
      {"a finger up", {finger(SDL_FINGERUP, 1, 0.2f, 0.5f)}, true},
      {"a mouse move", {mouseMotion(10, 10, 2, 0)}, true},
      {"a mouse press", {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)}, true},
      {"the mouse SDL makes from a finger", {mouseMotion(10, 10, 2, 0, SDL_TOUCH_MOUSEID)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame(c.events);
    EXPECT_EQ(input.pointerUsed(), c.used);
    frame();
    EXPECT_FALSE(input.pointerUsed());
  }
}

TEST_F(InputMapperTest, ControllerStickAndDpadDriveAxesAndTouchHalves) {
  struct Case {
    Uint8 axis;
    Sint16 value;
    float horizontal;
    float vertical;
    int steer;
  };
  // Half way giving 1/3 fits a dead zone of a quarter with the rest stretched to the full range:
  // (0.5 - 0.25) / (1 - 0.25) = 1/3. 5000 is about 0.15 and stays inside it. Vertical has its sign
  // turned, so that up is positive.
  const Case table[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1.0f, 0.0f, 1},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f, 0.0f, -1},
      {SDL_CONTROLLER_AXIS_LEFTX, 5000, 0.0f, 0.0f, 0},          // dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, 16384, 1.0f / 3.0f, 0.0f, 0},  // half way: no steer yet
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, 0.0f, 1.0f, 0},        // stick up
  };
  for (const Case& c : table) {
    InputMapper m;
    engine::Input in;
    m.beginFrame(in);
    m.handleEvent(stick(7, c.axis, c.value), in);
    m.endFrame(in, kWindow);
    input = in;
    SCOPED_TRACE(c.value);
    EXPECT_NEAR(input.axis("Horizontal"), c.horizontal, 1e-3f);
    EXPECT_NEAR(input.axis("Vertical"), c.vertical, 1e-3f);
    // The touch half needs more deflection than the axis: 1/3 already moves Horizontal but does
    // not steer yet.
    EXPECT_EQ(steer(), c.steer);
    // Without an accelerometer the stick's x stands in for the tilt.
    EXPECT_NEAR(input.acceleration().x, c.horizontal, 1e-3f);
  }

  frame({padButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_LEFT)});
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.0f);
  EXPECT_EQ(steer(), -1);
  // The left button was not released, so now both are down.
  frame({padButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)});
  EXPECT_EQ(input.touchCount(), 2);  // both halves held: no steering
  // Unplugged mid-run: its input goes away, nothing else happens.
  frame({unplug(3)});
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.0f);
  // No button-up comes from a pad that is pulled out, so removal has to release what it held, and
  // the touches go through their normal Ended frame.
  ASSERT_EQ(input.touchCount(), 2);  // the touches end this frame
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  // A late event from the removed pad, a second removal and the removal of an id never seen must
  // all pass without leaving input behind.
  frame({stick(3, SDL_CONTROLLER_AXIS_LEFTX, 0), unplug(3), unplug(99)});
  EXPECT_EQ(input.touchCount(), 0);
}

// The button behaves as a real key does: down for one frame, held until its release.
TEST_F(InputMapperTest, TheControllersStartButtonIsTheEscapeKey) {
  frame({padButton(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_START)});
  EXPECT_TRUE(input.keyDown(engine::Key::Escape));
  EXPECT_TRUE(input.key(engine::Key::Escape));
  frame({});
  EXPECT_FALSE(input.keyDown(engine::Key::Escape));
  frame({padButton(SDL_CONTROLLERBUTTONUP, 2, SDL_CONTROLLER_BUTTON_START)});
  EXPECT_FALSE(input.key(engine::Key::Escape));
  EXPECT_EQ(input.touchCount(), 0);  // it steers nothing
}

TEST_F(InputMapperTest, FaceButtonsAAndBAreHeldAndDownForOneFrame) {
  using engine::PadButton;
  for (auto [button, pad] : {std::pair{SDL_CONTROLLER_BUTTON_A, PadButton::A},
                             std::pair{SDL_CONTROLLER_BUTTON_B, PadButton::B}}) {
    // The other button is checked as well, so that a mix-up of the two would show.
    const PadButton other = pad == PadButton::A ? PadButton::B : PadButton::A;
    frame({padButton(SDL_CONTROLLERBUTTONDOWN, 4, static_cast<Uint8>(button))});
    EXPECT_TRUE(input.padButtonDown(pad));
    EXPECT_TRUE(input.padButton(pad));
    EXPECT_FALSE(input.padButton(other));
    frame({});
    EXPECT_FALSE(input.padButtonDown(pad));
    EXPECT_TRUE(input.padButton(pad));
    frame({padButton(SDL_CONTROLLERBUTTONUP, 4, static_cast<Uint8>(button))});
    EXPECT_FALSE(input.padButton(pad));
    // Face buttons are kept apart from the D-pad and Start: they make no touch and no Escape.
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.keyDown(engine::Key::Escape));
  }
}

TEST_F(InputMapperTest, AccelerometerIsConvertedToGAndOverridesTheStick) {
  EXPECT_EQ(input.acceleration(), glm::vec3(0.0f));
  struct Case {
    glm::vec3 ms2;  // SDL sample: reaction to gravity, m/s^2
    glm::vec3 g;    // engine acceleration
  };
  const float g = SDL_STANDARD_GRAVITY;
  // The engine wants the pull of gravity in units of g, so each sample is divided by g and its
  // sign turned: lying flat, (0, g, 0) becomes (0, -1, 0). The second row uses sin 30° = 0.5 and
  // cos 30° = 0.866.
  const Case table[] = {
      {{0, g, 0}, {0, -1, 0}},                           // lying flat
      {{-0.5f * g, 0.866f * g, 0}, {0.5f, -0.866f, 0}},  // tilted right by 30 degrees
      {{0.2f * g, 0.98f * g, 0}, {-0.2f, -0.98f, 0}},    // tilted left
  };
  for (const Case& c : table) {
    // The stick is pushed fully left, which alone would give x = -1; the expected 0, 0.5 and -0.2
    // can come from the sensor only.
    frame({stick(5, SDL_CONTROLLER_AXIS_LEFTX, -32768), accel(5, c.ms2.x, c.ms2.y, c.ms2.z)});
    EXPECT_NEAR(input.acceleration().x, c.g.x, 1e-4f);
    EXPECT_NEAR(input.acceleration().y, c.g.y, 1e-4f);
    EXPECT_NEAR(input.acceleration().z, c.g.z, 1e-4f);
  }
  const float sample[3] = {-g, 0.0f, 0.0f};
  EXPECT_NEAR(platform::accelerationInG(sample).x, 1.0f, 1e-6f);
}

TEST_F(InputMapperTest, DroppedFilesLastOneFrameWithTheirExactBytes) {
  // The lone byte 0xE9 is not valid UTF-8, so any conversion of the path on its way would change
  // it and fail the comparison.
  const std::string odd = std::string("/music/caf\xe9 ") + "song.mp3";
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup(odd.c_str());  // the mapper frees it, as SDL asks
  // The copy shares the first event's string until the next line replaces it. Each event needs its
  // own, since each one is freed.
  SDL_Event second = drop;
  second.drop.file = SDL_strdup("/b.ogg");
  frame({drop, second});
  EXPECT_EQ(input.droppedFiles(), (std::vector<std::string>{odd, "/b.ogg"}));
  frame({});
  EXPECT_TRUE(input.droppedFiles().empty());
}

// The window losing the focus, being minimised or hidden, or the app going to the background
// marks that frame (the run pauses on it); other window events do not.
TEST_F(InputMapperTest, LeavingTheWindowMarksTheFrameFocusLost) {
  auto window = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  };
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  const struct {
    const char* name;
    SDL_Event event;
    bool lost;
  } cases[] = {
      {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), true},
      {"hidden", window(SDL_WINDOWEVENT_HIDDEN), true},
      {"background", background, true},
      {"focus gained", window(SDL_WINDOWEVENT_FOCUS_GAINED), false},
      {"restored", window(SDL_WINDOWEVENT_RESTORED), false},
      {"pointer left", window(SDL_WINDOWEVENT_LEAVE), false},
      {"resized", window(SDL_WINDOWEVENT_SIZE_CHANGED), false},
  };
  // The cases follow one another on one mapper without any return in between, so a frame is marked
  // for each leaving event even when the window is already away.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame({c.event});
    EXPECT_EQ(input.focusLost(), c.lost);
    frame({});
    EXPECT_FALSE(input.focusLost());
  }
}

// Away from the window until the focus, the window or the app comes back, however many frames.
TEST_F(InputMapperTest, TheWindowStaysAwayUntilThePlayerComesBack) {
  auto window = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  };
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  EXPECT_FALSE(input.windowAway());
  const struct {
    SDL_Event leave;
    SDL_Event back;
  } cases[] = {
      {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
      {window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN)},
      {background, foreground},
  };
  // Each way of leaving is paired with its own return. The empty frame and the unrelated move
  // event in between must not end the absence, which sets windowAway() apart from the one-frame
  // focusLost().
  for (const auto& c : cases) {
    frame({c.leave});
    frame({});
    frame({window(SDL_WINDOWEVENT_MOVED)});
    EXPECT_TRUE(input.windowAway());
    frame({c.back});
    EXPECT_FALSE(input.windowAway());
  }
}

}  // namespace

namespace {

// "Turn": E right, Q left (keys win over the stick), else the right stick sideways after its
// dead zone; the right stick neither walks nor steers.
TEST(InputMapperTurn, QAndEAndTheRightStickTurn) {
  // Q and E together cancel to 0. In the last row the stick is fully left and E is held: the
  // result is 1, not the sum of 0, so a key replaces the stick.
  const struct {
    std::vector<SDL_Event> events;
    float turn;
  } cases[] = {
      {{keyEvent(SDL_KEYDOWN, SDLK_e)}, 1.0f},
      {{keyEvent(SDL_KEYDOWN, SDLK_q)}, -1.0f},
      {{keyEvent(SDL_KEYDOWN, SDLK_q), keyEvent(SDL_KEYDOWN, SDLK_e)}, 0.0f},
      {{stick(4, SDL_CONTROLLER_AXIS_RIGHTX, 32767)}, 1.0f},
      {{stick(4, SDL_CONTROLLER_AXIS_RIGHTX, 5000)}, 0.0f},
      {{stick(4, SDL_CONTROLLER_AXIS_RIGHTX, -32768), keyEvent(SDL_KEYDOWN, SDLK_e)}, 1.0f},
  };
  for (const auto& c : cases) {
    platform::InputMapper m;
    engine::Input in;
    m.beginFrame(in);
    for (const SDL_Event& e : c.events) m.handleEvent(e, in);
    m.endFrame(in, kWindow);
    EXPECT_FLOAT_EQ(in.axis("Turn"), c.turn);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_EQ(in.touchCount(), 0);
  }
}

}  // namespace
