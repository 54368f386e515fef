/*
 * Tests the music synthesizer from its settings to the written WAV file. The level tests check the
 * settings, titles and section plans, the rendering tests measure the samples made from them, and
 * the last group reads written files back byte by byte. Rendered default tracks are kept in one
 * cache shared by the tests, because composing over two minutes of audio is slow. Loudness is
 * judged through a copy of the game's own follower, so the limits apply to what the game reacts
 * to. Samples are interleaved stereo throughout: index 2 * frame is left and the next one is
 * right.
 */
#include "content/music/music_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using content::SynthSectionKind;
using content::TrackSettings;

constexpr int kRate = 44100;
// Turns seconds into indices of the loudness list, so followLoudness and slice must use the same
// value.
constexpr double kFps = 60.0;

// The game's loudness follower: every frame, the RMS of the latest 256 samples of one channel,
// smoothed with 0.75 while rising and 0.25 otherwise. One value per frame at kFps.
std::vector<float> followLoudness(const std::vector<float>& pcm, int rate, int channel) {
  constexpr std::size_t kWindow = 256;
  const std::size_t frames = pcm.size() / 2;
  std::vector<float> smoothed;
  float level = 0.0f;
  // Counting from 1 makes the first window end after one full frame, at sample 735 for 44100 Hz.
  // Audio shorter than that gives an empty list.
  for (int frame = 1;; ++frame) {
    const auto end = static_cast<std::size_t>(std::llround(frame * rate / kFps));
    if (end > frames) break;
    double sum = 0.0;
    // The min keeps the unsigned subtraction from wrapping when fewer than 256 samples have
    // passed, as at 8000 Hz, where the first window ends at 133.
    for (std::size_t i = end - std::min(end, kWindow); i < end; ++i) {
      const double x = pcm[2 * i + static_cast<std::size_t>(channel)];
      sum += x * x;
    }
    const auto rms = static_cast<float>(std::sqrt(sum / kWindow));
    // From level 0 a steady RMS of 0.4 gives 0.3 and then 0.375, while silence after a level of
    // 0.4 gives 0.3 and then 0.225. Rises are followed faster than falls.
    level += (rms - level) * (rms > level ? 0.75f : 0.25f);
    smoothed.push_back(level);
  }
  return smoothed;
}

// Sorted loudness values between two times.
std::vector<float> slice(const std::vector<float>& loudness, double from, double to) {
  // Seconds become list indices, so 2 to 3 s covers entries 120 to 179. Both ends are clamped, and
  // a start beyond the end gives an empty list rather than an invalid range.
  const auto first = static_cast<std::size_t>(std::max(0.0, from * kFps));
  const auto last = std::min(loudness.size(), static_cast<std::size_t>(to * kFps));
  std::vector<float> part(loudness.begin() + static_cast<std::ptrdiff_t>(std::min(first, last)),
                          loudness.begin() + static_cast<std::ptrdiff_t>(last));
  std::sort(part.begin(), part.end());
  return part;
}

float quantile(const std::vector<float>& sorted, double q) {
  return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

// Each default track is rendered once for the whole test program.
const std::vector<float>& defaultTrack(int level) {
  // References into a std::map stay valid while other levels are added, so a test may hold two
  // tracks at once.
  static std::map<int, std::vector<float>> cache;
  auto found = cache.find(level);
  if (found == cache.end()) {
    found = cache.emplace(level, content::renderTrack(content::defaultTrackSettings(level), kRate))
                .first;
  }
  return found->second;
}

// Starts from the settings of level 2 and replaces the seed and the length, so tests that differ
// in one of them share tempo, key and style.
TrackSettings shortSpec(std::uint32_t seed, float seconds) {
  TrackSettings track = content::defaultTrackSettings(2);
  track.seed = seed;
  track.seconds = seconds;
  return track;
}

// A fresh folder under the system temp folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::random_device device;
    path_ = fs::temp_directory_path() /
            ("music-synth-test-" + std::to_string(device()) + std::to_string(device()));
    fs::create_directories(path_);
  }
  // Gives the owner full rights to the folder before removing it. Both calls report into an error
  // code, so a failed cleanup neither throws from the destructor nor fails the test.
  ~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Stream buffer iterators do not skip whitespace bytes, which matters for binary data. A file that
// cannot be opened gives an empty list.
std::vector<unsigned char> readBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number independently of the machine's byte order. The top byte is widened
// to unsigned before the shift because bytes promote to int, and a value from 0x80 up does not fit
// there once shifted by 24.
std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t u16At(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::string tagAt(const std::vector<unsigned char>& bytes, std::size_t at) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// ---------------------------------------------------------------------------------------------
// Level tracks

TEST(MusicSynthLevels, EachLevelHasItsOwnKeyTempoSeedAndTitle) {
  // Duplicates collapse in a set, so a size of five after five levels proves that the values are
  // all different.
  std::set<std::uint32_t> seeds;
  std::set<float> tempos;
  std::set<std::string> titles;
  std::set<std::pair<int, int>> keys;
  for (int level = 1; level <= 5; ++level) {
    const TrackSettings track = content::defaultTrackSettings(level);
    EXPECT_EQ(track.level, level);
    EXPECT_GE(track.seconds, 120.0f) << "level " << level;
    EXPECT_LE(track.seconds, 150.0f) << "level " << level;
    seeds.insert(track.seed);
    tempos.insert(track.bpm);
    // The key is the root note together with the scale: two levels may share one of them but not
    // both.
    keys.insert({track.rootNote, static_cast<int>(track.scale)});
    const std::string title = content::trackTitle(level);
    EXPECT_FALSE(title.empty());
    titles.insert(title);
  }
  EXPECT_EQ(seeds.size(), 5u);
  EXPECT_EQ(tempos.size(), 5u);
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_EQ(titles.size(), 5u);
}

TEST(MusicSynthLevels, LevelsOutsideTheRangeTakeTheNearestTrack) {
  EXPECT_EQ(content::defaultTrackSettings(0).seed, content::defaultTrackSettings(1).seed);
  EXPECT_EQ(content::defaultTrackSettings(-3).seed, content::defaultTrackSettings(1).seed);
  EXPECT_EQ(content::defaultTrackSettings(9).seed, content::defaultTrackSettings(5).seed);
  // Titles are not clamped as the settings are: a number outside the range gets a plain title with
  // that number.
  EXPECT_EQ(content::trackTitle(0), "Track 0");
  EXPECT_EQ(content::trackTitle(6), "Track 6");
}

TEST(MusicSynthLevels, SectionsFollowTheDanceArcAndTileTheTrack) {
  const std::vector<SynthSectionKind> arc = {SynthSectionKind::kIntro, SynthSectionKind::kBuild,
                                             SynthSectionKind::kDrop,  SynthSectionKind::kBreakdown,
                                             SynthSectionKind::kBuild, SynthSectionKind::kDrop,
                                             SynthSectionKind::kOutro};
  for (int level = 1; level <= 5; ++level) {
    const TrackSettings track = content::defaultTrackSettings(level);
    const auto sections = content::trackSections(track);
    ASSERT_EQ(sections.size(), arc.size()) << "level " << level;
    // Time and bar run along with the loop, so a gap or an overlap between two sections shows up
    // at the section after it.
    double time = 0.0;
    int bar = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      EXPECT_EQ(sections[i].kind, arc[i]);
      EXPECT_EQ(sections[i].firstBar, bar);
      EXPECT_GE(sections[i].barCount, 8);
      EXPECT_NEAR(sections[i].startSeconds, time, 1e-9);
      // A bar has four beats of 60 / bpm seconds, hence 240 / bpm. At 120 bpm a bar lasts 2 s and
      // eight bars last 16 s.
      EXPECT_NEAR(sections[i].endSeconds - sections[i].startSeconds,
                  sections[i].barCount * 240.0 / track.bpm, 1e-6);
      time = sections[i].endSeconds;
      bar += sections[i].barCount;
    }
    // A short tail of echoes follows the last bar.
    EXPECT_LT(time, track.seconds - 1.0);
    EXPECT_GT(time, track.seconds - 4.0);
  }
}

TEST(MusicSynthLevels, ShortAndLongTracksKeepContiguousSections) {
  // The lengths run from the shortest one the synthesizer accepts to twice the upper limit for
  // level tracks. Short ones may drop or shrink sections, so the contiguity of the bars is checked
  // and not the full arc.
  for (const float seconds : {8.0f, 20.0f, 45.0f, 300.0f}) {
    const TrackSettings track = shortSpec(7, seconds);
    const auto sections = content::trackSections(track);
    ASSERT_FALSE(sections.empty()) << seconds;
    int bar = 0;
    for (const auto& section : sections) {
      EXPECT_EQ(section.firstBar, bar) << seconds;
      EXPECT_GT(section.barCount, 0) << seconds;
      bar += section.barCount;
    }
    EXPECT_LE(sections.back().endSeconds, seconds) << seconds;
    // Less than one bar plus 1.5 s may stay unused at the end. At 120 bpm an 8 s track would have
    // to fill more than 8 - 1.5 - 2 = 4.5 s with bars.
    EXPECT_GT(sections.back().endSeconds, seconds - 1.5 - 240.0 / track.bpm) << seconds;
    if (seconds >= 300.0f) {
      EXPECT_EQ(sections.front().barCount, 8) << "long tracks stretch the drops, not the intro";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Rendering

TEST(MusicSynthRender, DefaultTracksHaveTheRequestedLengthAndStayInRange) {
  for (int level = 1; level <= 5; ++level) {
    const TrackSettings track = content::defaultTrackSettings(level);
    const std::vector<float>& pcm = defaultTrack(level);
    ASSERT_EQ(pcm.size(), 2u * static_cast<std::size_t>(std::llround(track.seconds * kRate)))
        << "level " << level;
    float peak = 0.0f;
    // Bad samples are counted and checked once, since a track has more than ten million samples
    // and an assertion for each would be slow and could flood the output.
    std::size_t bad = 0;
    for (const float x : pcm) {
      if (!std::isfinite(x) || std::fabs(x) > 1.0f) ++bad;
      if (std::isfinite(x)) peak = std::max(peak, std::fabs(x));
    }
    EXPECT_EQ(bad, 0u) << "level " << level;
    EXPECT_LT(peak, 0.99f) << "the limiter keeps every track below full scale";
    EXPECT_GT(peak, 0.5f) << "level " << level << " is loud somewhere";
    // Starts and ends in silence, so looping or cutting never clicks.
    EXPECT_LT(std::fabs(pcm.front()), 1e-4f);
    // The last two samples are the right and left channel of the final frame, so both are checked.
    EXPECT_LT(std::fabs(pcm[pcm.size() - 1]), 1e-3f);
    EXPECT_LT(std::fabs(pcm[pcm.size() - 2]), 1e-3f);
  }
}

TEST(MusicSynthRender, SameSpecRendersBitIdentically) {
  const std::vector<float>& first = defaultTrack(1);
  // Starts at a value outside 0 to 1, so the final check cannot pass unless renderTrack writes to
  // it.
  std::atomic<float> progress{-1.0f};
  const std::vector<float> again =
      content::renderTrack(content::defaultTrackSettings(1), kRate, &progress);
  ASSERT_EQ(again.size(), first.size());
  // Compares bits rather than values, so even 0.0 against -0.0 counts as a difference.
  EXPECT_EQ(std::memcmp(again.data(), first.data(), first.size() * sizeof(float)), 0);
  EXPECT_EQ(progress.load(), 1.0f);
}

// FNV-1a over the bits of every sample: equal only for a sample-identical render.
std::uint64_t hashSamples(const std::vector<float>& pcm) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const float x : pcm) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    // Bytes are taken from the value by shifting, lowest first, so the hash does not depend on the
    // machine's byte order.
    for (int byte = 0; byte < 4; ++byte) {
      hash = (hash ^ ((bits >> (8 * byte)) & 0xFFu)) * 0x100000001B3ull;
    }
  }
  return hash;
}

TEST(MusicSynthRender, LevelTracksSoundAsTheirCachedVersion) {
  // The level tracks are cached under kSynthVersion: a change that alters one sample of them
  // must raise the version (so old caches render again) and note the new hashes here. Between
  // them the five tracks use every lead timbre and bass style, swung and straight.
  struct Case {
    int level;
    std::uint64_t hash;
  };
  constexpr int kHashedVersion = 1;
  const Case cases[] = {
      {1, 0x0BF6CEEBB51FC381ull}, {2, 0x46BD736577428EA3ull}, {3, 0xF0C68DD5674F528Dull},
      {4, 0x339A2ABD203896BAull}, {5, 0xF23C9AA279B9D965ull},
  };
  // Stops here when the version has been raised, because the hashes below belong to the version
  // noted above and would fail one by one.
  ASSERT_EQ(content::kSynthVersion, kHashedVersion) << "note the hashes of the new version";
  for (const Case& c : cases) {
    // The message prints the hash that was actually rendered, in the form needed for the table.
    EXPECT_EQ(hashSamples(defaultTrack(c.level)), c.hash)
        << "level " << c.level << " renders 0x" << std::hex << hashSamples(defaultTrack(c.level));
  }
}

TEST(MusicSynthRender, AnotherSeedGivesAnotherTrackOfTheSameLength) {
  const std::vector<float> a = content::renderTrack(shortSpec(11, 30.0f), 22050);
  const std::vector<float> b = content::renderTrack(shortSpec(12, 30.0f), 22050);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), 2u * 30u * 22050u);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
  // Counting the differences rules out two seeds that change just a few notes: more than half of
  // all samples must differ.
  EXPECT_GT(differing, a.size() / 2);
}

TEST(MusicSynthRender, LevelsSoundDifferent) {
  // Normalised correlation of the left channels over the first drop: unrelated tracks are
  // close to 0, the same track would be 1.
  for (int a = 1; a <= 5; ++a) {
    // Starting at a + 1 compares each pair once and never a track with itself, which makes ten
    // pairs.
    for (int b = a + 1; b <= 5; ++b) {
      const std::vector<float>& x = defaultTrack(a);
      const std::vector<float>& y = defaultTrack(b);
      // The range is 32 s to 52 s. The factor 2 turns frames into sample indices and keeps the
      // start even, so steps of 2 stay on the left channel.
      const std::size_t from = 2u * 32u * kRate;
      const std::size_t to = 2u * 52u * kRate;
      double xy = 0.0;
      double xx = 0.0;
      double yy = 0.0;
      for (std::size_t i = from; i < to; i += 2) {
        xy += static_cast<double>(x[i]) * y[i];
        xx += static_cast<double>(x[i]) * x[i];
        yy += static_cast<double>(y[i]) * y[i];
      }
      // The absolute value also catches a track that is another one with its sign flipped, which
      // would give -1.
      EXPECT_LT(std::fabs(xy / std::sqrt(xx * yy)), 0.3) << "levels " << a << " and " << b;
    }
  }
}

// Runs the loudness follower over both channels of the default tracks, cuts the result at the
// section borders and checks each kind of section against its own limits. The limits describe the
// follower's smoothed output and not the raw samples, so a change to followLoudness shifts them
// too.
TEST(MusicSynthRender, LoudnessFollowsTheSections) {
  for (int level = 1; level <= 5; ++level) {
    const TrackSettings track = content::defaultTrackSettings(level);
    const auto sections = content::trackSections(track);
    const double bar = 240.0 / track.bpm;
    for (int channel = 0; channel < 2; ++channel) {
      SCOPED_TRACE("level " + std::to_string(level) + " channel " + std::to_string(channel));
      const std::vector<float> loudness = followLoudness(defaultTrack(level), kRate, channel);
      const float loudest = *std::max_element(loudness.begin(), loudness.end());
      EXPECT_GT(loudest, 0.45f);
      EXPECT_LT(loudest, 0.75f);
      for (const auto& section : sections) {
        // Skip the first bar: the follower is still catching up with the previous section.
        const auto part = slice(loudness, section.startSeconds + bar, section.endSeconds);
        // quantile needs at least one value, so an empty part has to end the test here.
        ASSERT_FALSE(part.empty());
        const float median = quantile(part, 0.5);
        switch (section.kind) {
          case SynthSectionKind::kIntro:
            EXPECT_GT(median, 0.03f);
            EXPECT_LT(median, 0.08f);
            // The 0.9 quantile lets a few accents stand out while the rest of the intro stays
            // quiet.
            EXPECT_LT(quantile(part, 0.9), 0.1f);
            break;
          case SynthSectionKind::kDrop:
            // Full speed most of the time: 0.5 or more is the top speed.
            EXPECT_GT(median, 0.35f);
            EXPECT_LT(median, 0.5f);
            // With the 0.1 quantile above this value, roughly nine tenths of the drop is louder,
            // so gaps between beats do not pull the level down for long.
            EXPECT_GT(quantile(part, 0.1), 0.28f);
            break;
          case SynthSectionKind::kBreakdown:
            EXPECT_LT(median, 0.15f);
            EXPECT_GT(median, 0.04f);
            break;
          case SynthSectionKind::kBuild: {
            // Rises toward the drop.
            const double mid = 0.5 * (section.startSeconds + section.endSeconds);
            const auto early = slice(loudness, section.startSeconds + bar, mid);
            const auto late = slice(loudness, mid, section.endSeconds);
            // The typical level of the second half must be at least 30 percent above the first: an
            // early median of 0.10 needs a late one above 0.13.
            EXPECT_GT(quantile(late, 0.5), quantile(early, 0.5) * 1.3f);
            break;
          }
          // An outro fades by design, so no fixed limits apply to it. The check of the track's
          // last second follows the loop.
          case SynthSectionKind::kOutro:
            break;
        }
      }
      // The last seconds fade to silence.
      const auto ending = slice(loudness, track.seconds - 1.0, track.seconds);
      EXPECT_LT(quantile(ending, 0.5), 0.02f);
    }
  }
}

// Fills the settings with unusable values, checks what sanitizedSpec makes of each, and then
// renders the uncleaned settings to show that renderTrack copes with them by itself.
TEST(MusicSynthRender, BadSpecFieldsAreClampedNotFatal) {
  TrackSettings track;
  track.bpm = std::numeric_limits<float>::quiet_NaN();
  track.seconds = -5.0f;
  track.rootNote = 500;
  track.scale = static_cast<content::SynthScale>(200);
  track.progression = {-1, 9, 700, -15};
  track.bassStyle = static_cast<content::SynthBassStyle>(77);
  track.leadTimbre = static_cast<content::SynthLeadTimbre>(99);
  track.swing = 4.0f;
  track.brightness = std::numeric_limits<float>::infinity();
  track.hatDensity = -1.0f;

  const TrackSettings clean = content::sanitizedSpec(track);
  // A NaN or infinite number has no nearest valid value and falls back to the default, as unknown
  // enum values do. Finite numbers go to the closest limit: -5 s becomes 8 s and root note 500
  // becomes 72.
  EXPECT_EQ(clean.bpm, TrackSettings{}.bpm);
  EXPECT_EQ(clean.seconds, 8.0f);
  EXPECT_EQ(clean.rootNote, 72);
  EXPECT_EQ(clean.scale, TrackSettings{}.scale);
  // Chord degrees wrap around the seven notes of a scale instead of being clamped: -1 becomes 6, 9
  // becomes 2, 700 becomes 0 and -15 becomes 6.
  EXPECT_EQ(clean.progression, (std::array<int, 4>{6, 2, 0, 6}));
  EXPECT_EQ(clean.bassStyle, TrackSettings{}.bassStyle);
  EXPECT_EQ(clean.leadTimbre, TrackSettings{}.leadTimbre);
  EXPECT_EQ(clean.swing, 0.3f);
  EXPECT_EQ(clean.brightness, TrackSettings{}.brightness);
  EXPECT_EQ(clean.hatDensity, 0.0f);

  // The length of 8 s at 8000 Hz comes from the cleaned settings, as the track passed in still
  // asks for -5 s.
  const std::vector<float> pcm = content::renderTrack(track, 8000);
  ASSERT_EQ(pcm.size(), 2u * 8u * 8000u);
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(),
                          [](float x) { return std::isfinite(x) && std::fabs(x) <= 1.0f; }));
}

TEST(MusicSynthRender, ExtremeTemposAndRatesStayClean) {
  struct Case {
    float bpm;
    int rate;
  };
  // Pairs a slow and a fast tempo with the lowest usable rate, and a middle tempo with a high
  // rate, where filters and envelopes work with very different step sizes.
  for (const Case c : {Case{60.0f, 8000}, Case{200.0f, 8000}, Case{140.0f, 96000}}) {
    TrackSettings track = shortSpec(3, 12.0f);
    track.bpm = c.bpm;
    const std::vector<float> pcm = content::renderTrack(track, c.rate);
    ASSERT_EQ(pcm.size(), 2u * 12u * static_cast<std::size_t>(c.rate)) << c.bpm;
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(),
                            [](float x) { return std::isfinite(x) && std::fabs(x) < 1.0f; }))
        << c.bpm << " bpm at " << c.rate;
  }
}

TEST(MusicSynthRender, UnusableSampleRatesGiveNoAudio) {
  // 7999 lies one below a rate that the tests above render successfully. An empty result is the
  // signal for a refused rate, as renderTrack has no error text to fill.
  for (const int rate : {0, -44100, 7999, 192001}) {
    EXPECT_TRUE(content::renderTrack(shortSpec(1, 10.0f), rate).empty()) << rate;
  }
}

// ---------------------------------------------------------------------------------------------
// WAV writer

TEST(MusicSynthWav, RoundTripKeepsHeaderAndSamples) {
  TempFolder folder;
  const fs::path path = folder.path() / "track.wav";
  std::vector<float> pcm;
  for (int i = 0; i < 1000; ++i) {
    pcm.push_back(std::sin(static_cast<float>(i) * 0.05f) * 0.8f);
    pcm.push_back(-0.25f);
  }
  // Out-of-range and broken samples are clamped, not wrapped.
  pcm[0] = 1.5f;
  pcm[1] = -3.0f;
  pcm[2] = std::numeric_limits<float>::quiet_NaN();
  // Exactly full scale must map to 32767, not overflow to a negative number.
  pcm[3] = 1.0f;

  std::string error;
  ASSERT_TRUE(content::writeWav16(path.string(), pcm, 48000, &error)) << error;
  // The temporary file next to the target must be gone after a successful write.
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  const std::vector<unsigned char> bytes = readBytes(path);
  ASSERT_EQ(bytes.size(), 44u + pcm.size() * 2u);
  EXPECT_EQ(tagAt(bytes, 0), "RIFF");
  // The RIFF size does not count its own tag and length field: a file of 4044 bytes stores 4036.
  EXPECT_EQ(u32At(bytes, 4), bytes.size() - 8u);
  EXPECT_EQ(tagAt(bytes, 8), "WAVE");
  EXPECT_EQ(tagAt(bytes, 12), "fmt ");
  EXPECT_EQ(u32At(bytes, 16), 16u);
  EXPECT_EQ(u16At(bytes, 20), 1u);  // integer PCM
  EXPECT_EQ(u16At(bytes, 22), 2u);
  EXPECT_EQ(u32At(bytes, 24), 48000u);
  // Bytes per second are the sample rate times four bytes a frame, here 192000.
  EXPECT_EQ(u32At(bytes, 28), 48000u * 4u);
  EXPECT_EQ(u16At(bytes, 32), 4u);
  EXPECT_EQ(u16At(bytes, 34), 16u);
  EXPECT_EQ(tagAt(bytes, 36), "data");
  EXPECT_EQ(u32At(bytes, 40), pcm.size() * 2u);

  // Reinterprets the stored 16 bits as a signed sample, so 0x8001 reads as -32767.
  const auto sampleAt = [&](std::size_t i) {
    return static_cast<std::int16_t>(u16At(bytes, 44 + 2 * i));
  };
  EXPECT_EQ(sampleAt(0), 32767);
  // The scale is symmetric, so the lowest value written is -32767 and -32768 does not occur.
  EXPECT_EQ(sampleAt(1), -32767);
  EXPECT_EQ(sampleAt(2), 0);
  EXPECT_EQ(sampleAt(3), 32767);
  // The first four samples were replaced by special values and are checked above.
  for (std::size_t i = 4; i < pcm.size(); ++i) {
    // Rounding to the nearest step is off by half a step at most: -0.25 * 32767 = -8191.75 is
    // stored as -8192. The small extra amount covers float error.
    ASSERT_NEAR(sampleAt(i) / 32767.0, pcm[i], 0.5 / 32767.0 + 1e-7) << "sample " << i;
  }
}

TEST(MusicSynthWav, RewriteReplacesTheOldFile) {
  TempFolder folder;
  const std::string path = (folder.path() / "cache.wav").string();
  std::string error;
  ASSERT_TRUE(content::writeWav16(path, std::vector<float>(400, 0.5f), 44100, &error));
  // The second file is much shorter than the first, 64 bytes against 844, so leftovers of the old
  // content would show in the size.
  ASSERT_TRUE(content::writeWav16(path, std::vector<float>(10, -0.5f), 22050, &error)) << error;
  const std::vector<unsigned char> bytes = readBytes(path);
  ASSERT_EQ(bytes.size(), 44u + 20u);
  EXPECT_EQ(u32At(bytes, 24), 22050u);
  // -0.5 * 32767 = -16383.5, and the half is rounded away from zero.
  EXPECT_EQ(static_cast<std::int16_t>(u16At(bytes, 44)), -16384);
}

TEST(MusicSynthWav, FailedWritesReportAnErrorAndLeaveNothing) {
  TempFolder folder;
  const fs::path blocker = folder.path() / "not-a-folder";
  std::ofstream(blocker) << "x";
  struct Case {
    const char* why;
    std::string path;
    std::vector<float> pcm;
    int rate;
  };
  const std::vector<float> stereo(64, 0.1f);
  const std::vector<Case> cases = {
      {"missing folder", (folder.path() / "missing" / "t.wav").string(), stereo, 44100},
      {"parent is a file", (blocker / "t.wav").string(), stereo, 44100},
      {"empty path", "", stereo, 44100},
      {"odd sample count", (folder.path() / "odd.wav").string(), std::vector<float>(3), 44100},
      {"zero sample rate", (folder.path() / "rate.wav").string(), stereo, 0},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message from the previous case cannot satisfy the check
    // for this one.
    std::string error;
    EXPECT_FALSE(content::writeWav16(c.path, c.pcm, c.rate, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    // An empty path would be found in any message, and its .tmp name would point into the working
    // directory, so these checks make sense for real paths only.
    if (!c.path.empty()) {
      EXPECT_NE(error.find(c.path), std::string::npos) << c.why << ": " << error;
      EXPECT_FALSE(fs::exists(c.path)) << c.why;
      EXPECT_FALSE(fs::exists(c.path + ".tmp")) << c.why;
    }
    // Without an error string the failure is still reported.
    EXPECT_FALSE(content::writeWav16(c.path, c.pcm, c.rate, nullptr)) << c.why;
  }
}

TEST(MusicSynthWav, ReadOnlyFolderIsReportedAsAnError) {
  TempFolder folder;
  const fs::path locked = folder.path() / "locked";
  fs::create_directories(locked);
  // Replaces the permissions with read and enter but no write, so creating a file inside should
  // fail.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // A user such as root can ignore folder permissions. The probe tries a real write and skips the
  // test if it succeeds, since no error could be expected then.
  if (std::ofstream(locked / "probe")) {
    GTEST_SKIP() << "this user can write into read-only folders (root?)";
  }
  const std::string path = (locked / "t.wav").string();
  std::string error;
  EXPECT_FALSE(content::writeWav16(path, std::vector<float>(8, 0.0f), 44100, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
