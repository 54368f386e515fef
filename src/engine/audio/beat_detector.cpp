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
// Read beyond twice the last frame's new samples, for a frame a little longer than the last.
constexpr int kReadMargin = 1024;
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
  int i = 0;
  while (i < n) {
    // Shifting per hop rather than per sample keeps this cheap: the samples up to the next hop
    // are gathered in one go, and the window is rebuilt once every hop from them.
    const int take = std::min(n - i, hop - sinceHop_);
    const size_t at = incoming_.size();
    incoming_.resize(at + static_cast<size_t>(take));
    for (int k = 0; k < take; ++k) {
      const float s = samples[i + k];
      incoming_[at + static_cast<size_t>(k)] = std::isfinite(s) ? s : 0.0f;
    }
    i += take;
    fed_ += static_cast<std::uint64_t>(take);
    sinceHop_ += take;
    if (sinceHop_ < hop) {
      break;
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
  // Each read gives the newest samples with the count that goes with them (the mixer may run on
  // its own thread); the new ones are the last (count - previous count) of it. A frame brings
  // about as many as the last one did, so the read asks for twice that and a margin; only after
  // a stall does a second read reach back the whole kMaxReadFrames.
  readBuffer_.resize(kMaxReadFrames);
  int read = std::min(kMaxReadFrames, 2 * lastFresh_ + kReadMargin);
  std::uint64_t count = backend->mixOutputCounted(readBuffer_.data(), read, 0);
  int fresh = 0;
  if (count != 0) {
    if (haveMixCount_ && count > mixCount_ + static_cast<std::uint64_t>(read) &&
        read < kMaxReadFrames) {
      read = kMaxReadFrames;
      count = backend->mixOutputCounted(readBuffer_.data(), read, 0);
    }
    if (haveMixCount_ && count > mixCount_) {
      fresh = static_cast<int>(std::min<std::uint64_t>(count - mixCount_, kMaxReadFrames));
    }
    mixCount_ = count;
    haveMixCount_ = true;
  } else {
    timeRemainder_ += static_cast<double>(e.time().deltaTime) * sampleRate_;
    fresh = static_cast<int>(std::min<double>(std::floor(timeRemainder_), kMaxReadFrames));
    timeRemainder_ -= std::floor(timeRemainder_);
    if (fresh > read) {
      read = kMaxReadFrames;
      backend->mixOutputCounted(readBuffer_.data(), read, 0);
    }
  }
  lastFresh_ = fresh;
  if (fresh > 0) {
    feed(readBuffer_.data() + (read - fresh), fresh);
  }
}

}  // namespace engine
