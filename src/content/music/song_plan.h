#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/music/music_synth.h"

// The composition of one track, worked out before any sample is rendered: the sections, the
// chord of every bar and the notes of the lead and the arpeggio, all drawn from the seed.
namespace content::synth {

inline constexpr int kStepsPerBar = 16;      // the sequencer runs in 16th notes
inline constexpr double kTailSeconds = 1.5;  // after the last bar: echoes and reverb die away

// One lead note, placed by its 16th step inside a bar.
struct LeadNote {
  int step = 0;    // 0..15 within the bar
  int length = 1;  // in 16th steps, may run past the bar's end
  int midi = 72;
  float velocity = 1.0f;
};

// What the arranger needs to know about one bar.
struct BarInfo {
  SynthSectionKind kind = SynthSectionKind::kIntro;
  int barInSection = 0;
  int sectionBars = 1;
  int kindOrdinal = 0;            // 0 for the first build/drop, 1 for the second...
  bool lastOfSong = false;        // the final bar: the pad resolves on the tonic
  int chordDegree = 0;            // 0-based scale degree of the chord root
  std::array<int, 4> padNotes{};  // MIDI notes of the pad chord, low to high
  int bassNote = 36;              // MIDI note of the chord root in the bass octave
  std::array<int, kStepsPerBar> arpNotes{};
  std::vector<LeadNote> lead;   // the theme's notes starting in this bar
  std::uint16_t ghostHats = 0;  // bit s set: an extra quiet hat on step s
  int fill = 0;                 // drum fill on this bar: 0 none, 1..3 a fill pattern
};

// Interval pattern (semitones from the tonic) of a mode.
const std::array<int, 7>& scaleIntervals(SynthScale scale);

// MIDI note of a 0-based scale degree (degrees past 6 go up an octave, negative ones down).
int degreeToMidi(int degree, int rootNote, SynthScale scale);

// Bars of a track's body (without the tail), for sanitized settings.
int barCountFor(const TrackSettings& track);

// Section layout, for sanitized settings.
std::vector<SynthSection> layoutSections(const TrackSettings& track);

// The bar-by-bar plan for sanitized settings; the same settings give the same plan.
std::vector<BarInfo> planBars(const TrackSettings& track,
                              const std::vector<SynthSection>& sections);

}  // namespace content::synth
