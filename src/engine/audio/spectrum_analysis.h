#pragma once

#include <memory>
#include <vector>

namespace engine {

// What the beat detector asks of a spectrum analyser: one window of mono samples in, the band
// levels and how much the sound rose against the previous window out. The platform registers a
// SpectrumAnalysisFactory in engine.services(); without one the detector uses EnergyAnalysis.
class SpectrumAnalysis {
 public:
  virtual ~SpectrumAnalysis() = default;
  // Samples per window (a power of two); constant for the analyser's life.
  virtual int windowSize() const = 0;
  // Analyses window[0..windowSize()) (oldest first). Fills bands with one level per frequency
  // band, low to high, about 0..1 for a full-scale tone; returns the novelty (>= 0, finite): how
  // much the sound rose since the previous call.
  virtual float analyse(const float* window, std::vector<float>& bands) = 0;
};

class SpectrumAnalysisFactory {
 public:
  virtual ~SpectrumAnalysisFactory() = default;
  virtual std::unique_ptr<SpectrumAnalysis> create(int sampleRate) = 0;
};

}  // namespace engine
