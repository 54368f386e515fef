#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The built-in music: one synthesized track per level, composed from a seed. Everything here is
// plain C++ with no engine dependency, so the track can be rendered on a background thread and
// cached as a WAV file in the data folder.
namespace content {

// Raised whenever the rendered sound changes; belongs in the name of a cached track file so an
// old cache is rendered again instead of played.
inline constexpr int kSynthVersion = 1;

// Seven-note modes the composer writes in.
enum class SynthScale : std::uint8_t { kAeolian, kDorian, kPhrygian, kHarmonicMinor };

// How the bass line moves under the kick.
enum class SynthBassStyle : std::uint8_t { kOffbeat, kRolling, kOctaves };

// Sound of the lead voice.
enum class SynthLeadTimbre : std::uint8_t { kSuperSaw, kSquare, kPluck };

// Kind of a song section; the loudness (and so the run speed) follows it.
enum class SynthSectionKind : std::uint8_t { kIntro, kBuild, kDrop, kBreakdown, kOutro };

// Everything that decides a track. Same settings, same sample rate -> bit-identical output.
// Out-of-range values are clamped when rendering (see sanitizedSpec).
struct TrackSettings {
  std::uint32_t seed = 1;  // drives melody, arpeggio order, ghost notes and fills
  int level = 1;           // level number the track belongs to (1..5), informative only
  float bpm = 128.0f;      // beats per minute, 60..200
  float seconds = 130.0f;  // exact output length in seconds, 8..600
  int rootNote = 57;       // MIDI note of the tonic in the pad octave, 36..72 (57 = A3)
  SynthScale scale = SynthScale::kAeolian;
  std::array<int, 4> progression = {0, 5, 2, 6};  // 0-based scale degrees, one chord per bar
  SynthBassStyle bassStyle = SynthBassStyle::kOffbeat;
  SynthLeadTimbre leadTimbre = SynthLeadTimbre::kSuperSaw;
  float swing = 0.0f;       // delay of every second 16th note, as a fraction of a 16th, 0..0.3
  float brightness = 0.5f;  // 0 dark .. 1 bright: how far the filters open
  float hatDensity = 0.3f;  // 0..1: chance of extra 16th hats in the loud sections

  bool operator==(const TrackSettings&) const = default;
};

// Output length in seconds of a level track at this tempo: 72 bars and the tail, with a little
// slack so rounding never loses the last bar.
float levelTrackSeconds(float bpm);

// One section of a track, in bars and in seconds from the start of the output.
struct SynthSection {
  SynthSectionKind kind = SynthSectionKind::kIntro;
  int firstBar = 0;
  int barCount = 0;
  double startSeconds = 0.0;
  double endSeconds = 0.0;
};

// The track of a level: its own key, tempo, seed and character. Levels outside 1..5 get the
// nearest level's track.
TrackSettings defaultTrackSettings(int levelNumber);

// Name of a level's built-in track, for the credits ("Track N" outside 1..5).
std::string trackTitle(int level);

// The settings with every field clamped into its documented range (NaN takes the default).
TrackSettings sanitizedSpec(const TrackSettings& track);

// Section layout of a track (intro, build, drop, breakdown, build, drop, outro), after
// sanitizing. The sections end a short tail before the end of the output.
std::vector<SynthSection> trackSections(const TrackSettings& track);

// Renders the whole track as interleaved stereo float PCM (L, R, L, R...) in [-1, 1], exactly
// round(seconds * sampleRate) frames long (seconds after clamping). Runs on the calling thread
// and shares no state, so several tracks may render at once; `progress`, when given, rises
// from 0 to 1 while rendering (relaxed stores, safe to poll from another thread). Returns an
// empty vector when sampleRate is outside 8000..192000.
std::vector<float> renderTrack(const TrackSettings& track, int sampleRate,
                               std::atomic<float>* progress = nullptr);

// The number of frames renderTrack gives for these settings at this rate (0 for a rate it
// refuses), without rendering: what a cached copy of the track must hold.
std::size_t trackFrameCount(const TrackSettings& track, int sampleRate);

// Writes 16-bit PCM stereo WAV atomically (engine::io::writeFileAtomically: a temporary file,
// fsync, rename), so a crash never leaves a half-written file under the real name; a symlinked
// file is written through to its target, and a FIFO or folder in its place is refused. Samples
// are clamped to [-1, 1] (NaN as 0). On failure returns false and, if `error` is given,
// describes the problem there.
bool writeWav16(const std::string& path, const std::vector<float>& interleavedStereo,
                int sampleRate, std::string* error);

}  // namespace content
