#include "audio/beat_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/beat_detector.h"
#include "engine/debug_lines.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

struct BeatDetectionFixture : ::testing::Test {
  HeadlessGame h;
  engine::BeatDetector* detector = nullptr;
  BeatDetection* counter = nullptr;
  void SetUp() override {
    h.scene().beginBuild();
    auto& o = h.scene().createObject("Beats");
    detector = &o.addComponent<engine::BeatDetector>();
    counter = &h.scene().createObject("Counter").addComponent<BeatDetection>();
    h.scene().endBuild();
  }
  std::string speedReadout() {
    const auto readouts = engine::DebugLines::of(h.engine()).readouts();
    const auto it = readouts.find(BeatDetection::kSpeedReadout);
    return it == readouts.end() ? std::string("(none)") : it->second;
  }
  long linesStartingWith(const std::string& prefix) const {
    const std::vector<std::string> lines = h.logLines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(prefix) != std::string::npos; });
  }
};

TEST_F(BeatDetectionFixture, CreationValues) {
  BeatDetection fresh;
  EXPECT_EQ(fresh.BPM, 100.0f);
  EXPECT_FLOAT_EQ(fresh.speed, 0.01f);
  EXPECT_EQ(fresh._timer, 0.0f);
  EXPECT_EQ(fresh._timer2, 0.0f);
  EXPECT_EQ(fresh.bpmCalc, 0.0f);
  EXPECT_EQ(fresh.spdCalc, 0.0f);
  EXPECT_EQ(fresh.SpeedTime, 5.0f);
}

// Four beats in the first second with SpeedTime 5: the speed readout of the development view
// reads 0.8, the counter starts again for the next second, and the log gets no speed line.
TEST_F(BeatDetectionFixture, FourBeatsInTheFirstSecondReadSpeedPointEight) {
  h.frames(1, 0.1f);
  for (int i = 0; i < 4; ++i) {
    detector->raiseBeat();
    h.frames(2, 0.1f);
  }
  EXPECT_EQ(speedReadout(), "Speed: 0.01");  // the creation value until a second has passed
  h.frames(1, 0.1f);                         // the tenth frame of 0.1 s: one second
  EXPECT_EQ(speedReadout(), "Speed: 0.8");
  EXPECT_FLOAT_EQ(counter->speed, 0.8f);
  EXPECT_EQ(counter->spdCalc, 0.0f);
  EXPECT_EQ(counter->bpmCalc, 4.0f);
  h.frames(10, 0.1f);
  EXPECT_EQ(speedReadout(), "Speed: 0") << "a quiet second";
  EXPECT_EQ(counter->speed, 0.0f);
  EXPECT_EQ(linesStartingWith("Speed: "), 0) << "the speed stays out of the log";
}

// The readout shows the speed value as it is at each frame, whoever set it.
TEST_F(BeatDetectionFixture, TheReadoutFollowsEveryChangeOfTheSpeed) {
  const struct {
    float speed;
    const char* shown;
  } steps[] = {{2.5f, "Speed: 2.5"}, {2.5f, "Speed: 2.5"}, {0.0f, "Speed: 0"},
               {-0.0f, "Speed: -0"}, {NAN, "Speed: NaN"},  {0.25f, "Speed: 0.25"}};
  for (const auto& s : steps) {
    counter->speed = s.speed;
    h.frames(1, 0.01f);
    EXPECT_EQ(speedReadout(), s.shown);
  }
}

// Every 60 seconds the beat count of the minute divided by 60 goes to the log.
TEST_F(BeatDetectionFixture, BeatValueEveryMinute) {
  h.frames(1, 0.01f);  // started and subscribed
  for (int second = 0; second < 60; ++second) {
    for (int b = 0; b < 2; ++b) detector->raiseBeat();
    h.frames(10, 0.1f);
  }
  h.frames(3, 0.1f);  // sixty seconds summed in float steps may need one more frame
  EXPECT_EQ(linesStartingWith("BPM: "), 1);
  EXPECT_TRUE(h.logContains("BPM: 2"));
  EXPECT_FLOAT_EQ(counter->BPM, 2.0f);
  EXPECT_EQ(counter->bpmCalc, 0.0f);
  EXPECT_EQ(speedReadout(), "Speed: 0.4");
  EXPECT_EQ(linesStartingWith("Speed: "), 0);
}

// The band number becomes x and its level becomes the height, so band 2 at 0.75 runs from (2, 0,
// 0) to (2, 0.75, 0). A silent band still gets a line, of zero length.
TEST_F(BeatDetectionFixture, SpectrumBecomesOneLinePerBandInTheDevelopmentView) {
  h.frames(1);
  detector->raiseSpectrum({0.25f, 0.0f, 0.75f});
  const auto lines = engine::DebugLines::of(h.engine()).current();
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].from, glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
  }
  EXPECT_EQ(lines[0].to, glm::vec3(0.0f, 0.25f, 0.0f));
  EXPECT_EQ(lines[2].to, glm::vec3(2.0f, 0.75f, 0.0f));
  h.frames(3);  // nothing new drawn: the view empties
  EXPECT_TRUE(engine::DebugLines::of(h.engine()).current().empty());
}

// Up to seven significant digits, with no trailing zeros or bare decimal point.
TEST(BeatDetection, DefaultFormat) {
  const std::pair<float, const char*> cases[] = {
      {0.8f, "0.8"}, {100.0f, "100"}, {0.01f, "0.01"}, {0.0f, "0"}, {1.0f / 3.0f, "0.3333333"},
      {2.5f, "2.5"}};
  for (auto [v, text] : cases) {
    EXPECT_EQ(BeatDetection::defaultFormat(v), text) << v;
  }
}

TEST(BeatDetection, WithoutADetectorItSaysSoAndStillKeepsTime) {
  HeadlessGame h;
  auto& counter = h.scene().createObject("Counter").addComponent<BeatDetection>();
  h.frames(11, 0.1f);
  EXPECT_TRUE(h.logContains("no beat detector"));
  EXPECT_EQ(engine::DebugLines::of(h.engine()).readouts().at(BeatDetection::kSpeedReadout),
            "Speed: 0");
  EXPECT_EQ(counter.speed, 0.0f);
}

// A readout lasts while its component keeps setting it: once the counter is gone (the scene
// changed), the view no longer shows its speed.
TEST(BeatDetection, SpeedReadoutGoesWithTheCounter) {
  HeadlessGame h;
  auto& o = h.scene().createObject("Counter");
  o.addComponent<BeatDetection>();
  h.frames(2);
  EXPECT_EQ(engine::DebugLines::of(h.engine()).readouts().count(BeatDetection::kSpeedReadout), 1u);
  h.scene().destroy(o);
  h.frames(3);
  EXPECT_TRUE(engine::DebugLines::of(h.engine()).readouts().empty());
}

}  // namespace
