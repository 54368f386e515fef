// A broken sample (NaN, an infinity, a double too large for a float) reads as silence on every
// path from a decoder to the output reads, so one bad value never spreads into a level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/output_tap.h"
#include "engine/audio/wav_decoder.h"
#include "support/headless_engine.h"

namespace {

using engine::AudioClip;
using engine::AudioData;

constexpr int kRate = 8000;
constexpr float kLevel = 0.5f;

struct BadValue {
  const char* name;
  double value;
};
const BadValue kBadValues[] = {
    {"nan", std::numeric_limits<double>::quiet_NaN()},
    {"plus infinity", std::numeric_limits<double>::infinity()},
    {"minus infinity", -std::numeric_limits<double>::infinity()},
    {"double beyond float", 1e300},  // finite as a double, infinite once narrowed
};

bool allFinite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) {
      return false;
    }
  }
  return true;
}

// A 64-bit float WAV: the only encoding that can hold every bad value above.
std::vector<uint8_t> wavDouble(const std::vector<double>& samples, int channels) {
  using audio_test::put16;
  using audio_test::put32;
  std::vector<uint8_t> b;
  audio_test::putTag(b, "RIFF");
  put32(b, static_cast<uint32_t>(36 + samples.size() * 8));
  audio_test::putTag(b, "WAVE");
  audio_test::putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 3);
  put16(b, static_cast<uint32_t>(channels));
  put32(b, kRate);
  put32(b, static_cast<uint32_t>(kRate * channels * 8));
  put16(b, static_cast<uint32_t>(channels * 8));
  put16(b, 64);
  audio_test::putTag(b, "data");
  put32(b, static_cast<uint32_t>(samples.size() * 8));
  for (double d : samples) {
    uint64_t raw;
    std::memcpy(&raw, &d, 8);
    put32(b, static_cast<uint32_t>(raw));
    put32(b, static_cast<uint32_t>(raw >> 32));
  }
  return b;
}

TEST(NonFiniteSamples, WavDecoderReadsThemAsSilenceInBothFloatWidths) {
  for (const BadValue& bad : kBadValues) {
    std::vector<double> samples = {kLevel, bad.value, -kLevel, bad.value};
    const auto wide = wavDouble(samples, 2);
    const AudioData fromDouble = engine::decodeWav(wide.data(), wide.size());
    ASSERT_TRUE(fromDouble.error.empty()) << bad.name << ": " << fromDouble.error;
    ASSERT_EQ(fromDouble.frames, 2u) << bad.name;
    const float* d = fromDouble.samples.get();
    EXPECT_EQ(d[0], kLevel) << bad.name;
    EXPECT_EQ(d[1], 0.0f) << bad.name;
    EXPECT_EQ(d[2], -kLevel) << bad.name;
    EXPECT_EQ(d[3], 0.0f) << bad.name;

    const float narrow = static_cast<float>(bad.value);
    const auto image = audio_test::wavFloat({kLevel, narrow, narrow, -kLevel}, 1, kRate);
    const AudioData fromFloat = engine::decodeWav(image.data(), image.size());
    ASSERT_TRUE(fromFloat.error.empty()) << bad.name << ": " << fromFloat.error;
    ASSERT_EQ(fromFloat.frames, 4u);
    EXPECT_EQ(fromFloat.samples.get()[0], kLevel) << bad.name;
    EXPECT_EQ(fromFloat.samples.get()[1], 0.0f) << bad.name;
    EXPECT_EQ(fromFloat.samples.get()[2], 0.0f) << bad.name;
    EXPECT_EQ(fromFloat.samples.get()[3], -kLevel) << bad.name;
  }
}

TEST(NonFiniteSamples, OutputTapNeverHandsThemToAReader) {
  for (const BadValue& bad : kBadValues) {
    engine::OutputTap tap(2, 8);
    const float v = static_cast<float>(bad.value);
    const float frames[] = {kLevel, v, v, kLevel, kLevel, kLevel};
    tap.push(frames, 3);
    for (int channel = 0; channel < 2; ++channel) {
      std::vector<float> out(3, -7.0f);
      tap.read(out.data(), 3, channel);
      EXPECT_TRUE(allFinite(out.data(), out.size())) << bad.name << " channel " << channel;
    }
    std::vector<float> left(3);
    tap.read(left.data(), 3, 0);
    EXPECT_EQ(left, (std::vector<float>{kLevel, 0.0f, kLevel})) << bad.name;
  }
}

// A decoder that hands its buffer over as it is (as SDL_mixer's does) bypasses the clean-up of
// AudioData::fromVector: the voice's render still plays its broken samples as silence, so the
// source's read, the mix read and a loudness measured from them stay finite.
TEST(NonFiniteSamples, RawDecoderDataPlaysAsSilenceInTheSourceAndMixReads) {
  for (const BadValue& bad : kBadValues) {
    testing_support::HeadlessEngine h;
    engine::HeadlessAudioBackend::install(h.engine(), {kRate, 2, {}});
    auto owned = std::make_shared<std::vector<float>>(
        audio_test::spoiled(kLevel, static_cast<float>(bad.value), 7, kRate, 2));
    AudioData data;
    data.samples = std::shared_ptr<const float>(owned, owned->data());
    data.frames = kRate;
    data.channels = 2;
    data.frequency = kRate;
    auto clip = std::make_shared<AudioClip>("raw");
    clip->finishLoading(std::move(data));
    ASSERT_TRUE(clip->isLoaded());

    auto& scene = h.scene();
    scene.beginBuild();
    auto& source = scene.createObject("speaker").addComponent<engine::AudioSource>();
    source.setClip(clip);
    scene.endBuild();
    source.play();
    h.frames(5);

    for (int channel = 0; channel < 2; ++channel) {
      std::vector<float> own(256, -7.0f);
      source.getOutputData(own.data(), 256, channel);
      std::vector<float> mix(256, -7.0f);
      engine::AudioListener::getOutputData(h.engine(), mix.data(), 256, channel);
      EXPECT_TRUE(allFinite(own.data(), own.size())) << bad.name << " channel " << channel;
      EXPECT_TRUE(allFinite(mix.data(), mix.size())) << bad.name << " channel " << channel;
      // The good samples still sound: the read is the level with a few holes, not silence.
      double sum = 0.0;
      for (float s : own) {
        sum += static_cast<double>(s) * s;
      }
      EXPECT_GT(std::sqrt(sum / 256.0), 0.4) << bad.name;
    }
  }
}

// The same float WAV read from disk by the headless backend's own decoder.
TEST(NonFiniteSamples, HeadlessBackendLoadsABrokenFloatWavAsPlayableAudio) {
  testing_support::TempDir dir;
  for (const BadValue& bad : kBadValues) {
    testing_support::HeadlessEngine h;
    auto& backend = engine::HeadlessAudioBackend::install(h.engine(), {kRate, 2, {}});
    const std::string path = dir.file("broken.wav");
    audio_test::writeFile(
        path,
        audio_test::wavFloat(
            audio_test::spoiled(kLevel, static_cast<float>(bad.value), 3, kRate, 1), 1, kRate));
    auto clip = AudioClip::fromFile(backend, path);
    backend.finishLoading();
    ASSERT_TRUE(clip->isLoaded()) << bad.name << ": " << clip->error();
    EXPECT_TRUE(allFinite(clip->data(), clip->samples())) << bad.name;
    EXPECT_EQ(clip->data()[1], kLevel) << bad.name;
    EXPECT_EQ(clip->data()[3], 0.0f) << bad.name;
  }
}

}  // namespace
