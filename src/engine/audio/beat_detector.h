#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/onset_picker.h"
#include "engine/component.h"
#include "engine/hook_list.h"

namespace engine {

class SpectrumAnalysis;

// The scene's beat detector: follows the whole mix the game plays, window by window (a hop of a
// quarter window), and raises a beat event at each onset it finds and, once a frame, a spectrum
// event with the latest band levels. The analyser comes from the platform's
// SpectrumAnalysisFactory when one is registered (looked for until found), else EnergyAnalysis.
class BeatDetector : public Component {
 public:
  BeatDetector();
  ~BeatDetector() override;

  // The handler runs while the handle lives (on the frame loop, in this detector's update).
  HookHandle subscribeBeat(std::function<void()> handler);
  // One level per band; the vector is valid during the call.
  HookHandle subscribeSpectrum(std::function<void(const std::vector<float>&)> handler);

  // Raise the events by hand (tests, tools); the analysis calls them too.
  void raiseBeat();
  void raiseSpectrum(const std::vector<float>& spectrum);

  // Feeds mono samples that follow the last ones fed (update() feeds the mix); onsets and the
  // spectrum found in them are raised before it returns.
  void feed(const float* samples, int n);

  // Stream time in seconds (samples fed / sampleRate) of the newest onset: the centre of the
  // window where the sound rose. Negative before the first.
  double lastBeatTime() const { return lastBeatTime_; }
  // Samples fed so far.
  std::uint64_t samplesFed() const { return fed_; }
  int sampleRate() const { return sampleRate_; }

  void update() override;

 private:
  // Makes the analyser when there is none or a platform one has appeared; false when none.
  bool ensureAnalysis();

  std::shared_ptr<HookList<>> beat_ = std::make_shared<HookList<>>();
  std::shared_ptr<HookList<const std::vector<float>&>> spectrum_ =
      std::make_shared<HookList<const std::vector<float>&>>();
  std::unique_ptr<SpectrumAnalysis> analysis_;
  bool fromPlatform_ = false;
  OnsetPicker picker_;
  int sampleRate_ = 44100;
  std::vector<float> window_;      // the newest windowSize samples, oldest first
  std::vector<float> incoming_;    // samples fed since the last hop
  std::vector<float> readBuffer_;  // the newest samples of the mix
  std::vector<float> bands_;
  int sinceHop_ = 0;  // samples fed since the last analysis
  std::uint64_t fed_ = 0;
  std::uint64_t mixCount_ = 0;  // the backend's frame count at the last read
  int lastFresh_ = 0;           // new samples the last update found
  bool haveMixCount_ = false;
  double timeRemainder_ = 0.0;  // for backends that do not count frames
  double lastBeatTime_ = -1.0;
};

}  // namespace engine
