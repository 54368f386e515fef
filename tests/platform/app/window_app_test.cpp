/*
 * Runs the window application with a hidden 320 by 180 window and a headless engine, and checks
 * event order, quitting, screenshots and frame statistics. The usual path is to fill in the
 * options, open the window, run a number of frames, and then read the result from the app, the log
 * or a written file. Tests that need a window are skipped where none can be opened, while the test
 * with an unknown video driver requires the failure.
 */
#include "platform/app/window_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/lsan_scope.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// Opens with the driver's own allocations kept out of the leak check.
bool openWindow(platform::WindowApp& app, const platform::WindowOptions& o, std::string* error) {
  // The scope object lives until the function has returned, so it covers the whole open() call.
  testing_support::DriverAllocationsScope driver;
  return app.open(o, error);
}

platform::WindowOptions hiddenWindow() {
  platform::WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.hidden = true;
  o.assetsDir = testing_support::assetsDir();
  return o;
}

TEST(WindowApp, WithoutAVideoDriverOpenFailsWithAReason) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied because the pointer from getenv() may no longer be valid after setenv().
  // From here on, old is only compared with null.
  const std::string saved = old != nullptr ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  HeadlessEngine h;
  platform::WindowApp app(h.engine().log());
  std::string error;
  EXPECT_FALSE(app.open(hiddenWindow(), &error));
  EXPECT_NE(error.find("cannot start the video system"), std::string::npos) << error;
  EXPECT_EQ(app.window(), nullptr);
  EXPECT_EQ(app.renderer(), nullptr);
  app.run(h.engine(), 3);  // not open: logged, nothing runs
  EXPECT_TRUE(h.logContains("the window is not open"));
  // Three frames were asked for, so a count of 0 shows that run() gave up before the first one.
  EXPECT_EQ(h.engine().time().frameCount, 0);
  // A variable that was unset has to be unset again, since an empty value is not the same to a
  // reader of the environment. Without this step, later tests in the process would inherit the
  // unknown driver.
  if (old != nullptr) {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
}

class OpenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A skip in SetUp() also skips the test body, so the tests below can rely on an open window.
    if (!openWindow(app, hiddenWindow(), &error)) {
      GTEST_SKIP() << "no window here: " << error;
    }
    h.scene().createObject("camera").addComponent<engine::Camera>();
  }
  // Must be declared before app, which takes this engine's log in its initializer. Members are
  // destroyed in reverse order, so the app goes while the log still exists.
  HeadlessEngine h;
  platform::WindowApp app{h.engine().log()};
};

TEST_F(OpenWindow, EachFrameFeedsEventsToTheUiFirstThenInputThenUpdatesDrawsAndSwaps) {
  std::vector<std::string> calls;
  app.onBeginInput = [&] { calls.push_back("begin"); };
  app.onUiEvent = [&](const SDL_Event& e) {
    // The window system may send events of its own at any moment. Recording user events alone
    // keeps the expected list the same on every machine.
    if (e.type == SDL_USEREVENT) {
      calls.push_back("ui:" + std::to_string(e.user.code));
      return e.user.code == 1;  // the UI takes event 1 only
    }
    return false;
  };
  app.onInputEvent = [&](const SDL_Event& e) {
    if (e.type == SDL_USEREVENT) {
      calls.push_back("input:" + std::to_string(e.user.code));
    }
  };
  app.onEndInput = [&](glm::vec2 size) {
    calls.push_back("end");
    EXPECT_GT(size.x, 0.0f);
  };
  app.onDrawUi = [&](engine::Engine& e) {
    calls.push_back("ui-draw:" + std::to_string(e.time().frameCount));
  };
  // Drops what opening the window may have queued, so that the first frame starts with the two
  // events pushed below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int code : {1, 2}) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = code;
    SDL_PushEvent(&e);
  }
  app.run(h.engine(), 2);
  // Event 1 is taken by the UI and leaves no input entry. Event 2 is declined and goes on to the
  // input handler before "end". The first frame empties the queue, so the second has no event
  // entries, and "ui-draw:1" shows that the frame counter has already advanced when the UI draws.
  const std::vector<std::string> expected = {"begin",     "ui:1",  "ui:2", "input:2",  "end",
                                             "ui-draw:1", "begin", "end",  "ui-draw:2"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(app.frameTimes().frames, 2);
  EXPECT_GE(app.frameTimes().firstFrameMs, 0.0);
  EXPECT_TRUE(h.logContains("first frame presented after"));
}

TEST_F(OpenWindow, ClosingTheWindowAsksTheEngineToQuit) {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // 100 is just an upper bound: the quit event has to end the run long before it.
  app.run(h.engine(), 100);
  EXPECT_TRUE(h.engine().quitRequested());
  EXPECT_EQ(app.frameTimes().frames, 1);  // the frame that saw the event still finishes
}

TEST(WindowApp, TheScreenshotIsWrittenAfterTheLastFrameOrReportedAsFailed) {
  testing_support::TempDir dir;
  struct Case {
    std::string path;
    bool ok;
    long frames;
  };
  // The second path fails because its folder does not exist. The third can be opened, but writing
  // to it reports a full disk, so the error appears only while the data is written.
  const Case cases[] = {{dir.file("last.png"), true, 3},
                        {"/no/such/folder/x.png", false, 3},
                        {"/dev/full", false, 3},
                        {dir.file("none.png"), false, 0}};  // no frame drawn: nothing written
  for (const Case& c : cases) {
    // A new engine and app for each case keep the log lines of one case out of the checks of the
    // next.
    HeadlessEngine h;
    h.scene().createObject("camera").addComponent<engine::Camera>();
    platform::WindowApp app(h.engine().log());
    platform::WindowOptions o = hiddenWindow();
    o.screenshotPath = c.path;
    std::string error;
    if (!openWindow(app, o, &error)) {
      GTEST_SKIP() << "no window here: " << error;
    }
    app.run(h.engine(), c.frames);
    EXPECT_EQ(app.screenshotOk(), c.ok) << c.path;
    // /dev/full exists but is a device, so a plain existence check would be true for that failed
    // case.
    EXPECT_EQ(std::filesystem::is_regular_file(c.path), c.ok) << c.path;
    // The colon matters: "screenshot: " does not match the success line "screenshot written to",
    // so a case must log one of the two and not the other.
    EXPECT_EQ(h.logContains("screenshot: "), !c.ok) << c.path;  // the reason, when it failed
    EXPECT_EQ(h.logContains("screenshot written to"), c.ok);
  }
}

TEST(WindowApp, TheFrameStatsFollowTheSteppedRenderScaleAndTellEachFramesVblanks) {
  testing_support::TempDir dir;
  HeadlessEngine h;
  h.scene().createObject("camera").addComponent<engine::Camera>();
  platform::WindowApp app(h.engine().log());
  platform::WindowOptions o = hiddenWindow();
  o.frameStatsPath = dir.file("frames.csv");
  o.renderScale = 0.5;  // the stepping wins
  o.cycleRenderScaleFrames = 2;
  std::string error;
  if (!openWindow(app, o, &error)) {
    GTEST_SKIP() << "no window here: " << error;
  }
  // 13 sizes at two frames each make 26 frames, one full trip down and back up.
  app.run(h.engine(), 26);
  std::ifstream in(o.frameStatsPath);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "frame,frame_ms,engine_ms,render_ms,render_scale,label,vblanks,present_ms");
  // Two frames a size: down from 1 to 1/4 in eighths, then back up.
  const float sizes[] = {1.0f,   0.875f, 0.75f,  0.625f, 0.5f,   0.375f, 0.25f,
                         0.375f, 0.5f,   0.625f, 0.75f,  0.875f, 1.0f};
  int frame = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) {
      cells.push_back(cell);
    }
    // A fatal check, because the cells are indexed up to 7 below.
    ASSERT_EQ(cells.size(), 8u) << line;
    // Integer division pairs the rows: rows 0 and 1 expect 1.0, rows 2 and 3 expect 0.875, and so
    // on to rows 24 and 25 at 1.0 again.
    EXPECT_FLOAT_EQ(std::stof(cells[4]), sizes[frame / 2]) << line;
    EXPECT_EQ(cells[6], "1") << "a set size keeps every vblank: " << line;
    EXPECT_GE(std::stod(cells[7]), 0.0) << line;
    ++frame;
  }
  // Also catches a file with nothing but the header, for which the loop above would have checked
  // nothing.
  EXPECT_EQ(frame, 26);
}

}  // namespace
