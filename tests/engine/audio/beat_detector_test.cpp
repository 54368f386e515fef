#include "engine/audio/beat_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "support/click_track.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// For every click, the distance in seconds to the nearest beat (a large number when none is
// near); and how many beats are near no click.
struct Match {
  std::vector<double> errors;
  int strays = 0;
};

Match match(const std::vector<double>& clicks, const std::vector<double>& beats) {
  Match m;
  for (double c : clicks) {
    double best = 1e9;
    for (double b : beats) best = std::min(best, std::abs(b - c));
    m.errors.push_back(best);
  }
  for (double b : beats) {
    bool near = false;
    for (double c : clicks) near = near || std::abs(b - c) < 0.1;
    m.strays += near ? 0 : 1;
  }
  return m;
}

struct DetectorFixture : ::testing::Test {
  HeadlessEngine h;
  engine::BeatDetector* detector = nullptr;
  std::vector<double> beats;  // lastBeatTime() at each beat event
  int spectra = 0;
  size_t bands = 0;
  engine::HookHandle onBeat;
  engine::HookHandle onSpectrum;

  void SetUp() override {
    detector = &h.scene().createObject("Beats").addComponent<engine::BeatDetector>();
    onBeat = detector->subscribeBeat([this] { beats.push_back(detector->lastBeatTime()); });
    onSpectrum = detector->subscribeSpectrum([this](const std::vector<float>& s) {
      ++spectra;
      bands = s.size();
    });
  }
};

// The stand-in analysis (no platform spectrum) still finds percussive onsets in the stream.
TEST_F(DetectorFixture, FindsTheClicksOfAClickTrackWithoutThePlatformSpectrum) {
  const auto track = testing_support::makeClickTrack(testing_support::varyingClickTimes(), 14.0);
  for (size_t at = 0; at < track.samples.size(); at += 700) {
    detector->feed(track.samples.data() + at,
                   static_cast<int>(std::min<size_t>(700, track.samples.size() - at)));
  }
  const Match m = match(track.clicks, beats);
  for (size_t i = 0; i < m.errors.size(); ++i) {
    EXPECT_LT(m.errors[i], 0.05) << "click " << i << " at " << track.clicks[i];
  }
  EXPECT_EQ(m.strays, 0);
  EXPECT_EQ(beats.size(), track.clicks.size());
  EXPECT_EQ(bands, 1u);
  EXPECT_EQ(detector->samplesFed(), track.samples.size());
}

// Through the engine: the detector follows the mix of a playing source frame by frame, taking
// each sample once, and raises one spectrum event per frame with new samples.
TEST_F(DetectorFixture, FollowsTheMixOfAPlayingSource) {
  auto& backend = engine::HeadlessAudioBackend::install(h.engine());
  const auto track = testing_support::makeClickTrack({0.5, 1.0, 1.5, 2.25, 2.5}, 3.0);
  std::vector<float> stereo;
  for (float s : track.samples) {
    stereo.push_back(s);
    stereo.push_back(s);
  }
  auto& source = h.scene().createObject("Music").addComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::fromPcm("clicks", 2, track.rate, std::move(stereo)));
  h.frames(1);
  const long long before = backend.framesMixed();
  source.play();
  const int frames = 3 * 60 + 10;
  h.frames(frames);
  const double fedFrom = static_cast<double>(before) / track.rate;  // stream time of the start
  std::vector<double> inClip;
  for (double b : beats) inClip.push_back(b - fedFrom);
  const Match m = match(track.clicks, inClip);
  for (size_t i = 0; i < m.errors.size(); ++i) {
    EXPECT_LT(m.errors[i], 0.05) << "click " << i;
  }
  EXPECT_EQ(m.strays, 0);
  EXPECT_EQ(static_cast<long long>(detector->samplesFed()), backend.framesMixed() - before);
  EXPECT_GE(spectra, frames - 2);
}

// Frames of uneven length (a stall brings several times the samples of the frame before, a
// short frame few): every sample mixed is still taken exactly once, and in its place.
TEST_F(DetectorFixture, TakesEverySampleOnceThroughFramesOfUnevenLength) {
  auto& backend = engine::HeadlessAudioBackend::install(h.engine());
  const auto track = testing_support::makeClickTrack({0.5, 1.0, 1.5, 2.25, 2.5, 3.3}, 4.0);
  auto& source = h.scene().createObject("Music").addComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::fromPcm("clicks", 1, track.rate, track.samples));
  h.frames(1);
  const long long before = backend.framesMixed();
  source.play();
  const float steps[] = {1.0f / 60, 0.1f, 1.0f / 240, 1.0f / 60, 0.1f, 0.1f, 1.0f / 30, 0.0f};
  double played = 0.0;
  for (int i = 0; played < 4.2; ++i) {
    const float dt = steps[i % std::size(steps)];
    h.frames(1, dt);
    played += dt;
    EXPECT_EQ(static_cast<long long>(detector->samplesFed()), backend.framesMixed() - before)
        << "after a frame of " << dt << " s";
  }
  const double fedFrom = static_cast<double>(before) / track.rate;
  std::vector<double> inClip;
  for (double b : beats) inClip.push_back(b - fedFrom);
  const Match m = match(track.clicks, inClip);
  for (size_t i = 0; i < m.errors.size(); ++i) {
    EXPECT_LT(m.errors[i], 0.05) << "click " << i;
  }
  EXPECT_EQ(m.strays, 0);
}

TEST_F(DetectorFixture, EventsRaisedByHandReachTheSubscribersWhileSubscribed) {
  detector->raiseBeat();
  detector->raiseSpectrum({0.1f, 0.2f, 0.3f});
  EXPECT_EQ(beats.size(), 1u);
  EXPECT_EQ(bands, 3u);
  onBeat.reset();
  detector->raiseBeat();
  EXPECT_EQ(beats.size(), 1u);
}

TEST_F(DetectorFixture, SilenceAndBrokenSamplesGiveNoBeats) {
  std::vector<float> silence(44100 * 2, 0.0f);
  detector->feed(silence.data(), static_cast<int>(silence.size()));
  std::vector<float> broken(44100, std::nanf(""));
  detector->feed(broken.data(), static_cast<int>(broken.size()));
  EXPECT_TRUE(beats.empty());
  EXPECT_GT(spectra, 0);
}

}  // namespace
