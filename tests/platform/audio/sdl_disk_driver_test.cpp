// Proves that SDL's "disk" driver plays a generated WAV into a non-silent file. Runs inside
// platform_audio_tests with a temporary output file; to keep the file for a look, run it by
// hand with the driver set up:
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=/tmp/mix.f32
//   platform_audio_tests --gtest_filter='SdlDiskDriver.*'
// (one command line).
// The file holds raw 32-bit float stereo frames at the mixer's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/sdl_audio_test_util.h"
#include "support/headless_engine.h"

namespace {

constexpr int kRate = 44100;

std::vector<float> readFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<float> values(in ? static_cast<size_t>(in.tellg()) / sizeof(float) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(values.data()),
          static_cast<std::streamsize>(values.size() * sizeof(float)));
  return values;
}

TEST(SdlDiskDriver, AGeneratedWavPlaysIntoANonSilentFile) {
  testing_support::TempDir dir;
  const char* given = std::getenv("SDL_DISKAUDIOFILE");
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const bool byHand = given != nullptr && driver != nullptr && std::string(driver) == "disk";
  const std::string out = byHand ? std::string(given) : dir.file("mix.f32");
  std::optional<sdl_audio_test::ScopedEnv> envDriver, envFile, envDelay;
  if (!byHand) {
    envDriver.emplace("SDL_AUDIODRIVER", "disk");
    envFile.emplace("SDL_DISKAUDIOFILE", out.c_str());
    envDelay.emplace("SDL_DISKAUDIODELAY", "0");
  }

  const float seconds = 1.0f;
  const float amplitude = 0.5f;
  const std::string wav = dir.file("tone.wav");
  audio_test::writeFile(
      wav, audio_test::wav16(
               audio_test::sine(440.0f, amplitude, static_cast<int>(seconds * kRate), 2, kRate), 2,
               kRate));
  {
    testing_support::HeadlessEngine h;
    ASSERT_TRUE(platform::installSdlAudio(h.engine(), h.engine().log()));
    auto* backend =
        dynamic_cast<platform::SdlMixerBackend*>(h.engine().services().get<engine::AudioBackend>());
    ASSERT_NE(backend, nullptr);
    ASSERT_EQ(backend->driver(), "disk");
    auto clip = engine::AudioClip::fromFile(*backend, wav);
    backend->finishLoading();
    ASSERT_TRUE(clip->isLoaded()) << clip->error();

    auto& scene = h.scene();
    scene.beginBuild();
    auto& source = scene.createObject("track").addComponent<engine::AudioSource>();
    source.setClip(clip);
    scene.endBuild();
    source.play();
    float furthest = 0.0f;
    // The position follows what the driver consumed; the clip ends when all of it went out.
    ASSERT_TRUE(sdl_audio_test::runUntil(h, [&] {
      furthest = std::max(furthest, source.time());
      return !source.isPlaying();
    })) << "the clip never finished on the disk driver";
    EXPECT_GT(furthest, 0.0f);
  }  // closing the device flushes the file

  const std::vector<float> mix = readFloats(out);
  size_t loud = 0;
  float peak = 0.0f;
  for (float v : mix) {
    loud += std::fabs(v) > 0.1f ? 1 : 0;
    peak = std::max(peak, std::fabs(v));
  }
  // A sine spends about 87% of its time above a fifth of its amplitude, on both channels.
  const auto expectedLoud = static_cast<size_t>(seconds * kRate * 2 * 0.8f);
  EXPECT_GE(loud, expectedLoud) << mix.size() << " values written to " << out;
  EXPECT_NEAR(peak, amplitude, 0.02f);
}

}  // namespace
