/*
 * Exercises audio sources, clips and the listener's mix against a headless backend that produces
 * samples only as engine frames are run. A typical test builds a source, plays it, runs frames,
 * and then compares the playback position, the source's own recent output and the whole mix with
 * figures worked out from the sample rate. Constant clips make levels easy to predict, while ramps
 * reveal which sample was read. State changes such as pausing or stopping show at once, but new
 * samples need another frame.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "support/headless_engine.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

constexpr int kRate = 44100;
// 44100 / 60 = 735 samples per channel, with no remainder, so positions after default frames can
// be computed exactly.
constexpr int kFramesPerFrame = kRate / 60;  // one 1/60 s engine frame

// The number of levels sets the channel count: {0.5} is mono, {0.3, -0.6} is stereo. Because the
// signal is constant, a level check does not depend on the playback position.
std::shared_ptr<AudioClip> steadyClip(std::vector<float> levels, float seconds, int rate = kRate) {
  const int channels = static_cast<int>(levels.size());
  return AudioClip::fromPcm("steady", channels, rate,
                            audio_test::steady(levels, static_cast<int>(seconds * rate)));
}

// Sample i of channel 0 is i / frames: the value read tells where playback is.
std::shared_ptr<AudioClip> rampClip(int frames) {
  std::vector<float> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    v[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
  }
  return AudioClip::fromPcm("ramp", 1, kRate, std::move(v));
}

// For a constant signal this equals the absolute level, so 0.45 throughout gives 0.45. The vector
// must not be empty, since the sum is divided by its size.
float rms(const std::vector<float>& v) {
  double sum = 0.0;
  for (float x : v) {
    sum += static_cast<double>(x) * x;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
}

class HeadlessAudio : public ::testing::Test {
 protected:
  // The clip and the flag are set before endBuild(), so the source is fully configured when the
  // build closes. Playback is left to the caller unless playOnAwake is given.
  AudioSource& makeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    auto& scene = h.scene();
    scene.beginBuild();
    auto& object = scene.createObject("speaker");
    auto& source = object.addComponent<AudioSource>();
    source.setClip(std::move(clip));
    source.playOnAwake = playOnAwake;
    scene.endBuild();
    return source;
  }
  static std::vector<float> read(const AudioSource& source, int n = 256, int channel = 0) {
    // No clip here produces -7, so samples that getOutputData() leaves unwritten fail the
    // comparison instead of passing as silence.
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    source.getOutputData(out.data(), n, channel);
    return out;
  }
  // Reads the combined output of all voices, after bus volumes and clamping, whereas read() sees a
  // single source before the bus volume.
  std::vector<float> mix(int n = 256, int channel = 0) {
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    engine::AudioListener::getOutputData(h.engine(), out.data(), n, channel);
    return out;
  }

  testing_support::HeadlessEngine h;
  // Must stay below h: members are initialised in declaration order, and the backend is installed
  // into that engine.
  engine::HeadlessAudioBackend& audio = engine::HeadlessAudioBackend::install(h.engine());
};

TEST_F(HeadlessAudio, PositionFollowsTheFramesMixed) {
  auto& source = makeSource(steadyClip({0.5f}, 2.0f));
  source.play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  // 30 frames of 735 samples are 22050, which is 0.5 s.
  h.frames(30);
  EXPECT_NEAR(source.time(), 30.0 * kFramesPerFrame / kRate, 1e-6);
  // A long frame mixes more: the position follows the mixer, not a frame count.
  h.frames(1, 0.1f);
  // 0.1 s mixes 4410 samples, so the position becomes 26460 / 44100 = 0.6 s.
  EXPECT_NEAR(source.time(), (30.0 * kFramesPerFrame + 4410) / kRate, 1e-5);
}

TEST_F(HeadlessAudio, PauseHoldsPositionAndReadsSilenceUntilUnpaused) {
  auto& source = makeSource(steadyClip({0.5f}, 2.0f));
  source.play();
  h.frames(10);
  const float held = source.time();
  EXPECT_FLOAT_EQ(read(source).back(), 0.5f);
  source.pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  // No frame has run since the pause, so the silence comes from the paused state and not from
  // newly mixed zeros.
  EXPECT_EQ(read(source), std::vector<float>(256, 0.0f));
  h.frames(10);
  // Compared exactly, since a paused position may not drift by even one sample.
  EXPECT_EQ(source.time(), held);
  EXPECT_EQ(mix(), std::vector<float>(256, 0.0f));
  source.unPause();
  h.frames(1);
  EXPECT_NEAR(source.time(), held + static_cast<float>(kFramesPerFrame) / kRate, 1e-6);
  EXPECT_FLOAT_EQ(read(source).back(), 0.5f);
}

TEST_F(HeadlessAudio, StopRewindsAndSilences) {
  auto& source = makeSource(steadyClip({0.5f}, 2.0f));
  source.play();
  h.frames(10);
  source.stop();
  // Unlike a pause, a stop takes effect on the position as well: it is back at zero before the
  // next frame.
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_EQ(read(source), std::vector<float>(256, 0.0f));
  // Resuming a stopped source does nothing; play starts from the beginning.
  source.unPause();
  EXPECT_FALSE(source.isPlaying());
  source.play();
  h.frames(1);
  EXPECT_NEAR(source.time(), static_cast<double>(kFramesPerFrame) / kRate, 1e-6);
}

TEST_F(HeadlessAudio, ClipEndStopsUnlessLooping) {
  // The first frame uses 735 of the 1000 samples and the second runs past the end, which stops the
  // source and rewinds it.
  const int frames = 1000;  // shorter than two engine frames
  auto& once = makeSource(rampClip(frames));
  once.play();
  h.frames(1);
  EXPECT_TRUE(once.isPlaying());
  h.frames(1);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.time(), 0.0f);

  auto& looping = makeSource(rampClip(frames));
  looping.setLoop(true);
  looping.play();
  h.frames(3);
  EXPECT_TRUE(looping.isPlaying());
  // Three frames advance 2205 samples, which wraps to 205; the newest sample is then number 204,
  // with the value 0.204.
  const int expected = (3 * kFramesPerFrame) % frames;
  EXPECT_NEAR(looping.time(), static_cast<double>(expected) / kRate, 1e-6);
  // The newest sample read is the one just before the position.
  EXPECT_NEAR(read(looping).back(), static_cast<float>(expected - 1) / frames, 1e-6);
}

TEST_F(HeadlessAudio, ReadsAreTheLatestSamplesOldestFirst) {
  const int frames = kRate;
  auto& source = makeSource(rampClip(frames));
  source.play();
  h.frames(4);
  const auto samples = read(source, 300);
  // Four frames mix samples 0 to 2939, so a read of 300 must return 2640 to 2939 in that order.
  const int newest = 4 * kFramesPerFrame - 1;
  for (int i = 0; i < 300; ++i) {
    EXPECT_NEAR(samples[static_cast<size_t>(i)], static_cast<float>(newest - 299 + i) / frames,
                1e-6)
        << i;
  }
}

TEST_F(HeadlessAudio, VolumeScalesTheOutputAndIsClamped) {
  auto& source = makeSource(steadyClip({0.8f}, 2.0f));
  source.setVolume(0.25f);
  source.play();
  h.frames(2);
  // 0.8 * 0.25 = 0.2, and with one source at full bus volume the mix has the same level.
  EXPECT_FLOAT_EQ(read(source).back(), 0.2f);
  EXPECT_FLOAT_EQ(mix().back(), 0.2f);

  // NaN needs its own case because it compares false with both limits, so an ordinary clamp can
  // let it through. Here it must become 0.
  const struct {
    float set;
    float expected;
  } cases[] = {
      {1.5f, 1.0f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.5f, 0.5f}};
  for (const auto& c : cases) {
    source.setVolume(c.set);
    EXPECT_EQ(source.volume(), c.expected);
    // The volume glides to its new value, so a frame has to pass; by its last sample the glide is
    // over and the level is exact.
    h.frames(1);
    EXPECT_FLOAT_EQ(read(source).back(), 0.8f * c.expected);
  }
}

TEST_F(HeadlessAudio, VolumeChangesGlideWithoutAStep) {
  auto& source = makeSource(steadyClip({1.0f}, 2.0f));
  source.play();
  // Runs a frame at full volume first, so that the change has an audible level to glide down from.
  h.frames(1);
  source.setVolume(0.0f);
  h.frames(1);
  const auto samples = read(source, kFramesPerFrame);
  // The first sample already lies below 1 but still above 0.9: the glide starts at once and does
  // not jump.
  EXPECT_GT(samples[0], 0.9f);
  EXPECT_LT(samples[0], 1.0f);
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_LE(samples[i], samples[i - 1]);
  }
  // The glide must land on zero at its last sample. The index is valid only while
  // kVolumeRampFrames is no larger than the 735 samples read.
  EXPECT_EQ(samples[engine::VoiceRenderer::kVolumeRampFrames - 1], 0.0f);
}

TEST_F(HeadlessAudio, ASecondLoudSourceLeavesTheFirstSourcesReadAlone) {
  auto& music = makeSource(
      AudioClip::fromPcm("music", 1, kRate, audio_test::sine(440.0f, 0.2f, kRate, 1, kRate)));
  music.play();
  h.frames(5);
  const auto alone = read(music);
  const float aloneRms = rms(alone);
  // A sine's RMS is its amplitude over the square root of 2, here about 0.141. The tolerance is
  // needed because 256 samples cover roughly 2.55 periods of 440 Hz, not a whole number.
  EXPECT_NEAR(aloneRms, 0.2f / std::sqrt(2.0f), 0.01f);

  auto& explosion = makeSource(steadyClip({0.7f}, 1.0f));
  explosion.play();
  h.frames(5);
  const auto withExplosion = read(music);
  EXPECT_NEAR(rms(withExplosion), aloneRms, 0.01f);
  EXPECT_FLOAT_EQ(read(explosion).back(), 0.7f);
  // The whole mix hears both.
  std::vector<float> expectedMix(withExplosion.size());
  for (size_t i = 0; i < expectedMix.size(); ++i) {
    // The peak is 0.2 + 0.7 = 0.9, below full scale, so clamping cannot disturb the plain sum.
    expectedMix[i] = withExplosion[i] + 0.7f;
  }
  const auto heard = mix();
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_NEAR(heard[i], expectedMix[i], 1e-6);
  }
}

TEST_F(HeadlessAudio, ChannelsReadSeparatelyAndMonoFillsBoth) {
  auto& stereo = makeSource(steadyClip({0.3f, -0.6f}, 1.0f));
  stereo.play();
  h.frames(1);
  EXPECT_FLOAT_EQ(read(stereo, 8, 0).back(), 0.3f);
  EXPECT_FLOAT_EQ(read(stereo, 8, 1).back(), -0.6f);
  // Channels outside the clip's range, above or below, must fill the buffer with zeros and not
  // leave it untouched.
  EXPECT_EQ(read(stereo, 8, 2), std::vector<float>(8, 0.0f));
  EXPECT_EQ(read(stereo, 8, -1), std::vector<float>(8, 0.0f));
  stereo.stop();

  auto& mono = makeSource(steadyClip({0.4f}, 1.0f));
  mono.play();
  h.frames(1);
  EXPECT_FLOAT_EQ(read(mono, 8, 0).back(), 0.4f);
  // A mono clip has no second channel of its own, yet channel 1 carries the same level as channel
  // 0.
  EXPECT_FLOAT_EQ(read(mono, 8, 1).back(), 0.4f);
}

TEST_F(HeadlessAudio, MixIsClampedToFullScale) {
  makeSource(steadyClip({0.8f}, 1.0f)).play();
  makeSource(steadyClip({0.8f}, 1.0f)).play();
  h.frames(1);
  // The sum would be 1.6; the mix limits it to 1.0.
  EXPECT_EQ(mix().back(), 1.0f);
}

TEST_F(HeadlessAudio, ClipsAtOtherRatesKeepTheirDuration) {
  // Half the mixer's rate: one second of output must use 22050 clip samples. Stepping one clip
  // sample per output sample would put the position at 2 s.
  auto& source = makeSource(steadyClip({0.5f}, 2.0f, 22050));
  source.play();
  h.frames(60);
  EXPECT_NEAR(source.time(), 1.0, 1e-4);
  EXPECT_FLOAT_EQ(read(source).back(), 0.5f);
}

TEST_F(HeadlessAudio, SetTimeSeeksWhilePlayingAndSetsTheStartWhileStopped) {
  const int frames = 2 * kRate;
  auto& source = makeSource(rampClip(frames));
  source.setTime(1.5f);
  EXPECT_EQ(source.time(), 1.5f);
  source.play();
  // Starting to play keeps the position set while stopped and does not rewind it.
  EXPECT_EQ(source.time(), 1.5f);
  h.frames(1);
  // 1.5 s is sample 66150; one frame later the newest sample is 66884, and of 88200 that is about
  // 0.758.
  EXPECT_NEAR(read(source).back(), (1.5f * kRate + kFramesPerFrame - 1) / frames, 1e-6);
  source.setTime(0.5f);
  EXPECT_EQ(source.time(), 0.5f);
  // Beyond the end is clamped; the clip then ends.
  source.setTime(99.0f);
  // The clip lasts 2 s, so 99 becomes 2.0. Nothing is left to play there, and the next frame ends
  // it.
  EXPECT_EQ(source.time(), 2.0f);
  h.frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessAudio, ChangingTheClipStops) {
  auto& source = makeSource(steadyClip({0.5f}, 1.0f));
  source.play();
  h.frames(1);
  source.setClip(steadyClip({0.1f}, 1.0f));
  // The new clip does not take over playback; a caller has to call play() again, and with no clip
  // that call has no effect.
  EXPECT_FALSE(source.isPlaying());
  source.setClip(nullptr);
  source.play();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessAudio, OneShotsAreHeardInTheMixButNotInTheSourcesRead) {
  auto& source = makeSource(steadyClip({0.1f}, 2.0f));
  source.setVolume(0.5f);
  source.play();
  // Counted after play(), so the source's own voice is included and the one-shot accounts for the
  // single extra one.
  const size_t voices = audio.voiceCount();
  source.playOneShot(steadyClip({0.4f}, 0.02f), 0.5f);  // 882 frames at 0.5 * 0.5
  EXPECT_EQ(audio.voiceCount(), voices + 1);
  h.frames(1);
  EXPECT_FLOAT_EQ(read(source).back(), 0.05f);
  const auto early = mix(kFramesPerFrame);
  // The source gives 0.1 * 0.5 = 0.05. The one-shot gives 0.4 * 0.5 * 0.5 = 0.1, as its own scale
  // multiplies the source's volume.
  EXPECT_FLOAT_EQ(early.back(), 0.05f + 0.1f);
  // Stopping the source does not cut the one-shot.
  source.stop();
  h.frames(1);
  // 735 of the one-shot's 882 samples were used in the first frame, so the second begins with the
  // remaining 147 and ends in silence.
  const auto late = mix(kFramesPerFrame);
  EXPECT_FLOAT_EQ(late[0], 0.1f);
  EXPECT_EQ(late.back(), 0.0f);
  // Back to the earlier count: the finished one-shot has released its voice, while the stopped
  // source keeps its own.
  EXPECT_EQ(audio.voiceCount(), voices);
}

TEST_F(HeadlessAudio, PlayOnAwakeStartsAtTheStartStepAfterCreationHooks) {
  // Clears the clip during the creation hooks, before the start step, so play-on-awake must look
  // at the clip when it starts and not when the flag is set.
  struct RemovesClip : engine::Component {
    void awake() override { gameObject().getComponent<AudioSource>()->setClip(nullptr); }
  };
  auto& plays = makeSource(steadyClip({0.5f}, 1.0f), true);
  auto& scene = h.scene();
  scene.beginBuild();
  auto& object = scene.createObject("removed");
  auto& removed = object.addComponent<AudioSource>();
  removed.setClip(steadyClip({0.5f}, 1.0f));
  removed.playOnAwake = true;
  object.addComponent<RemovesClip>();
  scene.endBuild();
  // Closing the build does not start playback; that waits for the next frame.
  EXPECT_FALSE(plays.isPlaying());
  h.frames(1);
  EXPECT_TRUE(plays.isPlaying());
  EXPECT_FALSE(removed.isPlaying());
  EXPECT_EQ(removed.clip(), nullptr);
}

TEST_F(HeadlessAudio, DestroyingTheObjectSilencesIt) {
  auto& source = makeSource(steadyClip({0.5f}, 2.0f));
  source.play();
  h.frames(1);
  // Taken while the source is still playing, so destroying its object must lower the count by
  // exactly one.
  const size_t voices = audio.voiceCount();
  h.scene().destroy(source.gameObject());
  h.frames(1);
  EXPECT_EQ(audio.voiceCount(), voices - 1);
  // A second frame is needed so that the 735 samples read below were all mixed after the voice was
  // gone.
  h.frames(1);
  EXPECT_EQ(mix(kFramesPerFrame), std::vector<float>(kFramesPerFrame, 0.0f));
}

TEST_F(HeadlessAudio, APlayWhileTheClipLoadsStartsWhenItIsReady) {
  testing_support::TempDir dir;
  audio_test::writeFile(dir.file("late.wav"),
                        audio_test::wav16(audio_test::steady({0.5f, 0.5f}, kRate), 2, kRate));
  auto clip = AudioClip::fromFile(audio, dir.file("late.wav"));
  EXPECT_EQ(clip->name(), "late");
  auto& source = makeSource(clip);
  source.play();
  // A source waiting for its clip already counts as playing, but its position stays at zero until
  // samples exist.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  // Completes the pending load here, so the result does not depend on how fast the file is read.
  audio.finishLoading();
  ASSERT_TRUE(clip->isLoaded()) << clip->error();
  h.frames(1);
  EXPECT_NEAR(source.time(), static_cast<double>(kFramesPerFrame) / kRate, 1e-6);
  // The file holds 16-bit samples, so 0.5 may come back slightly rounded; one step is about
  // 0.00003.
  EXPECT_NEAR(read(source).back(), 0.5f, 1e-4);
}

TEST_F(HeadlessAudio, AFailedClipIsLoggedAndDoesNotPlay) {
  testing_support::TempDir dir;
  audio_test::writeFile(dir.file("junk.wav"), std::string("this is not audio at all"));
  auto clip = AudioClip::fromFile(audio, dir.file("junk.wav"));
  auto& source = makeSource(clip);
  source.play();
  audio.finishLoading();
  // The play request was made before the load had failed; after this frame the source has given up
  // and the reason is in the log.
  h.frames(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Failed);
  EXPECT_TRUE(h.logContains("cannot play \"junk\"")) << "log lacks the failure";
  // Playing it again is refused at once, again with a log line.
  h.clearLog();
  source.play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(h.logContains("unrecognised audio format"));
}

TEST_F(HeadlessAudio, TheSameRunMixesTheSameSamples) {
  // Each run builds its own engine and backend, so nothing carries over from the first to the
  // second.
  auto run = [](std::vector<float>& out) {
    testing_support::HeadlessEngine other;
    engine::HeadlessAudioBackend::install(other.engine());
    auto& scene = other.scene();
    scene.beginBuild();
    auto& a = scene.createObject("a").addComponent<AudioSource>();
    a.setClip(AudioClip::fromPcm("s", 1, 22050, audio_test::sine(330.0f, 0.5f, 22050, 1, 22050)));
    auto& b = scene.createObject("b").addComponent<AudioSource>();
    b.setClip(AudioClip::fromPcm("t", 2, kRate, audio_test::sine(97.0f, 0.3f, kRate, 2, kRate)));
    scene.endBuild();
    a.play();
    // 0.013 s is 573.3 samples and 0.021 s is 926.1, so the fractions left over between frames
    // must be handled identically in both runs.
    other.frames(3, 0.013f);
    b.play();
    a.setVolume(0.7f);
    other.frames(7, 0.021f);
    out.resize(2048);
    engine::AudioListener::getOutputData(other.engine(), out.data(), 2048, 1);
  };
  std::vector<float> first;
  std::vector<float> second;
  run(first);
  run(second);
  // Compared bit for bit on purpose: a tolerance would hide differences in order or rounding.
  EXPECT_EQ(first, second);
  // Guards against two silent buffers, which would be equal as well.
  EXPECT_GT(rms(first), 0.1f);
}

TEST(AudioWithoutBackend, SourcesStaySilentAndSayWhyOnce) {
  testing_support::HeadlessEngine h;
  auto& scene = h.scene();
  scene.beginBuild();
  auto& source = scene.createObject("mute").addComponent<AudioSource>();
  source.setClip(AudioClip::fromPcm("x", 1, 100, {0.5f, 0.5f}));
  scene.endBuild();
  source.play();
  // The repeated play() and the two frames after it give the message further chances to appear,
  // yet it may be logged only once.
  source.play();
  h.frames(2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  // Starts at 1 so that the zeros must really be written, even with no backend present.
  std::vector<float> out(4, 1.0f);
  source.getOutputData(out.data(), 4, 0);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f));
  out.assign(4, 1.0f);
  engine::AudioListener::getOutputData(h.engine(), out.data(), 4, 0);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f));
  int lines = 0;
  for (const auto& line : h.logLines()) {
    lines += line.find("no audio backend") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(lines, 1);
}

}  // namespace

namespace {

// The player's volume of a bus scales what is heard (the whole mix) and leaves each source's
// own read alone, so what follows the music keeps its level; sources play on Music unless set,
// one-shots on Effects, and a value outside 0..1 or NaN is kept within range.
TEST_F(HeadlessAudio, BusVolumeScalesTheMixButNotTheSourcesRead) {
  // Pairs the two bus volumes with the level they should give. With music at 0.5 and effects at 1
  // that is 0.5 * 0.5 + 0.2 = 0.45.
  struct Case {
    float music;
    float effects;
    float heard;  // steady 0.5 music + 0.2 one-shot on the mix
  };
  // In the last case NaN becomes 0 and 2.0 becomes 1, so only the one-shot is heard, at 0.2.
  const Case cases[] = {{1.0f, 1.0f, 0.7f}, {0.5f, 1.0f, 0.45f},
                        {0.0f, 1.0f, 0.2f}, {1.0f, 0.0f, 0.5f},
                        {0.0f, 0.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 2.0f, 0.2f}};
  auto& music = makeSource(steadyClip({0.5f}, 30.0f));
  EXPECT_EQ(music.bus(), engine::AudioBus::Music);
  music.setLoop(true);
  music.play();
  for (const Case& c : cases) {
    audio.setBusVolume(engine::AudioBus::Music, c.music);
    audio.setBusVolume(engine::AudioBus::Effects, c.effects);
    music.playOneShot(steadyClip({0.2f}, 1.0f));
    // Two frames let the new bus volumes settle before the latest 256 samples are measured.
    h.frames(2);
    EXPECT_NEAR(rms(mix()), c.heard, 1e-4) << c.music << " " << c.effects;
    EXPECT_NEAR(rms(read(music)), 0.5f, 1e-6) << "the source's own read is before the volume";
    // The one-shot lasts 60 frames and 72 pass in each case, so it cannot add to the next case's
    // level.
    h.frames(70);  // the one-shot ends
  }
  // The last case set NaN and 2.0, so reading back 0 and 1 shows that the corrected values are
  // what is stored.
  EXPECT_EQ(audio.busVolume(engine::AudioBus::Music), 0.0f);
  EXPECT_EQ(audio.busVolume(engine::AudioBus::Effects), 1.0f);
}

TEST_F(HeadlessAudio, ASourceOnTheEffectsBusFollowsTheEffectsVolume) {
  auto& effect = makeSource(steadyClip({0.5f}, 5.0f));
  effect.setBus(engine::AudioBus::Effects);
  effect.play();
  // Muting Music must leave this source at its full 0.5, which proves that it has moved off the
  // default bus.
  audio.setBusVolume(engine::AudioBus::Music, 0.0f);
  h.frames(2);
  EXPECT_NEAR(rms(mix()), 0.5f, 1e-4);
  audio.setBusVolume(engine::AudioBus::Effects, 0.0f);
  h.frames(2);
  EXPECT_EQ(rms(mix()), 0.0f);
}

}  // namespace
