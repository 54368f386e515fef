/*
 * Holds the settings of the five level tracks and passes work on to the synthesizer. Rendering,
 * section layout and frame counting each put the caller's settings through sanitizedSpec first,
 * because the code in synth works on values already in range. The only state kept between calls is
 * the constant track table.
 */
#include "content/music/music_synth.h"

#include <algorithm>
#include <cmath>

#include "content/music/song_plan.h"
#include "content/music/synth/track_renderer.h"
#include "engine/math_util.h"

namespace content {
namespace {

struct LevelTrack {
  const char* title;
  TrackSettings track;
};

TrackSettings makeSpec(std::uint32_t seed, int level, float bpm, int root, SynthScale scale,
                       std::array<int, 4> progression, SynthBassStyle bass, SynthLeadTimbre lead,
                       float swing, float brightness, float hats) {
  TrackSettings track;
  track.seed = seed;
  track.level = level;
  track.bpm = bpm;
  track.seconds = levelTrackSeconds(bpm);
  track.rootNote = root;
  track.scale = scale;
  track.progression = progression;
  track.bassStyle = bass;
  track.leadTimbre = lead;
  track.swing = swing;
  track.brightness = brightness;
  track.hatDensity = hats;
  return track;
}

// Each level has its own key, mode, tempo and feel; the tempo rises with the level.
const std::array<LevelTrack, 5>& levelTracks() {
  static const std::array<LevelTrack, 5> kTracks = {{
      {"Ring Runner",
       makeSpec(0x5EED0001u, 1, 124.0f, 57, SynthScale::kAeolian, {0, 5, 2, 6},
                SynthBassStyle::kOffbeat, SynthLeadTimbre::kSuperSaw, 0.0f, 0.5f, 0.3f)},
      {"Glass Orbit",
       makeSpec(0x5EED0002u, 2, 126.0f, 50, SynthScale::kDorian, {0, 3, 0, 6},
                SynthBassStyle::kRolling, SynthLeadTimbre::kSquare, 0.12f, 0.6f, 0.45f)},
      {"Ion Coil",
       makeSpec(0x5EED0003u, 3, 128.0f, 53, SynthScale::kAeolian, {0, 6, 5, 6},
                SynthBassStyle::kOctaves, SynthLeadTimbre::kSuperSaw, 0.0f, 0.45f, 0.25f)},
      {"Redshift Loop",
       makeSpec(0x5EED0004u, 4, 132.0f, 55, SynthScale::kPhrygian, {0, 1, 0, 6},
                SynthBassStyle::kRolling, SynthLeadTimbre::kPluck, 0.06f, 0.55f, 0.5f)},
      {"Torus Nova",
       makeSpec(0x5EED0005u, 5, 136.0f, 52, SynthScale::kHarmonicMinor, {0, 5, 3, 4},
                SynthBassStyle::kOffbeat, SynthLeadTimbre::kSuperSaw, 0.0f, 0.7f, 0.4f)},
  }};
  return kTracks;
}

using engine::finiteOr;

}  // namespace

float levelTrackSeconds(float bpm) {
  // A bar lasts 240 / bpm seconds, so bpm must be above zero. At 124 bpm the 72 bars take 139.35 s
  // and the result is about 141.1 s; barCountFor takes the tail off again and rounds 72.13 down to
  // 72.
  return static_cast<float>(72.0 * 240.0 / bpm + synth::kTailSeconds + 0.25);
}

TrackSettings defaultTrackSettings(int levelNumber) {
  const int level = std::clamp(levelNumber, 1, 5);
  return levelTracks()[static_cast<std::size_t>(level - 1)].track;
}

std::string trackTitle(int level) {
  // An unknown level keeps its own number here, while defaultTrackSettings picks a neighbour:
  // level 7 is "Track 7" but gets the settings of level 5.
  if (level < 1 || level > 5) return "Track " + std::to_string(level);
  return levelTracks()[static_cast<std::size_t>(level - 1)].title;
}

TrackSettings sanitizedSpec(const TrackSettings& track) {
  const TrackSettings defaults;
  TrackSettings out = track;
  // std::clamp hands NaN back unchanged, so finiteOr has to come first. The lower bound also keeps
  // later divisions by bpm finite.
  out.bpm = std::clamp(finiteOr(track.bpm, defaults.bpm), 60.0f, 200.0f);
  out.seconds = std::clamp(finiteOr(track.seconds, defaults.seconds), 8.0f, 600.0f);
  out.rootNote = std::clamp(track.rootNote, 36, 72);
  // The enum is unsigned, so only its upper end needs a check. A mode added after kHarmonicMinor
  // is replaced by the default until this line names it.
  if (static_cast<int>(track.scale) > static_cast<int>(SynthScale::kHarmonicMinor)) {
    out.scale = defaults.scale;
  }
  // Degrees wrap round the seven-note scale instead of clamping. The second modulo handles
  // negative remainders: -1 becomes 6, and 9 becomes 2.
  for (int& degree : out.progression) degree = ((degree % 7) + 7) % 7;
  if (static_cast<int>(track.bassStyle) > static_cast<int>(SynthBassStyle::kOctaves)) {
    out.bassStyle = defaults.bassStyle;
  }
  if (static_cast<int>(track.leadTimbre) > static_cast<int>(SynthLeadTimbre::kPluck)) {
    out.leadTimbre = defaults.leadTimbre;
  }
  out.swing = std::clamp(finiteOr(track.swing, 0.0f), 0.0f, 0.3f);
  out.brightness = std::clamp(finiteOr(track.brightness, defaults.brightness), 0.0f, 1.0f);
  out.hatDensity = std::clamp(finiteOr(track.hatDensity, defaults.hatDensity), 0.0f, 1.0f);
  return out;
}

std::vector<SynthSection> trackSections(const TrackSettings& track) {
  return synth::layoutSections(sanitizedSpec(track));
}

std::vector<float> renderTrack(const TrackSettings& track, int sampleRate,
                               std::atomic<float>* progress) {
  // A refused rate returns before progress is touched.
  if (sampleRate < 8000 || sampleRate > 192000) return {};
  if (progress != nullptr) progress->store(0.0f, std::memory_order_relaxed);
  return synth::renderSanitizedTrack(sanitizedSpec(track), sampleRate, progress);
}

std::size_t trackFrameCount(const TrackSettings& track, int sampleRate) {
  // These limits must match renderTrack's, or a cached copy would be checked against the wrong
  // length.
  if (sampleRate < 8000 || sampleRate > 192000) return 0;
  // The renderer's own length rule (see synth::TrackRenderer).
  return static_cast<std::size_t>(
      std::llround(static_cast<double>(sanitizedSpec(track).seconds) * sampleRate));
}

}  // namespace content
