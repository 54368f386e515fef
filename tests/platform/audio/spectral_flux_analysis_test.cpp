#include "platform/audio/spectral_flux_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/beat_detector.h"
#include "engine/audio/headless_audio_backend.h"
#include "support/click_track.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

TEST(SpectralFluxAnalysis, ASineShowsInItsOwnBandAtAboutFullLevel) {
  const int rate = 44100;
  long lower = -1;
  for (double hz : {200.0, 1000.0, 5000.0}) {
    platform::SpectralFluxAnalysis analysis(rate);
    std::vector<float> window(platform::SpectralFluxAnalysis::kWindow);
    for (size_t i = 0; i < window.size(); ++i) {
      window[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    }
    std::vector<float> bands;
    const float first = analysis.analyse(window.data(), bands);
    ASSERT_EQ(bands.size(), static_cast<size_t>(platform::SpectralFluxAnalysis::kBands));
    const auto loudest = std::max_element(bands.begin(), bands.end()) - bands.begin();
    EXPECT_GT(loudest, lower) << hz;
    lower = loudest;
    if (hz >= 1000.0) {
      // Log-spaced bands from 40 Hz to 22.05 kHz (below a few hundred hertz a band is one FFT
      // bin wide, so the low bands sit higher than the log scale).
      const double expected = 32.0 * std::log(hz / 40.0) / std::log(22050.0 / 40.0);
      EXPECT_NEAR(static_cast<double>(loudest), expected, 1.0) << hz;
    }
    EXPECT_NEAR(bands[static_cast<size_t>(loudest)], 1.0f, 0.2f) << hz;
    EXPECT_GT(first, 0.0f);
    // The same window again: nothing rose.
    EXPECT_NEAR(analysis.analyse(window.data(), bands), 0.0f, 1e-6f) << hz;
  }
}

TEST(SpectralFluxAnalysis, BrokenSamplesGiveAFiniteResult) {
  platform::SpectralFluxAnalysis analysis(44100);
  std::vector<float> window(platform::SpectralFluxAnalysis::kWindow, std::nanf(""));
  window[3] = INFINITY;
  std::vector<float> bands;
  EXPECT_EQ(analysis.analyse(window.data(), bands), 0.0f);
  for (float b : bands) EXPECT_EQ(b, 0.0f);
}

// The detector with the platform spectrum finds every click of a generated click track within
// 50 ms, and nothing else (the steady hum under it included).
TEST(SpectralFluxAnalysis, BeatsOfAClickTrackWithinFiftyMilliseconds) {
  HeadlessEngine h;
  platform::installSpectralFluxAnalysis(h.engine());
  auto& detector = h.scene().createObject("Beats").addComponent<engine::BeatDetector>();
  std::vector<double> beats;
  const auto sub = detector.subscribeBeat([&] { beats.push_back(detector.lastBeatTime()); });
  size_t bands = 0;
  const auto spectrum =
      detector.subscribeSpectrum([&](const std::vector<float>& s) { bands = s.size(); });
  const auto track = testing_support::makeClickTrack(testing_support::varyingClickTimes(), 14.0);
  for (size_t at = 0; at < track.samples.size(); at += 735) {  // a 60 Hz frame's worth
    detector.feed(track.samples.data() + at,
                  static_cast<int>(std::min<size_t>(735, track.samples.size() - at)));
  }
  EXPECT_EQ(bands, static_cast<size_t>(platform::SpectralFluxAnalysis::kBands));
  ASSERT_EQ(beats.size(), track.clicks.size());
  double worst = 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < beats.size(); ++i) {
    const double error = beats[i] - track.clicks[i];
    EXPECT_LT(std::abs(error), 0.05) << "click " << i << " at " << track.clicks[i];
    worst = std::max(worst, std::abs(error));
    sum += error;
  }
  std::printf("beat timing: mean error %+.1f ms, worst %.1f ms over %zu clicks\n",
              1000.0 * sum / static_cast<double>(beats.size()), 1000.0 * worst, beats.size());
}

}  // namespace

namespace {

// Through the frame loop: a click track playing on the headless mixer at 60 frames a second;
// each beat event comes in the game frame within 50 ms after its click is mixed.
TEST(SpectralFluxAnalysis, BeatEventsOfAPlayingClickTrackComeWithinFiftyMilliseconds) {
  HeadlessEngine h;
  platform::installSpectralFluxAnalysis(h.engine());
  auto& backend = engine::HeadlessAudioBackend::install(h.engine());
  const auto track = testing_support::makeClickTrack(testing_support::varyingClickTimes(), 14.0);
  std::vector<float> stereo;
  for (float s : track.samples) {
    stereo.push_back(s);
    stereo.push_back(s);
  }
  auto& source = h.scene().createObject("Music").addComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::fromPcm("clicks", 2, track.rate, std::move(stereo)));
  auto& detector = h.scene().createObject("Beats").addComponent<engine::BeatDetector>();
  std::vector<double> mixedAt;  // the mix's time at each beat event: what had been heard
  const auto sub = detector.subscribeBeat(
      [&] { mixedAt.push_back(static_cast<double>(backend.framesMixed()) / track.rate); });
  h.frames(1);
  const double start = static_cast<double>(backend.framesMixed()) / track.rate;
  source.play();
  h.frames(14 * 60);
  ASSERT_EQ(mixedAt.size(), track.clicks.size());
  double worst = 0.0;
  for (size_t i = 0; i < mixedAt.size(); ++i) {
    const double late = mixedAt[i] - start - track.clicks[i];
    EXPECT_GE(late, 0.0) << "click " << i;
    EXPECT_LT(late, 0.05) << "click " << i;
    worst = std::max(worst, late);
  }
  std::printf("beat events: at most %.1f ms after the click was mixed\n", 1000.0 * worst);
}

}  // namespace
