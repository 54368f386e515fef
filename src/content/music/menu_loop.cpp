#include "content/music/menu_loop.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sample_level.h"

namespace content {
namespace {

// A short track whose first drop (four bars from bar 4) is the loop.
constexpr float kBpm = 100.0f;
constexpr int kTrackBars = 18;
constexpr int kLoopFirstBar = 4;
constexpr int kLoopBars = 4;
// Over this long the loop's opening blends in what followed its last bar, so the echoes and
// the reverb of that bar go on where the loop starts again.
constexpr double kSeamSeconds = 0.6;

double barSeconds() { return 240.0 / kBpm; }

std::size_t framesOf(double seconds, int sampleRate) {
  return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

}  // namespace

TrackSettings menuLoopSettings() {
  TrackSettings t;
  t.seed = 2718;
  t.bpm = kBpm;
  t.seconds = static_cast<float>(kTrackBars * barSeconds() + 1.75);  // the bars and the tail
  t.rootNote = 55;                                                   // G
  t.scale = SynthScale::kDorian;
  t.progression = {0, 3, 5, 4};
  t.bassStyle = SynthBassStyle::kOffbeat;
  t.leadTimbre = SynthLeadTimbre::kPluck;
  t.brightness = 0.35f;
  t.hatDensity = 0.2f;
  return t;
}

std::size_t menuLoopFrameCount(int sampleRate) {
  if (trackFrameCount(menuLoopSettings(), sampleRate) == 0) return 0;
  return framesOf(kLoopBars * barSeconds(), sampleRate);
}

std::vector<float> renderMenuLoop(int sampleRate) {
  const std::size_t frames = menuLoopFrameCount(sampleRate);
  if (frames == 0) return {};
  const std::vector<float> track = renderTrack(menuLoopSettings(), sampleRate);
  const std::size_t first = framesOf(kLoopFirstBar * barSeconds(), sampleRate);
  const std::size_t seam = std::min(framesOf(kSeamSeconds, sampleRate), frames);
  if (track.size() < (first + frames + seam) * 2) return {};

  std::vector<float> loop(track.begin() + static_cast<std::ptrdiff_t>(first * 2),
                          track.begin() + static_cast<std::ptrdiff_t>((first + frames) * 2));
  const float* after = track.data() + (first + frames) * 2;
  for (std::size_t i = 0; i < seam; ++i) {
    // Equal power: the blend keeps the level steady through the seam.
    const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(seam);
    const auto in = static_cast<float>(std::sin(t * 1.5707963267948966));
    const auto out = static_cast<float>(std::cos(t * 1.5707963267948966));
    for (std::size_t c = 0; c < 2; ++c) {
      loop[i * 2 + c] = loop[i * 2 + c] * in + after[i * 2 + c] * out;
    }
  }

  const double rms = engine::rms(loop);
  const float gain = rms > kMenuLoopRms ? static_cast<float>(kMenuLoopRms / rms) : 1.0f;
  for (float& s : loop) s = std::clamp(s * gain, -1.0f, 1.0f);
  return loop;
}

}  // namespace content
