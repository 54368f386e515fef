// A long WAV file is streamed by the headless backend: it plays, seeks, loops, ends and reads
// exactly as the same file decoded whole, while no copy of its samples is held in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "support/headless_engine.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

constexpr int kOutRate = 44100;

// A stereo ramp whose left channel tells the position (frame / frames) and whose right channel
// is a quieter sine, so a wrong frame or channel shows in the read.
std::vector<float> marked(int frames) {
  std::vector<float> v;
  v.reserve(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    v.push_back(static_cast<float>(i) / static_cast<float>(frames));
    v.push_back(0.3f * static_cast<float>(std::sin(i * 0.05)));
  }
  return v;
}

// One headless engine whose backend streams everything longer than streamAbove seconds.
struct Player {
  explicit Player(double streamAbove)
      : backend(engine::HeadlessAudioBackend::install(h.engine(), {kOutRate, 2, {}, streamAbove})) {
  }
  AudioSource& source(std::shared_ptr<AudioClip> clip) {
    auto& scene = h.scene();
    scene.beginBuild();
    auto& s = scene.createObject("music").addComponent<AudioSource>();
    s.setClip(std::move(clip));
    scene.endBuild();
    return s;
  }
  std::shared_ptr<AudioClip> load(const std::string& path) {
    auto clip = AudioClip::fromFile(backend, path);
    backend.finishLoading();
    return clip;
  }
  std::vector<float> read(const AudioSource& s, int channel) const {
    std::vector<float> out(512, -7.0f);
    s.getOutputData(out.data(), 512, channel);
    return out;
  }
  std::vector<float> mix(int channel) {
    std::vector<float> out(512, -7.0f);
    engine::AudioListener::getOutputData(h.engine(), out.data(), 512, channel);
    return out;
  }

  testing_support::HeadlessEngine h;
  engine::HeadlessAudioBackend& backend;
};

struct Scenario {
  const char* name;
  int rate;  // the file's rate (another than the output's: resampled)
  float seconds;
  std::function<void(AudioSource&, int frame)> act;  // called before each engine frame
};

TEST(StreamedClip, PlaysSeeksLoopsAndEndsLikeTheSameFileDecodedWhole) {
  testing_support::TempDir dir;
  const Scenario scenarios[] = {
      {"plays on", kOutRate, 3.0f, [](AudioSource&, int) {}},
      {"resampled", 22050, 3.0f, [](AudioSource&, int) {}},
      {"seeks forward and back", kOutRate, 3.0f,
       [](AudioSource& s, int frame) {
         if (frame == 10) {
           s.setTime(2.5f);
         } else if (frame == 40) {
           s.setTime(0.25f);
         }
       }},
      {"loops over the end", kOutRate, 1.0f,
       [](AudioSource& s, int frame) {
         if (frame == 0) {
           s.setLoop(true);
         }
       }},
      {"ends and stops", kOutRate, 1.0f, [](AudioSource&, int) {}},
      {"pauses and resumes", kOutRate, 3.0f,
       [](AudioSource& s, int frame) {
         if (frame == 20) {
           s.pause();
         } else if (frame == 50) {
           s.unPause();
         }
       }},
  };
  for (const Scenario& sc : scenarios) {
    const std::string path = dir.file("track.wav");
    const int frames = static_cast<int>(sc.seconds * static_cast<float>(sc.rate));
    audio_test::writeFile(path, audio_test::wav16(marked(frames), 2, sc.rate));

    Player whole(1e9);
    Player streamed(0.5);
    auto wholeClip = whole.load(path);
    auto streamedClip = streamed.load(path);
    ASSERT_TRUE(wholeClip->isLoaded() && streamedClip->isLoaded()) << sc.name;
    EXPECT_FALSE(wholeClip->isStreamed()) << sc.name;
    ASSERT_TRUE(streamedClip->isStreamed()) << sc.name;
    EXPECT_EQ(streamedClip->data(), nullptr) << "a streamed clip holds no samples";
    EXPECT_EQ(streamedClip->samples(), wholeClip->samples()) << sc.name;
    EXPECT_EQ(streamedClip->length(), wholeClip->length()) << sc.name;
    EXPECT_EQ(streamedClip->channels(), 2) << sc.name;
    EXPECT_EQ(streamedClip->frequency(), sc.rate) << sc.name;

    AudioSource& a = whole.source(wholeClip);
    AudioSource& b = streamed.source(streamedClip);
    a.play();
    b.play();
    bool heard = false;
    for (int frame = 0; frame < 100; ++frame) {
      sc.act(a, frame);
      sc.act(b, frame);
      whole.h.frames(1);
      streamed.h.frames(1);
      ASSERT_EQ(a.time(), b.time()) << sc.name << " frame " << frame;
      ASSERT_EQ(a.isPlaying(), b.isPlaying()) << sc.name << " frame " << frame;
      for (int channel = 0; channel < 2; ++channel) {
        const auto ra = whole.read(a, channel);
        ASSERT_EQ(ra, streamed.read(b, channel)) << sc.name << " frame " << frame;
        ASSERT_EQ(whole.mix(channel), streamed.mix(channel)) << sc.name << " frame " << frame;
        heard = heard || ra.back() != 0.0f;
      }
    }
    EXPECT_TRUE(heard) << sc.name;
  }
}

TEST(StreamedClip, TwoSourcesPlayOneStreamedClipEachAtItsOwnPlace) {
  testing_support::TempDir dir;
  const std::string path = dir.file("track.wav");
  audio_test::writeFile(path, audio_test::wav16(marked(3 * kOutRate), 2, kOutRate));
  Player p(0.5);
  auto clip = p.load(path);
  ASSERT_TRUE(clip->isStreamed());
  AudioSource& first = p.source(clip);
  AudioSource& second = p.source(clip);
  first.play();
  second.play();
  second.setTime(2.0f);
  p.h.frames(6);
  EXPECT_NEAR(first.time(), 0.1f, 1e-3f);
  EXPECT_NEAR(second.time(), 2.1f, 1e-3f);
  // The left channel is the ramp: each read shows where its own source is.
  EXPECT_NEAR(p.read(first, 0).back(), 0.1f / 3.0f, 2e-3f);
  EXPECT_NEAR(p.read(second, 0).back(), 2.1f / 3.0f, 2e-3f);
}

// A streamed clip opens its file again for each voice: a file gone or replaced by something
// that is not a regular file meanwhile gives one log line, and the source stays silent.
TEST(StreamedClip, ASourceFileGoneOrReplacedByAFifoIsLoggedAndStaysSilent) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> spoil;
    const char* reason;
  } cases[] = {
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "no such file"},
      {"replaced by a FIFO",
       [](const std::string& p) {
         std::filesystem::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    const std::string path = dir.file("track.wav");
    audio_test::writeFile(path, audio_test::wav16(marked(kOutRate), 2, kOutRate));
    Player p(0.5);
    auto clip = p.load(path);
    ASSERT_TRUE(clip->isStreamed()) << c.name;
    c.spoil(path);
    AudioSource& s = p.source(clip);
    p.h.clearLog();
    s.play();
    p.h.frames(3);
    EXPECT_FALSE(s.isPlaying()) << c.name;
    EXPECT_EQ(p.read(s, 0), std::vector<float>(512, 0.0f)) << c.name;
    int lines = 0;
    for (const std::string& line : p.h.logLines()) {
      if (line.find("track") != std::string::npos && line.find(c.reason) != std::string::npos) {
        ++lines;
      }
    }
    EXPECT_EQ(lines, 1) << c.name;
  }
}

// The output read that the loudness follower uses sees a streamed float track's broken samples
// as silence.
TEST(StreamedClip, BrokenSamplesOfAStreamedFloatTrackReadAsSilence) {
  testing_support::TempDir dir;
  const std::string path = dir.file("broken.wav");
  audio_test::writeFile(
      path, audio_test::wavFloat(audio_test::spoiled(0.5f, std::numeric_limits<float>::quiet_NaN(),
                                                     5, 2 * kOutRate, 2),
                                 2, kOutRate));
  Player p(0.5);
  auto clip = p.load(path);
  ASSERT_TRUE(clip->isStreamed());
  AudioSource& s = p.source(clip);
  s.play();
  for (int frame = 0; frame < 30; ++frame) {
    p.h.frames(1);
    for (float x : p.read(s, 0)) {
      ASSERT_TRUE(std::isfinite(x)) << frame;
    }
  }
  // Four samples in five are good: the level is there, with holes.
  double sum = 0.0;
  for (float x : p.read(s, 0)) {
    sum += static_cast<double>(x) * x;
  }
  EXPECT_NEAR(std::sqrt(sum / 512.0), 0.5 * std::sqrt(0.8), 0.02);
}

}  // namespace
