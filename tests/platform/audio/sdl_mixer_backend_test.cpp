/*
 * Plays generated and encoded clips through the SDL mixer backend and checks positions, per-source
 * reads, the listener's mix, voices and decoding. The usual path is to write a file, load it to
 * the end, give it to a source in the scene and play it. Playback advances on the audio device's
 * own clock, so the tests run engine frames until a condition holds instead of counting them. The
 * last two tests work without the fixture, because they need a driver that cannot start or two
 * engines at once.
 */
#include "platform/audio/sdl_mixer_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

#include "engine/audio/audio_clip_request.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/sdl_audio_test_util.h"
#include "support/headless_engine.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using sdl_audio_test::rms;
using sdl_audio_test::runUntil;

// Frames per second of the generated files, so 3 * kRate frames last three seconds.
constexpr int kRate = 44100;

class SdlMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::installSdlAudio(h.engine(), h.engine().log()));
    // The cast gives null for another kind of backend, so the check below also proves which one
    // was installed. A fatal failure here keeps the test body from running with a null pointer.
    backend =
        dynamic_cast<platform::SdlMixerBackend*>(h.engine().services().get<engine::AudioBackend>());
    ASSERT_NE(backend, nullptr);
  }

  std::string wav(const std::string& name, const std::vector<float>& stereo) {
    // The samples are interleaved, left then right, and are stored as 16-bit values. A second file
    // of the same name replaces the first.
    const std::string path = dir.file(name);
    audio_test::writeFile(path, audio_test::wav16(stereo, 2, kRate));
    return path;
  }
  std::shared_ptr<AudioClip> load(const std::string& path) {
    auto clip = AudioClip::fromFile(*backend, path);
    // Waits for the load to settle, so callers can look at isLoaded() or error() right away.
    backend->finishLoading();
    return clip;
  }
  AudioSource& makeSource(std::shared_ptr<AudioClip> clip) {
    auto& scene = h.scene();
    // The clip is set before endBuild(), so the source already has it when the scene build is
    // finished. Each call adds one more object and leaves the earlier sources in place.
    scene.beginBuild();
    auto& source = scene.createObject("speaker").addComponent<AudioSource>();
    source.setClip(std::move(clip));
    scene.endBuild();
    return source;
  }
  static std::vector<float> read(const AudioSource& source, int n = 256) {
    // -7 lies far outside the range of the test signals. Samples that the read leaves untouched
    // therefore show up, and silence has to be written as real zeros.
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    source.getOutputData(out.data(), n, 0);
    return out;
  }
  std::vector<float> mix(int n = 256) {
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    engine::AudioListener::getOutputData(h.engine(), out.data(), n, 0);
    return out;
  }

  // Declared first so that it is destroyed last, after the engine whose clips were loaded from
  // this folder.
  testing_support::TempDir dir;
  testing_support::HeadlessEngine h;
  platform::SdlMixerBackend* backend = nullptr;
};

TEST_F(SdlMixer, PlaysAGeneratedWavWithAnAdvancingPositionAndItsOwnRead) {
  auto clip = load(wav("tone.wav", audio_test::sine(440.0f, 0.5f, 3 * kRate, 2, kRate)));
  ASSERT_TRUE(clip->isLoaded()) << clip->error();
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), 2);
  // The clip reports the mixer's output rate, whatever rate its file was written at.
  EXPECT_EQ(clip->frequency(), backend->outputFrequency());
  EXPECT_NEAR(clip->length(), 3.0f, 0.01f);

  auto& source = makeSource(clip);
  source.play();
  EXPECT_TRUE(source.isPlaying());
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > 0.2f; })) << "position stuck";
  const float earlier = source.time();
  // Waiting for a second advance shows that the position keeps moving and did not just jump once.
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > earlier; }));
  EXPECT_TRUE(source.isPlaying());
  // The RMS of a sine is its amplitude divided by the square root of 2, here about 0.354. The 256
  // samples hold about 2.55 periods of 440 Hz, and the partial period moves the result a little,
  // which the tolerance allows for.
  EXPECT_NEAR(rms(read(source)), 0.5f / std::sqrt(2.0f), 0.02f);
  EXPECT_GT(rms(mix()), 0.3f);
}

TEST_F(SdlMixer, PauseFreezesThePositionAndSilencesTheRead) {
  auto& source =
      makeSource(load(wav("tone.wav", audio_test::sine(440.0f, 0.5f, 3 * kRate, 2, kRate))));
  source.play();
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > 0.1f; }));
  source.pause();
  const float held = source.time();
  // Twenty rounds of at least 5 ms give the device 100 ms or more, in which a track that was still
  // running would have moved on.
  for (int i = 0; i < 20; ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(source.time(), held);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(read(source), std::vector<float>(256, 0.0f));
  source.unPause();
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > held; }));
  EXPECT_GT(rms(read(source)), 0.3f);
}

TEST_F(SdlMixer, ALoudSecondSourceDoesNotChangeTheFirstSourcesRead) {
  auto& music =
      makeSource(load(wav("music.wav", audio_test::sine(440.0f, 0.2f, 3 * kRate, 2, kRate))));
  auto& explosion =
      makeSource(load(wav("boom.wav", audio_test::sine(97.0f, 0.9f, 3 * kRate, 2, kRate))));
  music.play();
  // Waits on the signal instead of the position, so the level taken next is not measured on
  // silence.
  ASSERT_TRUE(runUntil(h, [&] { return rms(read(music)) > 0.1f; }));
  const float alone = rms(read(music));
  explosion.play();
  ASSERT_TRUE(runUntil(h, [&] { return rms(read(explosion)) > 0.5f; }));
  // The read belongs to one source, before the sources are added together. Otherwise the
  // explosion, with more than four times the amplitude, would show up here.
  EXPECT_NEAR(rms(read(music)), alone, 0.01f);
  EXPECT_NEAR(alone, 0.2f / std::sqrt(2.0f), 0.01f);
  // The music alone has an RMS of about 0.14, so a mix above 0.6 must contain the explosion.
  EXPECT_GT(rms(mix()), 0.6f);
}

TEST_F(SdlMixer, VolumeScalesTheSourcesRead) {
  auto& source =
      makeSource(load(wav("tone.wav", audio_test::sine(440.0f, 0.5f, 3 * kRate, 2, kRate))));
  source.setVolume(0.5f);
  source.play();
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > 0.1f; }));
  // The read is taken after the volume: 0.5 times 0.5 leaves an amplitude of 0.25 and an RMS of
  // about 0.177.
  EXPECT_NEAR(rms(read(source)), 0.25f / std::sqrt(2.0f), 0.02f);
}

TEST_F(SdlMixer, ClipEndsStopUnlessLoopingAndSeeksShowAtOnce) {
  // kRate / 10 is 4410 frames, or 0.1 s. Both sources share this clip, and each keeps its own
  // position and loop setting.
  auto shortClip = load(wav("blip.wav", audio_test::steady({0.3f, 0.3f}, kRate / 10)));
  auto& once = makeSource(shortClip);
  auto& looping = makeSource(shortClip);
  looping.setLoop(true);
  once.play();
  looping.play();
  ASSERT_TRUE(runUntil(h, [&] { return !once.isPlaying(); })) << "a 0.1 s clip never ended";
  // A clip that has run out puts the position back to the start instead of leaving it at the end.
  EXPECT_EQ(once.time(), 0.0f);
  ASSERT_TRUE(runUntil(h, [&] { return looping.time() < 0.05f; }));  // wrapped at least once
  EXPECT_TRUE(looping.isPlaying());

  auto& seeking = makeSource(load(wav("long.wav", audio_test::steady({0.1f, 0.1f}, 4 * kRate))));
  seeking.play();
  seeking.setTime(3.0f);
  // No frame has run since the seek, so the new position must show at once. The check allows more
  // than 3.0 because the device may already have played on.
  EXPECT_GE(seeking.time(), 3.0f);
  ASSERT_TRUE(runUntil(h, [&] { return seeking.time() > 3.05f; }));
}

TEST_F(SdlMixer, OneShotsPlayOnTheirOwnChannelAndGoAway) {
  // Counted before the source exists, because a source takes a voice even without a clip.
  const size_t voices = backend->voiceCount();
  auto& source = makeSource(nullptr);
  source.playOneShot(load(wav("hit.wav", audio_test::steady({0.4f, 0.4f}, kRate / 5))), 1.0f);
  EXPECT_EQ(backend->voiceCount(), voices + 2);  // the source's voice and the one-shot
  // The steady level of 0.4 must reach the newest sample of the mix. The -7 fill cannot satisfy
  // this by accident.
  ASSERT_TRUE(runUntil(h, [&] { return mix().back() > 0.3f; }));
  // The one-shot sounds on a voice of its own, so the source that started it still reads as exact
  // silence.
  EXPECT_EQ(read(source), std::vector<float>(256, 0.0f));
  // After its 0.2 s the one-shot gives its voice back, and the one that remains belongs to the
  // source.
  ASSERT_TRUE(runUntil(h, [&] { return backend->voiceCount() == voices + 1; }));
}

TEST_F(SdlMixer, ManyVoicesGetMoreMixerChannels) {
  auto clip = load(wav("hum.wav", audio_test::steady({0.01f, 0.01f}, kRate)));
  const int before = backend->mixerChannels();
  std::vector<AudioSource*> sources;
  // Three more voices than there are channels force the backend to add some. Looping matters: the
  // clip lasts one second, and one that ended during the loop would free its channel.
  for (int i = 0; i < before + 3; ++i) {
    sources.push_back(&makeSource(clip));
    sources.back()->setLoop(true);
    sources.back()->play();
  }
  EXPECT_GT(backend->mixerChannels(), before);
  for (AudioSource* s : sources) {
    // Adding channels must not stop the voices that were already playing.
    EXPECT_TRUE(s->isPlaying());
  }
  // The last source was started beyond the original channel count, so its moving position shows
  // that an added channel really plays.
  ASSERT_TRUE(runUntil(h, [&] { return sources.back()->time() > 0.05f; }));
}

TEST_F(SdlMixer, FilesThatAreNotAudioFailWithTheDecodersMessage) {
  std::string text(4000, 'x');
  audio_test::writeFile(dir.file("letter.ogg"), "Dear diary, " + text);
  engine::AudioClipRequest request(h.engine(), "file:///" + dir.file("letter.ogg"));
  request.send();
  backend->finishLoading();
  ASSERT_TRUE(request.isDone());
  EXPECT_TRUE(request.hasError());
  EXPECT_NE(request.error().find("cannot decode"), std::string::npos) << request.error();
  EXPECT_NE(request.error().find("Unrecognized audio format"), std::string::npos)
      << request.error();
}

// Compressed formats come from the command-line encoders that the test fixtures use; the name
// never decides the format.
TEST_F(SdlMixer, DecodesEveryMusicFormatDetectedFromTheData) {
  const std::string source = dir.file("src.wav");
  audio_test::writeFile(
      source, audio_test::wav16(audio_test::sine(440.0f, 0.5f, kRate, 2, kRate), 2, kRate));
  const struct {
    const char* name;
    std::string encode;  // %s the source, %o the output
  } formats[] = {
      {"track.mp3", "lame --quiet %s %o"},     {"really-ogg.mp3", "oggenc -Q %s -o %o"},
      {"track.flac", "flac -s -f -o %o %s"},   {"really-flac.ogg", "flac -s -f -o %o %s"},
      {"track.opus", "opusenc --quiet %s %o"},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.file(f.name);
    std::string command = f.encode;
    // Each command needs both placeholders: for a missing one find() returns npos and replace()
    // throws. The quotes keep a path with spaces in one piece.
    command.replace(command.find("%s"), 2, "'" + source + "'");
    command.replace(command.find("%o"), 2, "'" + path + "'");
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (scripts/deps installs it)";
    auto clip = load(path);
    ASSERT_TRUE(clip->isLoaded()) << clip->error();
    // The wide tolerance leaves room for the padding that lossy encoders add to a track.
    EXPECT_NEAR(clip->length(), 1.0f, 0.1f);
    auto& s = makeSource(clip);
    s.play();
    ASSERT_TRUE(runUntil(h, [&] { return rms(read(s)) > 0.2f; }));
    s.stop();
  }
}

// SDL_mixer hands a float file's samples over as they are: NaN and infinities read as silence
// in the decoded clip, in the source's read and in the mix, at the mixer's rate and at another
// rate (where the resampler would spread one NaN over its neighbours).
TEST_F(SdlMixer, NonFiniteSamplesOfAFloatWavPlayAsSilence) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (const int rate : {kRate, 22050}) {
    for (const float b : bad) {
      const std::string path = dir.file("broken.wav");
      audio_test::writeFile(
          path, audio_test::wavFloat(audio_test::spoiled(0.5f, b, 101, 2 * rate, 2), 2, rate));
      auto clip = load(path);
      ASSERT_TRUE(clip->isLoaded()) << b << " at " << rate << ": " << clip->error();
      const float* data = clip->data();
      size_t broken = 0;
      // samples() counts frames, so two channels hold twice as many values. Counting the broken
      // ones gives a single failure with a total instead of one for each sample.
      for (size_t i = 0; i < clip->samples() * 2; ++i) {
        broken += std::isfinite(data[i]) ? 0 : 1;
      }
      EXPECT_EQ(broken, 0u) << b << " at " << rate;
      auto& s = makeSource(clip);
      s.play();
      // Silence would pass the finite check below, so the clip has to be audible first. A NaN in
      // the read makes the RMS NaN, which never compares greater, and the wait then runs out.
      ASSERT_TRUE(runUntil(h, [&] { return rms(read(s)) > 0.3f; })) << b << " at " << rate;
      for (const auto& v : {read(s, 4096), mix(4096)}) {
        for (float x : v) {
          ASSERT_TRUE(std::isfinite(x)) << b << " at " << rate;
        }
      }
      // The source stays in the scene, so it is stopped to keep its sound out of the mix read in
      // the next round.
      s.stop();
    }
  }
}

TEST(SdlMixerFallback, ABrokenDriverFallsBackToDummyAndSaysSo) {
  // Set before the install, which is when the driver is chosen. It is declared first, so the old
  // value returns after the engine is gone.
  sdl_audio_test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testing_support::HeadlessEngine h;
  ASSERT_TRUE(platform::installSdlAudio(h.engine(), h.engine().log()));
  auto* backend =
      dynamic_cast<platform::SdlMixerBackend*>(h.engine().services().get<engine::AudioBackend>());
  ASSERT_NE(backend, nullptr);
  // The install reports success for the fallback too, so this flag and the log are what tell it
  // from a working device.
  EXPECT_TRUE(backend->fellBack());
  EXPECT_EQ(backend->driver(), "dummy");
  EXPECT_TRUE(h.logContains("\"dummy\" driver"));
  auto& scene = h.scene();
  scene.beginBuild();
  auto& source = scene.createObject("s").addComponent<AudioSource>();
  source.setClip(
      AudioClip::fromPcm("pcm", 1, 22050, audio_test::sine(220.0f, 0.5f, 22050, 1, 22050)));
  scene.endBuild();
  source.play();
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > 0.05f; }));
  std::vector<float> out(256);
  // Reads channel 1, the right side, which the mono clip can fill only if it was spread to both
  // channels.
  source.getOutputData(out.data(), 256, 1);
  EXPECT_GT(rms(out), 0.2f);  // mono at 22050 Hz reaches both channels at the mixer's rate
}

TEST(SdlMixerFallback, ASecondDeviceInTheSameProcessRunsSilentInstead) {
  testing_support::HeadlessEngine first;
  testing_support::HeadlessEngine second;
  ASSERT_TRUE(platform::installSdlAudio(first.engine(), first.engine().log()));
  // The first engine is still alive and holds the device. A false result does not mean that no
  // backend is there: one is still registered, so game code finds the service as usual.
  EXPECT_FALSE(platform::installSdlAudio(second.engine(), second.engine().log()));
  EXPECT_TRUE(second.logContains("without sound"));
  EXPECT_NE(second.engine().services().get<engine::AudioBackend>(), nullptr);
}

}  // namespace
