#include "engine/audio/beat_detector.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/audio/energy_analysis.h"
#include "engine/audio/spectrum_analysis.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {
namespace {
// Most samples taken from the mix in one frame: a longer stall skips the older ones.
constexpr int kMaxReadFrames = 8192;
}  // namespace

BeatDetector::BeatDetector() = default;
BeatDetector::~BeatDetector() = default;

HookHandle BeatDetector::subscribeBeat(std::function<void()> handler) {
  return beat_->add(std::move(handler));
}

HookHandle BeatDetector::subscribeSpectrum(std::function<void(const std::vector<float>&)> handler) {
  return spectrum_->add(std::move(handler));
}

void BeatDetector::raiseBeat() { beat_->run(); }

void BeatDetector::raiseSpectrum(const std::vector<float>& spectrum) { spectrum_->run(spectrum); }

bool BeatDetector::ensureAnalysis() {
  if (fromPlatform_) {
    return true;
  }
  Engine& e = scene().engine();
  if (auto* backend = e.services().get<AudioBackend>()) {
    sampleRate_ = std::max(1, backend->outputFrequency());
  }
  if (auto* factory = e.services().get<SpectrumAnalysisFactory>()) {
    if (auto made = factory->create(sampleRate_)) {
      analysis_ = std::move(made);
      fromPlatform_ = true;
    }
  }
  if (!analysis_) {
    analysis_ = std::make_unique<EnergyAnalysis>();
  }
  const auto size = static_cast<size_t>(std::max(4, analysis_->windowSize()));
  if (window_.size() != size) {
    window_.assign(size, 0.0f);
    sinceHop_ = 0;
    picker_.reset();
  }
  return true;
}

void BeatDetector::feed(const float* samples, int n) {
  if (samples == nullptr || n <= 0 || !ensureAnalysis()) {
    return;
  }
  const int size = static_cast<int>(window_.size());
  const int hop = size / 4;
  bool analysed = false;
  for (int i = 0; i < n; ++i) {
    // Shifting per hop rather than per sample keeps this cheap: the window is rebuilt once
    // every hop from the samples gathered meanwhile.
    incoming_.push_back(std::isfinite(samples[i]) ? samples[i] : 0.0f);
    ++fed_;
    if (++sinceHop_ < hop) {
      continue;
    }
    std::move(window_.begin() + hop, window_.end(), window_.begin());
    std::copy(incoming_.end() - hop, incoming_.end(), window_.end() - hop);
    incoming_.clear();
    sinceHop_ = 0;
    const float novelty = analysis_->analyse(window_.data(), bands_);
    analysed = true;
    if (picker_.push(novelty)) {
      // The picker decided on the previous hop: its window ended one hop ago.
      const double windowEnd = static_cast<double>(fed_ - static_cast<std::uint64_t>(hop));
      lastBeatTime_ = (windowEnd - size / 2.0) / sampleRate_;
      raiseBeat();
    }
  }
  if (analysed) {
    raiseSpectrum(bands_);
  }
}

void BeatDetector::update() {
  Engine& e = scene().engine();
  auto* backend = e.services().get<AudioBackend>();
  if (backend == nullptr) {
    return;
  }
  ensureAnalysis();
  // One read of the newest samples with the count that goes with them (the mixer may run on
  // its own thread); the new ones are the last (count - previous count) of it.
  readBuffer_.resize(kMaxReadFrames);
  const std::uint64_t count = backend->mixOutputCounted(readBuffer_.data(), kMaxReadFrames, 0);
  int fresh = 0;
  if (count != 0) {
    if (haveMixCount_ && count > mixCount_) {
      fresh = static_cast<int>(std::min<std::uint64_t>(count - mixCount_, kMaxReadFrames));
    }
    mixCount_ = count;
    haveMixCount_ = true;
  } else {
    timeRemainder_ += static_cast<double>(e.time().deltaTime) * sampleRate_;
    fresh = static_cast<int>(std::min<double>(std::floor(timeRemainder_), kMaxReadFrames));
    timeRemainder_ -= std::floor(timeRemainder_);
  }
  if (fresh > 0) {
    feed(readBuffer_.data() + (kMaxReadFrames - fresh), fresh);
  }
}

}  // namespace engine
