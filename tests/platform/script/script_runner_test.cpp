/*
 * Runs parsed scripts through a ScriptRunner on a headless engine and checks what it sends, when,
 * and what it reports. In each frame beforeFrame carries out steps and pushes SDL events to the
 * host, the engine runs its frame, and afterDraw follows, as a screenshot needs a drawn frame. The
 * host is a set of callbacks that record events and pictures with the frame number, so the events
 * never reach SDL's queue or the game. Failures collect as lines of text while the script goes on,
 * and finish() turns them into an exit status.
 */
#include "platform/script/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/ui_builder.h"
#include "platform/input/input_mapper.h"
#include "support/headless_engine.h"

namespace {

using engine::UiPlace;
using testing_support::HeadlessEngine;

// A runner over a headless engine whose window is a recording: pushed events are kept per
// frame, screenshots and option-row lookups are answered from the fixture's fields.
class Runner : public ::testing::Test {
 protected:
  // Replaces the runner, and with it its failures, but leaves frame, pushed and shots alone. A
  // test that loads several scripts resets those itself or compares frames relative to each other.
  void load(const std::string& text) {
    std::string error;
    auto script = platform::parseInputScript(text, error);
    ASSERT_TRUE(script) << error;
    platform::ScriptHost host;
    // An arbitrary id; the tests look for it in the events to see that they are addressed to this
    // window.
    host.windowId = 3;
    // The callbacks read the fixture's fields when called, so a test can change the sizes or the
    // answers after loading.
    host.windowSize = [this] { return window; };
    host.drawableSize = [this] { return drawable; };
    host.pushEvent = [this](SDL_Event& e) {
      // Plays the part of SDL refusing an event: nothing is recorded and the runner is told.
      if (!pushOk) return false;
      pushed.push_back({frame, e});
      return true;
    };
    host.screenshot = [this](const std::string& path, std::string* why) {
      // Recorded before the outcome is known, so a failed picture counts as an attempt too.
      shots.push_back({frame, path});
      if (!shotsWork) *why = "no framebuffer";
      return shotsWork;
    };
    host.optionRect = [this](const engine::Dropdown& d,
                             int option) -> std::optional<platform::PxRect> {
      // One row at most is known, the one a test has set; no value stands for a row that has not
      // been drawn.
      if (&d != openList || option != openOption) return std::nullopt;
      return optionRow;
    };
    runner.emplace(std::move(*script), std::move(host));
  }
  // Runs frames the way the window loop does: steps, the engine's frame, the drawing.
  void run(int frames, float dt = 0.1f) {
    // The quit request is looked at between frames, so the frame that asks for it is still
    // completed and counted.
    for (int i = 0; i < frames && !h.engine().quitRequested(); ++i) {
      runner->beforeFrame(h.engine());
      h.engine().frame(dt);
      runner->afterDraw(h.engine());
      // Counted after the frame, so whatever happens in the first one is stamped 0.
      ++frame;
    }
  }
  // The frames in which events of the type were pushed, in order.
  std::vector<int> eventsOfType(Uint32 type) const {
    std::vector<int> frames;
    for (const auto& p : pushed) {
      if (p.event.type == type) frames.push_back(p.frame);
    }
    return frames;
  }
  // Points into pushed, so it is good until the next event is recorded or the list is cleared;
  // null when there is none.
  const SDL_Event* firstOfType(Uint32 type) const {
    for (const auto& p : pushed) {
      if (p.event.type == type) return &p.event;
    }
    return nullptr;
  }
  bool failedWith(const std::string& fragment) const {
    const auto& f = runner->failures();
    return std::any_of(f.begin(), f.end(), [&](const std::string& line) {
      return line.find(fragment) != std::string::npos;
    });
  }

  struct Pushed {
    int frame;
    SDL_Event event;
  };
  struct Shot {
    int frame;
    std::string path;
  };

  HeadlessEngine h;
  // The order of these members matters: the builder needs the engine's scene, and the canvas needs
  // the builder.
  engine::UiBuilder b{h.scene()};
  engine::GameObject& canvas = b.canvas("Canvas").gameObject();
  glm::vec2 window{1280.0f, 720.0f};
  glm::vec2 drawable{1280.0f, 720.0f};
  std::optional<platform::ScriptRunner> runner;
  int frame = 0;
  std::vector<Pushed> pushed;
  std::vector<Shot> shots;
  bool shotsWork = true;
  bool pushOk = true;
  const engine::Dropdown* openList = nullptr;
  int openOption = -1;
  platform::PxRect optionRow;
};

// Logs "step N" lines and records the frame each one ran in.
class StepClock {
 public:
  explicit StepClock(engine::Log& log) : log_(log) {
    // The sink is called while the line is being logged, so the frame number is that of the step's
    // own frame.
    id_ = log_.addSink([this](engine::LogLevel, const std::string& line) {
      if (line.rfind("step ", 0) == 0) seen.push_back({line, *frame});
    });
  }
  // The sink refers to this object, so it must be gone from the log before the object is.
  ~StepClock() { log_.removeSink(id_); }
  StepClock(const StepClock&) = delete;
  StepClock& operator=(const StepClock&) = delete;
  // Must be set before the first "step " line is logged, as the sink reads through it without a
  // check.
  const int* frame = nullptr;
  std::vector<std::pair<std::string, int>> seen;

 private:
  engine::Log& log_;
  int id_ = 0;
};

TEST_F(Runner, WaitsHoldTheNextStepForFramesAndGameSeconds) {
  StepClock clock(h.engine().log());
  clock.frame = &frame;
  load(
      "log \"step A\"\n"
      "wait-frames 3\n"
      "log \"step B\"\n"
      "wait-seconds 0.45\n"
      "log \"step C\"\n"
      "wait-frames 0\n"
      "wait-seconds 0\n"
      "log \"step D\"\n"
      "quit\n");
  run(50);  // 0.1 s frames
  // A wait of 3 met in frame 0 lets B run in frame 3. Waits of 0 and log lines use up no frame, so
  // D shares frame 8 with C.
  const std::vector<std::pair<std::string, int>> expected = {
      {"step A", 0}, {"step B", 3}, {"step C", 8}, {"step D", 8}};
  EXPECT_EQ(clock.seen, expected);
  // B ran at 0.3 s of game time; C waits for 0.75 s, which frame 8 is the first to start past.
  EXPECT_TRUE(h.engine().quitRequested());
  EXPECT_EQ(frame, 9);  // the quit frame still runs
  EXPECT_TRUE(runner->done());
  EXPECT_EQ(runner->finish(h.engine()), 0);
}

TEST_F(Runner, KeysPressInOneFrameAndReleaseInTheNext) {
  load(
      "key Left\n"
      "press Space\n"
      "release Space\n"
      "key F11\n"
      "log \"after\"\n");
  run(5);
  // A key step takes two frames: Left is down in 0 and up in 1, and the next step starts in 2.
  // Press and release take none, so Space goes down and up in frame 2, and F11 goes down in the
  // same frame.
  EXPECT_EQ(eventsOfType(SDL_KEYDOWN), (std::vector<int>{0, 2, 2}));
  EXPECT_EQ(eventsOfType(SDL_KEYUP), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(pushed.size(), 6u);
  EXPECT_EQ(pushed[0].event.key.keysym.sym, SDLK_LEFT);
  EXPECT_EQ(pushed[0].event.key.keysym.scancode, SDL_SCANCODE_LEFT);
  EXPECT_EQ(pushed[0].event.key.windowID, 3u);
  EXPECT_EQ(pushed[1].event.key.keysym.sym, SDLK_LEFT);
  EXPECT_EQ(pushed[2].event.key.keysym.sym, SDLK_SPACE);
  EXPECT_EQ(pushed[4].event.key.keysym.sym, SDLK_F11);
  EXPECT_EQ(pushed[5].event.key.state, SDL_RELEASED);
  EXPECT_TRUE(runner->done());
}

TEST_F(Runner, DropsReachTheWindowAsSdlDropEventsOneAFrame) {
  load(
      "drop \"/music/Album One\"\n"
      "drop \"/music/a.ogg\"\n");
  run(3);
  EXPECT_EQ(eventsOfType(SDL_DROPFILE), (std::vector<int>{0, 1}));
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].event.drop.windowID, 3u);
  EXPECT_STREQ(pushed[0].event.drop.file, "/music/Album One");
  EXPECT_STREQ(pushed[1].event.drop.file, "/music/a.ogg");
  // The receiver of a drop event owns its string; here the recording is the receiver.
  for (auto& p : pushed) {
    SDL_free(p.event.drop.file);  // the handler's part, as with SDL's own drops
  }
  EXPECT_TRUE(runner->done());
}

// A window event goes to the window as SDL sends it when the player leaves or comes back, one
// frame before the next step.
TEST_F(Runner, WindowEventsReachTheWindowAsSdlSendsThem) {
  load(
      "window focus-lost\n"
      "window minimize\n"
      "window restore\n"
      "window focus-gained\n"
      "log \"after\"\n");
  run(5);
  EXPECT_EQ(eventsOfType(SDL_WINDOWEVENT), (std::vector<int>{0, 1, 2, 3}));
  ASSERT_EQ(pushed.size(), 4u);
  const Uint8 expected[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                            SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED};
  // The order is that of the script, and the frames above show that each of these steps ends its
  // frame.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(pushed[i].event.window.event, expected[i]);
    EXPECT_EQ(pushed[i].event.window.windowID, 3u);
  }
  // Each name listed for error messages must also be one that the lookup accepts.
  for (std::string_view name : platform::scriptWindowEventNames()) {
    EXPECT_TRUE(platform::scriptWindowEvent(name)) << name;
  }
  EXPECT_TRUE(runner->done());
}

TEST(ScriptKeys, EveryScriptKeyReachesTheGameAsItsOwnKey) {
  const auto& names = platform::scriptKeyNames();
  // Count minus one, since Unknown has no script name. A new engine key therefore needs a script
  // name too, at the same place in the order.
  ASSERT_EQ(names.size(), static_cast<size_t>(engine::Key::Count) - 1);
  for (size_t i = 0; i < names.size(); ++i) {
    const auto code = platform::scriptKeyCode(names[i]);
    ASSERT_TRUE(code) << names[i];
    // The engine's keys are listed in the same order, after Unknown.
    EXPECT_EQ(platform::mapKey(code->first), static_cast<engine::Key>(i + 1)) << names[i];
  }
  EXPECT_FALSE(platform::scriptKeyCode("Z"));
}

TEST_F(Runner, ClicksLandOnTheWidgetCentreAsTheUiLayerScalesIt) {
  // Hung from the top left: 100..300 across, 50..130 down in reference units.
  b.button(canvas, "Corner", "x", UiPlace::at({0.0f, 1.0f}, {100.0f, -50.0f}, {200.0f, 80.0f}));
  b.button(canvas, "Middle", "x", UiPlace::centered({200.0f, 80.0f}));
  // The expected points fit a scale that is the smaller of width / 1280 and height / 720. Corner's
  // centre is (200, 90) in reference units: at 1920x1080 the scale is 1.5 and gives (300, 135), at
  // 640x720 it is 0.5 and gives (100, 45). The HiDPI row doubles the drawable only, and the events
  // stay in window units.
  const struct {
    glm::vec2 window;
    glm::vec2 drawable;
    const char* name;
    glm::ivec2 expected;
  } cases[] = {
      {{1280, 720}, {1280, 720}, "Corner", {200, 90}},
      {{1280, 720}, {2560, 1440}, "Corner", {200, 90}},  // HiDPI: window units stay
      {{1920, 1080}, {1920, 1080}, "Corner", {300, 135}},
      {{1920, 1080}, {1920, 1080}, "Middle", {960, 540}},
      {{1600, 720}, {1600, 720}, "Middle", {800, 360}},  // wider: more room, same scale
      {{640, 720}, {640, 720}, "Corner", {100, 45}},     // narrow: half scale, centred area
  };
  for (const auto& c : cases) {
    window = c.window;
    drawable = c.drawable;
    // Cleared for each case so that the indexes below fit; frame runs on, which is why the release
    // is compared with the press and not with a fixed number.
    pushed.clear();
    load(std::string("click \"") + c.name + "\"\n");
    run(2);
    ASSERT_EQ(pushed.size(), 3u) << c.name;
    // The pointer moves to the widget before it presses, both in one frame; the release follows a
    // frame later at the same point.
    const SDL_Event& move = pushed[0].event;
    const SDL_Event& down = pushed[1].event;
    const SDL_Event& up = pushed[2].event;
    EXPECT_EQ(move.type, SDL_MOUSEMOTION);
    EXPECT_EQ(glm::ivec2(move.motion.x, move.motion.y), c.expected)
        << c.name << " in " << c.window.x << "x" << c.window.y;
    EXPECT_EQ(down.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(down.button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(glm::ivec2(down.button.x, down.button.y), c.expected);
    EXPECT_EQ(up.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(pushed[2].frame, pushed[1].frame + 1);
    EXPECT_EQ(glm::ivec2(up.button.x, up.button.y), c.expected);
    EXPECT_TRUE(runner->failures().empty());
  }
}

TEST_F(Runner, HoldKeepsTheButtonDownUntilLetGo) {
  b.button(canvas, "Middle", "x", UiPlace::centered({200.0f, 80.0f}));
  load("hold \"Middle\"\nwait-frames 5\nlet-go\n");
  run(10);
  ASSERT_EQ(pushed.size(), 3u);
  EXPECT_EQ(pushed[0].event.type, SDL_MOUSEMOTION);
  EXPECT_EQ(pushed[1].event.type, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(pushed[2].event.type, SDL_MOUSEBUTTONUP);
  EXPECT_GE(pushed[2].frame, pushed[1].frame + 5);  // still down through the wait
  // let-go names no widget, so the runner has to remember where it pressed: the middle of
  // 1280x720.
  EXPECT_EQ(glm::ivec2(pushed[2].event.button.x, pushed[2].event.button.y), glm::ivec2(640, 360));
  EXPECT_TRUE(runner->failures().empty());
  EXPECT_TRUE(runner->done());
}

TEST_F(Runner, AWidgetInAScrollViewIsClickedInItsVisiblePart) {
  engine::ScrollRect& list =
      b.scrollList(canvas, "List", UiPlace::at({0.0f, 1.0f}, {0.0f, 0.0f}, {300.0f, 100.0f}),
                   {300.0f, 80.0f}, {0.0f, 0.0f}, 1);
  for (int i = 0; i < 4; ++i) {
    b.button(list.content->gameObject(), "Row" + std::to_string(i), "row", UiPlace{});
  }
  load(
      "click \"Row1\"\n"  // after the list's 10-unit padding row 1 shows its top 10 units
      "click \"Row3\"\n");
  run(4);
  ASSERT_EQ(eventsOfType(SDL_MOUSEBUTTONDOWN).size(), 1u);
  const SDL_Event* down = firstOfType(SDL_MOUSEBUTTONDOWN);
  // The rows start 10 units in, so Row1 covers 10 to 310 across and 90 to 170 down. Cut to the 300
  // by 100 list, 10 to 300 and 90 to 100 remain, with the centre at (155, 95).
  EXPECT_EQ(glm::ivec2(down->button.x, down->button.y), glm::ivec2(155, 95));
  // Row3 starts at 10 + 3 × 80 = 250, below the list's edge at 100, so no part of it can be
  // clicked.
  EXPECT_TRUE(failedWith("script line 2: cannot click \"Row3\": it is not shown"));
}

TEST_F(Runner, ClicksOnWhatIsNotThereFailNamingTheLine) {
  auto& hidden = b.button(canvas, "Hidden", "x", UiPlace{});
  hidden.gameObject().setActive(false);
  b.dropdown(canvas, "Colors", UiPlace{}, {"Cyan", "Magenta", "Gold"});
  load(
      "click \"Hidden\"\n"
      "click \"Nobody\"\n"
      "click \"Colors/Gold\"\n");
  run(3);
  // A click that fails sends nothing, not even the pointer's move, and the steps after it still
  // run.
  EXPECT_TRUE(pushed.empty());
  EXPECT_TRUE(failedWith("script line 1: cannot click \"Hidden\": it is not shown"));
  EXPECT_TRUE(failedWith("script line 2: cannot click \"Nobody\": nothing with that name"));
  EXPECT_TRUE(
      failedWith("script line 3: cannot click \"Colors/Gold\": its drop-down list is "
                 "not open"));
  EXPECT_TRUE(h.logContains("script line 2: cannot click"));
  // The status is 1 for three failures: it tells whether the script failed, not how often.
  EXPECT_EQ(runner->finish(h.engine()), 1);
}

TEST_F(Runner, AnOpenListsOptionIsClickedWhereTheUiDrewIt) {
  auto& colors = b.dropdown(canvas, "Colors", UiPlace{}, {"Cyan", "<b>Magenta</b>", "Gold"});
  colors.show();
  openList = &colors;
  openOption = 1;
  optionRow = {600.0f, 400.0f, 700.0f, 440.0f};
  // An option is found by its visible text, without the markup, either under its drop-down's name
  // or alone. Both ways press at the centre of the reported row, (650, 420).
  load(
      "click \"Colors/Magenta\"\n"
      "click \"Magenta\"\n"
      "click \"Colors/Gold\"\n");  // a row the drawing did not report
  run(5);
  EXPECT_EQ(eventsOfType(SDL_MOUSEBUTTONDOWN), (std::vector<int>{0, 2}));
  for (const auto& p : pushed) {
    if (p.event.type == SDL_MOUSEBUTTONDOWN) {
      EXPECT_EQ(glm::ivec2(p.event.button.x, p.event.button.y), glm::ivec2(650, 420));
    }
  }
  // The list is open this time, so the reason differs from that for a closed one: the host gave no
  // place for this row.
  EXPECT_TRUE(
      failedWith("script line 3: cannot click \"Colors/Gold\": the list row was not "
                 "drawn yet"));
}

// The wheel turns over a widget as a mouse's does: the pointer moves there first; a turn
// towards the player (down a list) is SDL's negative y.
TEST_F(Runner, TheWheelTurnsOverTheWidgetCentre) {
  b.button(canvas, "Middle", "x", UiPlace::centered({200.0f, 80.0f}));
  load(
      "wheel \"Middle\" 3\n"
      "wheel \"Middle\" -27500\n"
      "wheel \"Nobody\" 1\n");
  run(3);
  // Two events for each turn that works, a move and a wheel; the one over an unknown widget adds
  // none.
  ASSERT_EQ(pushed.size(), 4u);
  EXPECT_EQ(pushed[0].event.type, SDL_MOUSEMOTION);
  EXPECT_EQ(glm::ivec2(pushed[0].event.motion.x, pushed[0].event.motion.y), glm::ivec2(640, 360));
  const struct {
    size_t at;
    // Positive in the script means down the list, so 3 becomes -3 and -27500 becomes 27500, sent
    // as one event however large it is.
    int y;
  } turns[] = {{1, -3}, {3, 27500}};
  for (const auto& t : turns) {
    const SDL_Event& e = pushed[t.at].event;
    EXPECT_EQ(e.type, SDL_MOUSEWHEEL);
    EXPECT_EQ(e.wheel.windowID, 3u);
    EXPECT_EQ(e.wheel.y, t.y);
    EXPECT_FLOAT_EQ(e.wheel.preciseY, static_cast<float>(t.y));
    EXPECT_EQ(e.wheel.direction, static_cast<Uint32>(SDL_MOUSEWHEEL_NORMAL));
  }
  EXPECT_TRUE(failedWith("script line 3: cannot turn the wheel over \"Nobody\""));
}

// Typing reaches the text box as SDL's text input, in pieces that fit its buffer and never
// cut a character in two.
TEST_F(Runner, TypedTextComesAsTextInputInWholeCharacters) {
  // Longer than one SDL text event can hold, with characters of two and three bytes, so it has to
  // be split and a cut may fall inside one.
  const std::string text = "Canción ñandú número " + std::string(20, 'x') + " ★ fin";
  load("type \"" + text + "\"\n");
  run(1);
  ASSERT_GE(pushed.size(), 2u);
  std::string joined;
  for (const auto& p : pushed) {
    EXPECT_EQ(p.event.type, SDL_TEXTINPUT);
    const std::string piece = p.event.text.text;
    EXPECT_LT(piece.size(), static_cast<size_t>(SDL_TEXTINPUTEVENT_TEXT_SIZE));
    // No piece starts inside a character.
    EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80) << piece;
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

TEST_F(Runner, TapsAreFingerPressesInNormalisedWindowUnits) {
  load("tap 640 180\ntap 1280 720\n");
  run(4);
  ASSERT_EQ(eventsOfType(SDL_FINGERDOWN), (std::vector<int>{0, 2}));
  ASSERT_EQ(eventsOfType(SDL_FINGERUP), (std::vector<int>{1, 3}));
  const SDL_Event& down = pushed[0].event;
  const SDL_Event& up = pushed[1].event;
  // Divided by the window size: 640 / 1280 = 0.5 and 180 / 720 = 0.25, counted from the top as SDL
  // does.
  EXPECT_FLOAT_EQ(down.tfinger.x, 0.5f);
  EXPECT_FLOAT_EQ(down.tfinger.y, 0.25f);
  EXPECT_EQ(up.tfinger.fingerId, down.tfinger.fingerId);
  // Press and release of one tap share a finger id, and the next tap gets another, so the two are
  // not taken for one finger.
  EXPECT_NE(pushed[2].event.tfinger.fingerId, down.tfinger.fingerId);
  EXPECT_FLOAT_EQ(pushed[2].event.tfinger.x, 1.0f);
}

TEST_F(Runner, ExpectationsCompareTheVisibleTextAndTheScene) {
  b.label(canvas, "Status", "<b>Bloom</b>: <color=#00E5FF>on</color>", UiPlace{});
  b.button(canvas, "PlayButton", "<size=40>PLAY</size>", UiPlace{});
  b.toggle(canvas, "Glow", "Glow ★", UiPlace{});
  const std::string scene = h.scene().name();
  load(
      "expect-text \"Status\" \"Bloom: on\"\n"
      "expect-text \"PlayButton\" \"PLAY\"\n"
      "expect-text \"Glow\" \"Glow ★\"\n"
      "expect-scene \"" +
      scene +
      "\"\n"
      "expect-text \"Status\" \"Bloom: off\"\n"
      "expect-text \"Nothing\" \"x\"\n"
      "expect-scene MainMenu\n");
  // One frame is enough for all seven steps, since an expectation takes no frame, whether it holds
  // or not.
  run(1);
  ASSERT_EQ(runner->failures().size(), 3u);
  // Compared with tags removed, and the message shows the text that was found. Failures are kept
  // in script order.
  EXPECT_EQ(runner->failures()[0],
            "script line 5: expected \"Bloom: off\" in \"Status\", got \"Bloom: on\"");
  EXPECT_EQ(runner->failures()[1],
            "script line 6: expected \"x\" in \"Nothing\", got no label named \"Nothing\"");
  EXPECT_EQ(runner->failures()[2],
            "script line 7: expected scene \"MainMenu\", got \"" + scene + "\"");
  EXPECT_TRUE(h.logContains("script line 5: expected \"Bloom: off\""));
  EXPECT_EQ(runner->finish(h.engine()), 1);
  EXPECT_TRUE(h.logContains("script: 3 failure(s)"));
}

TEST_F(Runner, WaitsForATextGoOnWhenItShowsAndFailWhenTimeRunsOut) {
  engine::Text& status = b.label(canvas, "Status", "loading", UiPlace{});
  StepClock clock(h.engine().log());
  clock.frame = &frame;
  load(
      "wait-text \"Status\" \"ready\" 5\n"
      "log \"step ready\"\n"
      "wait-text \"Status\" \"never\" 0.5\n"
      "log \"step gave up\"\n"
      "wait-scene \"" +
      h.scene().name() +
      "\" 1\n"
      "log \"step scene\"\n"
      "quit\n");
  // Frames 0 to 2 pass with the label still at "loading", so the first wait must hold back its log
  // line.
  run(3);  // 0.1 s frames
  EXPECT_TRUE(clock.seen.empty());
  status.text = "<b>ready</b>";
  run(20);
  ASSERT_EQ(clock.seen.size(), 3u);
  EXPECT_EQ(clock.seen[0], (std::pair<std::string, int>{"step ready", 3}));
  EXPECT_EQ(clock.seen[1].first, "step gave up");
  // The second wait starts in frame 3, at 0.3 s, and lasts 0.5 s, so it cannot give up before
  // frame 8.
  EXPECT_GE(clock.seen[1].second, 8);                     // half a second later
  EXPECT_EQ(clock.seen[2].second, clock.seen[1].second);  // the scene is already there
  ASSERT_EQ(runner->failures().size(), 1u);
  // Running out of time is recorded as a failure, but the script carries on with the next step.
  EXPECT_EQ(runner->failures()[0],
            "script line 3: waited in vain: \"never\" never showed in \"Status\", last "
            "\"ready\"");
}

TEST_F(Runner, ScreenshotsAreTakenAfterTheirFrameIsDrawn) {
  StepClock clock(h.engine().log());
  clock.frame = &frame;
  load(
      "wait-frames 2\n"
      "screenshot \"a.png\"\n"
      "log \"step after\"\n"
      "screenshot \"b.png\"\n");
  shotsWork = true;
  run(3);
  // The first three frames took a.png in frame 2. The log step and b.png come in frame 3, so from
  // here the host refuses.
  shotsWork = false;
  run(2);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].frame, 2);
  EXPECT_EQ(shots[0].path, "a.png");
  // Though the log step needs no frame, it waits for the one after the screenshot, so that nothing
  // later in the script can alter the picture.
  EXPECT_EQ(clock.seen, (std::vector<std::pair<std::string, int>>{{"step after", 3}}));
  EXPECT_TRUE(h.logContains("script: screenshot written to a.png"));
  EXPECT_TRUE(failedWith("script line 4: screenshot \"b.png\" failed: no framebuffer"));
}

TEST_F(Runner, AScriptTheGameStoppedBeforeFails) {
  const struct {
    const char* text;
    int frames;
    int status;
    const char* failure;
  } cases[] = {
      {"wait-frames 100\nlog \"x\"\n", 5, 1, "script line 2: not reached: the game stopped with 1"},
      {"log \"x\"\nwait-frames 100\n", 5, 0, nullptr},  // a trailing wait loses nothing
      {"wait-frames 1\nkey Space\n", 2, 1, "script line 2: cut short"},
      {"log \"x\"\n", 1, 0, nullptr},
  };
  for (const auto& c : cases) {
    frame = 0;
    load(c.text);
    run(c.frames);
    // finish() is called while steps may be left, and it is what turns an unreached or half-done
    // step into a failure.
    EXPECT_EQ(runner->finish(h.engine()), c.status) << c.text;
    if (c.failure != nullptr) {
      EXPECT_TRUE(failedWith(c.failure)) << c.text;
    }
  }
}

TEST_F(Runner, ARefusedEventIsAFailureOfItsStep) {
  pushOk = false;
  load("wait-frames 1\nkey Enter\n");
  run(3);
  // The step's own line is named, although the event was refused a frame after the script began.
  EXPECT_TRUE(failedWith("script line 2: SDL refused an input event"));
  EXPECT_EQ(runner->finish(h.engine()), 1);
}

}  // namespace
