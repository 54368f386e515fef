#include "content/music/song_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/music/synth/synth_random.h"

namespace content::synth {
namespace {

struct SectionTemplate {
  SynthSectionKind kind;
  int bars;
};

// The classic dance-track arc: the two drops are the loud, fast stretches of a run.
constexpr std::array<SectionTemplate, 7> kLayout = {{
    {SynthSectionKind::kIntro, 8},
    {SynthSectionKind::kBuild, 8},
    {SynthSectionKind::kDrop, 16},
    {SynthSectionKind::kBreakdown, 8},
    {SynthSectionKind::kBuild, 8},
    {SynthSectionKind::kDrop, 16},
    {SynthSectionKind::kOutro, 8},
}};
constexpr int kLayoutBars = 72;

// Lead rhythms: a 1 starts a note on that 16th. Syncopated figures the ear latches on to.
constexpr std::array<std::uint16_t, 6> kThemeRhythms = {
    0b1001001000101000, 0b1000101000101010, 0b1010001010100010,
    0b1001001001001010, 0b1000100010101000, 0b1011001000110010,
};
// Phrase endings: fewer notes, the last one held.
constexpr std::array<std::uint16_t, 3> kEndingRhythms = {
    0b1000100010000000,
    0b1010101000000000,
    0b1001001000000000,
};
// Arpeggio orders over the chord tones (index 3 is the root an octave up).
constexpr std::array<std::array<int, 8>, 4> kArpOrders = {{
    {0, 1, 2, 3, 2, 1, 2, 3},
    {0, 2, 1, 3, 0, 2, 1, 2},
    {0, 1, 2, 1, 3, 2, 1, 2},
    {0, 2, 3, 2, 1, 2, 3, 2},
}};

bool onsetAt(std::uint16_t rhythm, int step) { return (rhythm >> (15 - step)) & 1u; }

int floorMod(int a, int n) {
  const int m = a % n;
  return m < 0 ? m + n : m;
}

// Lead degrees count from the pad's tonic: 7 is the tonic an octave up, the middle of the line.
constexpr int kLeadLowDegree = 5;
constexpr int kLeadHighDegree = 15;

bool isChordTone(int degree, int chordDegree) {
  const int d = floorMod(degree - chordDegree, 7);
  return d == 0 || d == 2 || d == 4;
}

int nearestChordTone(int degree, int chordDegree) {
  for (int distance = 0; distance < 7; ++distance) {
    // Prefer stepping down first on ties: melodies tend to settle downward.
    if (degree - distance >= kLeadLowDegree && isChordTone(degree - distance, chordDegree)) {
      return degree - distance;
    }
    if (degree + distance <= kLeadHighDegree && isChordTone(degree + distance, chordDegree)) {
      return degree + distance;
    }
  }
  return degree;
}

int reflectIntoRange(int degree) {
  if (degree < kLeadLowDegree) return kLeadLowDegree + (kLeadLowDegree - degree);
  if (degree > kLeadHighDegree) return kLeadHighDegree - (degree - kLeadHighDegree);
  return degree;
}

std::uint16_t mutateRhythm(std::uint16_t rhythm, Rng& rng) {
  // Move one weak-position onset by one step, keeping the downbeat.
  if (!rng.chance(0.4f)) return rhythm;
  const int step = 1 + rng.below(15);
  if (step % 4 == 0) return rhythm;
  return static_cast<std::uint16_t>(rhythm ^ (1u << (15 - step)));
}

// One bar of lead degrees for the onsets of `rhythm`; `contour` is reused between bars so the
// phrase repeats its shape over the changing chords.
struct BarMelody {
  std::uint16_t rhythm = 0;
  std::vector<int> degrees;
};

BarMelody shapeBar(std::uint16_t rhythm, int anchor, int chordDegree,
                   const std::vector<int>& contour, bool resolve) {
  BarMelody bar;
  bar.rhythm = rhythm;
  int degree = nearestChordTone(anchor, chordDegree);
  std::size_t note = 0;
  for (int step = 0; step < kStepsPerBar; ++step) {
    if (!onsetAt(rhythm, step)) continue;
    if (note > 0) {
      degree = reflectIntoRange(degree + contour[(note - 1) % contour.size()]);
      // Strong beats sit on chord tones so the line agrees with the pad.
      if (step % 8 == 0) degree = nearestChordTone(degree, chordDegree);
    }
    bar.degrees.push_back(degree);
    ++note;
  }
  if (resolve && !bar.degrees.empty()) {
    bar.degrees.back() = nearestChordTone(bar.degrees.back(), chordDegree);
  }
  return bar;
}

std::vector<LeadNote> toNotes(const BarMelody& bar, const TrackSettings& track, Rng& rng,
                              bool holdLast) {
  std::vector<LeadNote> notes;
  std::vector<int> onsets;
  for (int step = 0; step < kStepsPerBar; ++step) {
    if (onsetAt(bar.rhythm, step)) onsets.push_back(step);
  }
  for (std::size_t i = 0; i < onsets.size() && i < bar.degrees.size(); ++i) {
    LeadNote note;
    note.step = onsets[i];
    const int next = i + 1 < onsets.size() ? onsets[i + 1] : kStepsPerBar;
    note.length = std::max(1, std::min(next - onsets[i], 4));
    if (holdLast && i + 1 == onsets.size()) note.length = std::max(1, kStepsPerBar - onsets[i]);
    note.midi = degreeToMidi(bar.degrees[i], track.rootNote, track.scale);
    const bool strong = onsets[i] % 4 == 0;
    note.velocity = (strong ? 0.95f : 0.78f) + 0.05f * rng.bipolar();
    notes.push_back(note);
  }
  return notes;
}

// The eight-bar theme: A A A B over the four chords, then the same with a different ending.
std::array<std::vector<LeadNote>, 8> composeTheme(const TrackSettings& track, Rng& rng) {
  const std::uint16_t mainRhythm =
      mutateRhythm(kThemeRhythms[static_cast<std::size_t>(rng.below(6))], rng);
  const std::uint16_t endA = kEndingRhythms[static_cast<std::size_t>(rng.below(3))];
  const std::uint16_t endB = kEndingRhythms[static_cast<std::size_t>(rng.below(3))];

  constexpr std::array<int, 9> kSteps = {1, -1, 2, -2, 1, -1, 0, 3, -3};
  std::vector<int> contour(8);
  for (int& delta : contour) delta = kSteps[static_cast<std::size_t>(rng.below(9))];
  std::vector<int> answer(8);
  for (int& delta : answer) delta = kSteps[static_cast<std::size_t>(rng.below(9))];

  std::array<std::vector<LeadNote>, 8> theme;
  int anchor = 9 + rng.below(3);
  for (int bar = 0; bar < 8; ++bar) {
    const int chord = track.progression[static_cast<std::size_t>(bar % 4)];
    const bool ending = bar % 4 == 3;
    const std::uint16_t rhythm = ending ? (bar == 3 ? endA : endB) : mainRhythm;
    BarMelody melody = shapeBar(rhythm, anchor, chord, ending ? answer : contour, ending);
    if (bar == 7 && !melody.degrees.empty() && isChordTone(7, chord)) {
      melody.degrees.back() = 7;  // the second ending comes home to the tonic when it can
    }
    theme[static_cast<std::size_t>(bar)] = toNotes(melody, track, rng, ending);
    if (!melody.degrees.empty()) anchor = melody.degrees.front();
  }
  return theme;
}

// Close voicing around middle C: each chord tone takes the octave nearest the centre, so the
// pad moves by small steps from chord to chord.
std::array<int, 4> voiceChord(int chordDegree, const TrackSettings& track) {
  std::array<int, 4> notes{};
  for (std::size_t i = 0; i < 3; ++i) {
    int midi = degreeToMidi(chordDegree + 2 * static_cast<int>(i), track.rootNote, track.scale);
    while (midi < 55) midi += 12;
    while (midi >= 67) midi -= 12;
    notes[i + 1] = midi;
  }
  int root = degreeToMidi(chordDegree, track.rootNote, track.scale);
  while (root >= 55) root -= 12;
  while (root < 43) root += 12;
  notes[0] = root;
  std::sort(notes.begin() + 1, notes.end());
  return notes;
}

}  // namespace

const std::array<int, 7>& scaleIntervals(SynthScale scale) {
  static constexpr std::array<int, 7> kAeolian = {0, 2, 3, 5, 7, 8, 10};
  static constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
  static constexpr std::array<int, 7> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
  static constexpr std::array<int, 7> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
  switch (scale) {
    case SynthScale::kDorian:
      return kDorian;
    case SynthScale::kPhrygian:
      return kPhrygian;
    case SynthScale::kHarmonicMinor:
      return kHarmonicMinor;
    case SynthScale::kAeolian:
      break;
  }
  return kAeolian;
}

int degreeToMidi(int degree, int rootNote, SynthScale scale) {
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int index = degree - 7 * octave;
  return rootNote + 12 * octave + scaleIntervals(scale)[static_cast<std::size_t>(index)];
}

int barCountFor(const TrackSettings& track) {
  const double barSeconds = 240.0 / track.bpm;
  // The epsilon keeps an exact fit (72 bars in 72 bars' time) from rounding down a bar.
  const int bars = static_cast<int>(std::floor((track.seconds - kTailSeconds) / barSeconds + 1e-6));
  return std::max(1, bars);
}

std::vector<SynthSection> layoutSections(const TrackSettings& track) {
  const int total = barCountFor(track);
  std::array<int, kLayout.size()> bars{};
  if (total >= kLayoutBars) {
    // Longer tracks stretch the drops: that is where a run is fun.
    for (std::size_t i = 0; i < kLayout.size(); ++i) bars[i] = kLayout[i].bars;
    const int extra = total - kLayoutBars;
    bars[2] += extra / 2;
    bars[5] += extra - extra / 2;
  } else {
    // Shorter tracks shrink every section in proportion; rounding the running total keeps the
    // sum exact.
    int cumulative = 0;
    int previousEdge = 0;
    for (std::size_t i = 0; i < kLayout.size(); ++i) {
      cumulative += kLayout[i].bars;
      const int edge =
          static_cast<int>(std::lround(static_cast<double>(cumulative) * total / kLayoutBars));
      bars[i] = edge - previousEdge;
      previousEdge = edge;
    }
  }
  const double barSeconds = 240.0 / track.bpm;
  std::vector<SynthSection> sections;
  int firstBar = 0;
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    if (bars[i] <= 0) continue;
    SynthSection section;
    section.kind = kLayout[i].kind;
    section.firstBar = firstBar;
    section.barCount = bars[i];
    section.startSeconds = firstBar * barSeconds;
    section.endSeconds = (firstBar + bars[i]) * barSeconds;
    sections.push_back(section);
    firstBar += bars[i];
  }
  return sections;
}

std::vector<BarInfo> planBars(const TrackSettings& track,
                              const std::vector<SynthSection>& sections) {
  Rng melodyRng(mixSeed(track.seed) ^ 0x6D656C6F64790001ull);
  Rng drumRng(mixSeed(track.seed) ^ 0x6472756D73000002ull);
  const std::uint64_t arpChoice = mixSeed(track.seed ^ 0xA3u);
  const auto& arpOrder = kArpOrders[arpChoice % kArpOrders.size()];

  const std::array<std::vector<LeadNote>, 8> theme = composeTheme(track, melodyRng);

  std::vector<BarInfo> bars;
  std::array<int, 5> ordinals{};
  for (const SynthSection& section : sections) {
    const int ordinal = ordinals[static_cast<std::size_t>(section.kind)]++;
    for (int i = 0; i < section.barCount; ++i) {
      BarInfo bar;
      bar.kind = section.kind;
      bar.barInSection = i;
      bar.sectionBars = section.barCount;
      bar.kindOrdinal = ordinal;
      bar.chordDegree = track.progression[static_cast<std::size_t>(i % 4)];
      bars.push_back(bar);
    }
  }
  if (!bars.empty()) {
    bars.back().lastOfSong = true;
    bars.back().chordDegree = 0;
  }

  for (BarInfo& bar : bars) {
    bar.padNotes = voiceChord(bar.chordDegree, track);
    int bass = degreeToMidi(bar.chordDegree, track.rootNote, track.scale);
    while (bass >= 40) bass -= 12;
    while (bass < 28) bass += 12;
    bar.bassNote = bass;

    std::array<int, 4> tones{};
    for (std::size_t i = 0; i < 3; ++i) {
      int midi =
          degreeToMidi(bar.chordDegree + 2 * static_cast<int>(i), track.rootNote, track.scale);
      while (midi < 64) midi += 12;
      while (midi >= 76) midi -= 12;
      tones[i] = midi;
    }
    std::sort(tones.begin(), tones.begin() + 3);
    tones[3] = tones[0] + 12;
    for (int step = 0; step < kStepsPerBar; ++step) {
      bar.arpNotes[static_cast<std::size_t>(step)] =
          tones[static_cast<std::size_t>(arpOrder[static_cast<std::size_t>(step % 8)])];
    }

    bar.lead = theme[static_cast<std::size_t>(bar.barInSection % 8)];

    std::uint16_t ghosts = 0;
    for (int step = 0; step < kStepsPerBar; ++step) {
      if (step % 2 == 1 && drumRng.chance(track.hatDensity)) {
        ghosts = static_cast<std::uint16_t>(ghosts | (1u << step));
      }
    }
    bar.ghostHats = ghosts;
    const bool phraseEnd = bar.barInSection % 8 == 7 || bar.barInSection + 1 == bar.sectionBars;
    bar.fill = (bar.kind == SynthSectionKind::kDrop && phraseEnd) ? 1 + drumRng.below(3) : 0;
  }
  return bars;
}

}  // namespace content::synth
