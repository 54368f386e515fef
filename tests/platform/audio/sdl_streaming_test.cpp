// Long tracks on the real mixer are streamed (this fixture streams everything longer than a
// second): every format the game accepts plays with a position, a seek, an end and an output
// read that the loudness follower can use, and special or huge files are handled on the way in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/sdl_audio_test_util.h"
#include "platform/audio/sndfile_stream.h"
#include "support/headless_engine.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using sdl_audio_test::rms;
using sdl_audio_test::runUntil;

// Rate of the generated WAV files and of the tracks encoded from them, except Opus.
constexpr int kRate = 44100;

class SdlStreaming : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SdlAudioConfig config;
    // Lowered from the default so that tracks of 1.5 to 3 seconds already take the streaming path
    // and the tests stay short.
    config.streamAboveSeconds = 1.0;
    ASSERT_TRUE(platform::installSdlAudio(h.engine(), h.engine().log(), config));
    backend =
        dynamic_cast<platform::SdlMixerBackend*>(h.engine().services().get<engine::AudioBackend>());
    ASSERT_NE(backend, nullptr);
  }
  std::shared_ptr<AudioClip> load(const std::string& path) {
    auto clip = AudioClip::fromFile(*backend, path);
    // Once this returns, the clip has either loaded or failed, so callers need no frames before
    // they check it.
    backend->finishLoading();
    return clip;
  }
  AudioSource& makeSource(std::shared_ptr<AudioClip> clip) {
    auto& scene = h.scene();
    scene.beginBuild();
    auto& source = scene.createObject("music").addComponent<AudioSource>();
    source.setClip(std::move(clip));
    scene.endBuild();
    return source;
  }
  static std::vector<float> read(const AudioSource& source, int n = 1024) {
    // The -7 fill exposes samples that were never written. At 44.1 kHz the default 1024 samples
    // span about ten periods of 440 Hz, so a partial period hardly moves the RMS.
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    source.getOutputData(out.data(), n, 0);
    return out;
  }
  std::vector<float> mix(int n = 1024) {
    std::vector<float> out(static_cast<size_t>(n), -7.0f);
    engine::AudioListener::getOutputData(h.engine(), out.data(), n, 0);
    return out;
  }
  // A 3 s stereo sine of amplitude 0.5 in the given format; empty when its encoder is missing.
  std::string track(const std::string& format) {
    const std::string wav = dir.file("source.wav");
    audio_test::writeFile(
        wav, audio_test::wav16(audio_test::sine(440.0f, 0.5f, 3 * kRate, 2, kRate), 2, kRate));
    const std::string out = dir.file("track." + format);
    std::string command;
    if (format == "wav") {
      // The source file is already the result, so no encoder runs for this format.
      return wav;
    } else if (format == "ogg") {
      command = "oggenc -Q '" + wav + "' -o '" + out + "'";
    } else if (format == "mp3") {
      command = "lame --quiet '" + wav + "' '" + out + "'";
    } else if (format == "flac") {
      command = "sox '" + wav + "' '" + out + "'";
    } else if (format == "opus") {
      command = "opusenc --quiet '" + wav + "' '" + out + "'";
    }
    // A missing encoder makes the shell return a nonzero status, which becomes the empty path that
    // the caller checks for.
    return std::system(command.c_str()) == 0 ? out : std::string();
  }

  testing_support::TempDir dir;
  testing_support::HeadlessEngine h;
  platform::SdlMixerBackend* backend = nullptr;
};

TEST_F(SdlStreaming, EveryFormatPlaysSeeksEndsAndReadsWhileStreamed) {
  for (const std::string format : {"wav", "ogg", "mp3", "flac", "opus"}) {
    const std::string path = track(format);
    if (path.empty()) {
      // A missing encoder fails the test, but the loop goes on to the other formats. The fatal
      // checks further down end the whole test instead.
      ADD_FAILURE() << "no encoder for " << format << " (scripts/deps installs them)";
      continue;
    }
    auto clip = load(path);
    ASSERT_TRUE(clip->isLoaded()) << format << ": " << clip->error();
    EXPECT_TRUE(clip->isStreamed()) << format;
    // A streamed clip has no buffer with the whole track, so code that wants its samples has to
    // use the output read.
    EXPECT_EQ(clip->data(), nullptr) << format;
    EXPECT_EQ(clip->channels(), 2) << format;
    // Opus always decodes at 48 kHz.
    EXPECT_EQ(clip->frequency(), format == "opus" ? 48000 : kRate) << format;
    EXPECT_NEAR(clip->length(), 3.0f, 0.06f) << format;

    auto& source = makeSource(clip);
    source.play();
    // The output read is the track: a sine of amplitude 0.5 has an RMS of 0.35.
    ASSERT_TRUE(runUntil(h, [&] { return source.time() > 0.3f; })) << format << ": stuck";
    EXPECT_NEAR(rms(read(source)), 0.5f / std::sqrt(2.0f), 0.03f) << format;
    EXPECT_GT(rms(mix()), 0.3f) << format;
    // Jumping to 2.5 of 3 seconds tests the seek and also shortens the wait for the end.
    source.setTime(2.5f);
    EXPECT_GE(source.time(), 2.5f) << format;
    ASSERT_TRUE(runUntil(h, [&] { return source.time() > 2.6f; })) << format;
    // The level is measured again because a position can be right while the stream delivers
    // silence after a seek.
    EXPECT_NEAR(rms(read(source)), 0.5f / std::sqrt(2.0f), 0.03f) << format;
    ASSERT_TRUE(runUntil(h, [&] { return !source.isPlaying(); })) << format << ": never ended";
    // As with clips decoded whole, the end puts the position back to the start.
    EXPECT_EQ(source.time(), 0.0f) << format;
  }
}

TEST_F(SdlStreaming, LoopingWrapsAStreamedTrack) {
  audio_test::writeFile(
      dir.file("loop.wav"),
      audio_test::wav16(audio_test::steady({0.3f, 0.3f}, kRate * 3 / 2), 2, kRate));
  auto clip = load(dir.file("loop.wav"));
  ASSERT_TRUE(clip->isStreamed());
  auto& source = makeSource(clip);
  source.setLoop(true);
  source.play();
  // Leaves about 0.1 s before the wrap. From here a position below 0.5 can only come from starting
  // over.
  source.setTime(1.4f);
  ASSERT_TRUE(runUntil(h, [&] { return source.time() < 0.5f; })) << "never wrapped";
  EXPECT_TRUE(source.isPlaying());
  // Lets the track play on past the wrap, so the read below is taken from the second pass.
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > 0.1f; }));
  // A constant signal has an RMS equal to its level, so there is no division by the square root of
  // 2 here.
  EXPECT_NEAR(rms(read(source)), 0.3f, 0.01f);
}

TEST_F(SdlStreaming, BrokenSamplesOfAStreamedFloatWavPlayAsSilence) {
  for (const float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    audio_test::writeFile(
        dir.file("broken.wav"),
        audio_test::wavFloat(audio_test::spoiled(0.5f, bad, 9, 2 * kRate, 2), 2, kRate));
    auto clip = load(dir.file("broken.wav"));
    ASSERT_TRUE(clip->isStreamed()) << clip->error();
    auto& source = makeSource(clip);
    source.play();
    // Waits for sound, since silence would pass the finite check. A NaN that got through would
    // make the RMS NaN and keep this condition false.
    ASSERT_TRUE(runUntil(h, [&] { return rms(read(source)) > 0.3f; })) << bad;
    for (const auto& v : {read(source, 4096), mix(4096)}) {
      for (float x : v) {
        ASSERT_TRUE(std::isfinite(x)) << bad;
      }
    }
    // Silences this source before the next round overwrites the file and reads the mix.
    source.stop();
  }
}

// The default threshold: a short effect is decoded whole, a long track streams, and a short file
// that only the streaming reader knows (Sony Wave64 here) streams rather than failing.
TEST(SdlStreamingDefaults, ShortFilesAreDecodedWholeAndLongOnesStream) {
  testing_support::TempDir dir;
  testing_support::HeadlessEngine h;
  ASSERT_TRUE(platform::installSdlAudio(h.engine(), h.engine().log()));
  auto* backend =
      dynamic_cast<platform::SdlMixerBackend*>(h.engine().services().get<engine::AudioBackend>());
  ASSERT_NE(backend, nullptr);
  // The first two cases lie on either side of the default limit. The third is as short as the
  // first but still streams, so length alone does not decide.
  const struct {
    double seconds;
    const char* format;
    bool streamed;
  } cases[] = {{2.0, "wav", false},
               {engine::kStreamTracksAboveSeconds + 5.0, "wav", true},
               {2.0, "w64", true}};
  for (const auto& c : cases) {
    const std::string wav = dir.file("tone.wav");
    // Mono at 8000 frames per second keeps even the long file small: 2 seconds are 16000 frames,
    // or 32000 bytes of samples.
    audio_test::writeFile(
        wav,
        audio_test::wav16(audio_test::steady({0.1f}, static_cast<int>(c.seconds * 8000)), 1, 8000));
    std::string path = wav;
    // The conversion to a string makes this compare the text, where two plain pointers would
    // compare addresses.
    if (std::string(c.format) != "wav") {
      path = dir.file(std::string("tone.") + c.format);
      ASSERT_EQ(std::system(("sox '" + wav + "' '" + path + "'").c_str()), 0) << c.format;
    }
    auto clip = AudioClip::fromFile(*backend, path);
    backend->finishLoading();
    ASSERT_TRUE(clip->isLoaded()) << c.format << ": " << clip->error();
    EXPECT_EQ(clip->isStreamed(), c.streamed) << c.format << " " << c.seconds;
    EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.format;
  }
}

// Files that are not what their names say reach the mixer's decoders only as regular files, a
// huge one streams, and a huge one that cannot stream is refused without being read in.
TEST_F(SdlStreaming, SpecialAndHugeFilesAreHandledOnTheWayIn) {
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  // The file type has to be checked first, or the test would hang.
  ASSERT_EQ(::mkfifo(dir.file("pipe.ogg").c_str(), 0600), 0);
  // The two links point at each other, so following either one never reaches a file. A link may be
  // created before its target exists.
  std::filesystem::create_symlink(dir.file("b.mp3"), dir.file("a.mp3"));
  std::filesystem::create_symlink(dir.file("a.mp3"), dir.file("b.mp3"));
  const struct {
    std::string path;
    const char* reason;
  } refused[] = {{dir.file("pipe.ogg"), "not a regular file"},
                 {dir.file("a.mp3"), "symbolic link loop"},
                 {"/dev/zero", "not a regular file"}};
  for (const auto& r : refused) {
    std::string error;
    // The reason is checked twice: from the stream reader on its own, and then from a clip loaded
    // through the backend, which must pass the same cause on to the game.
    EXPECT_EQ(platform::SndfileStream::open(r.path, &error), nullptr) << r.path;
    EXPECT_NE(error.find(r.reason), std::string::npos) << r.path << ": " << error;
    auto clip = load(r.path);
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Failed) << r.path;
    EXPECT_NE(clip->error().find(r.reason), std::string::npos) << r.path << ": " << clip->error();
  }

  // A sparse 4 GiB WAV streams and plays.
  const std::string huge = dir.file("huge.wav");
  auto header = audio_test::wav16({}, 2, kRate);
  // 4294967280 bytes, 16 below the limit of the 32-bit size field and a whole number of 4-byte
  // stereo frames.
  constexpr std::uint32_t kDataBytes = 0xFFFFFFF0u;
  // Writes the size over the data length field, which sits at byte 40 of a plain 44-byte WAV
  // header.
  std::memcpy(&header[40], &kDataBytes, 4);
  audio_test::writeFile(huge, header);
  // Growing the file adds zeros without writing them, so on a file system with sparse files it
  // takes up hardly any space.
  std::filesystem::resize_file(huge, header.size() + kDataBytes);
  auto clip = load(huge);
  ASSERT_TRUE(clip->isLoaded()) << clip->error();
  EXPECT_TRUE(clip->isStreamed());
  // Two 16-bit channels make 4 bytes a frame: 4294967280 / 4 / 44100 is about 24347.9 seconds,
  // close to 6.8 hours.
  EXPECT_NEAR(clip->length(), kDataBytes / 4.0 / kRate, 0.01);
  auto& source = makeSource(clip);
  source.play();
  // Ten seconds before the end lies more than 2 GiB into the file, so the seek also needs offsets
  // that do not fit a signed 32-bit integer. At this length a float still resolves about 0.002 s,
  // fine enough for the 0.1 s step below.
  source.setTime(clip->length() - 10.0f);
  ASSERT_TRUE(runUntil(h, [&] { return source.time() > clip->length() - 9.9f; }));

  // 64 MiB that no decoder knows, named .ogg: refused without decoding it whole.
  const std::string junk = dir.file("junk.ogg");
  audio_test::writeFile(junk, std::string("not audio at all"));
  // The 16 bytes of text are followed by zeros up to 67108864 bytes. The shift is done in a 64-bit
  // type, which resize_file() takes.
  std::filesystem::resize_file(junk, std::uintmax_t{64} << 20);
  auto refusedClip = load(junk);
  EXPECT_EQ(refusedClip->loadState(), AudioClip::LoadState::Failed);
  // The message must name the size, which tells this refusal from an ordinary decoding error.
  EXPECT_NE(refusedClip->error().find("too large"), std::string::npos) << refusedClip->error();
}

}  // namespace
