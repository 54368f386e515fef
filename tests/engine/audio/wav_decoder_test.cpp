/*
 * Builds WAV images in memory and feeds them to the decoder, then checks the shape and samples it
 * returns or the error text it gives. wavImage writes the chunks and calls putSample for the
 * sample bytes, so one parameterised test covers integer, float and extensible encodings. The
 * later tests start from audio_test::wav16 images and patch or cut them at fixed header offsets,
 * or write them to a temporary folder to go through decodeWavFile.
 */
#include "engine/audio/wav_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_test_util.h"
#include "support/headless_engine.h"

namespace {

using audio_test::put16;
using audio_test::put32;
using audio_test::putTag;

// One row of the encoding table. tolerance is the largest error accepted per sample after a round
// trip: 8-bit steps are about 1/127 = 0.008 apart, hence 0.01, while 32-bit float must come back
// exactly, hence 0.
struct Encoding {
  const char* name;
  uint16_t format;  // 1 integer, 3 float
  uint16_t bits;
  bool extensible;
  float tolerance;
};

// Appends one sample, little-endian, in the encoding of e. v is expected within -1 to 1, as
// nothing is clamped. Any float width other than 32 is written as 64 bits, and any integer width
// other than 8, 16 or 24 as 32 bits.
void putSample(std::vector<uint8_t>& b, float v, const Encoding& e) {
  if (e.format == 3 && e.bits == 32) {
    uint32_t raw;
    std::memcpy(&raw, &v, 4);
    put32(b, raw);
  } else if (e.format == 3) {
    const double d = v;
    uint64_t raw;
    std::memcpy(&raw, &d, 8);
    // The low word goes first, so the two 32-bit writes add up to one little-endian double.
    put32(b, static_cast<uint32_t>(raw));
    put32(b, static_cast<uint32_t>(raw >> 32));
  } else if (e.bits == 8) {
    // 8-bit WAV samples are unsigned with silence at 128: 0.5 gives 63.5, rounded to 64, stored as
    // 192; -0.5 is stored as 64.
    b.push_back(static_cast<uint8_t>(std::lround(v * 127.0f) + 128));
  } else if (e.bits == 16) {
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
  } else if (e.bits == 24) {
    // There is no 24-bit type, so the low three bytes of the 32-bit value are written by hand.
    // -0.5 becomes -4194304 (0xFFC00000), stored as 00 00 C0; the top byte dropped is just sign
    // extension.
    const auto i = static_cast<int32_t>(std::lround(v * 8388607.0f));
    b.push_back(static_cast<uint8_t>(i & 0xFF));
    b.push_back(static_cast<uint8_t>((i >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>((i >> 16) & 0xFF));
  } else {
    // The product is taken in double because a float cannot hold 2147483647: it would round up to
    // 2147483648, and a sample of 1.0 would no longer fit in int32_t.
    put32(b, static_cast<uint32_t>(static_cast<int32_t>(std::llround(v * 2147483647.0))));
  }
}

// A WAV image with an odd-sized chunk before "fmt " (padding must be honoured).
std::vector<uint8_t> wavImage(const std::vector<float>& samples, int channels, int rate,
                              const Encoding& e) {
  // The samples are encoded first because the data chunk's header needs their size in bytes.
  std::vector<uint8_t> data;
  for (float s : samples) {
    putSample(data, s, e);
  }
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  put32(b, 0);  // readers must not depend on the RIFF size
  putTag(b, "WAVE");
  putTag(b, "LIST");
  put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes + pad
  putTag(b, "fmt ");
  // The extensible form adds 24 bytes to the basic 16: a 2-byte size field and the 22 bytes it
  // announces.
  put32(b, e.extensible ? 40 : 16);
  // 0xFFFE tells the reader to take the real format code from the sub-format further down.
  put16(b, e.extensible ? 0xFFFE : e.format);
  put16(b, static_cast<uint32_t>(channels));
  put32(b, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
  put32(b, static_cast<uint32_t>(rate * channels * e.bits / 8));
  put16(b, static_cast<uint32_t>(channels * e.bits / 8));
  put16(b, e.bits);
  if (e.extensible) {
    // These 22 bytes are the valid bits (2), the speaker mask (4) and the sub-format GUID (16).
    // The mask of 3 means front left and front right, which suits the stereo images made here.
    put16(b, 22);
    put16(b, e.bits);
    put32(b, 3);
    put16(b, e.format);  // sub-format GUID starts with the plain format code
    const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), rest, rest + 14);
  }
  putTag(b, "data");
  // No pad byte follows the data. The six samples used below take an even number of bytes at each
  // width, even 18 at 24 bits.
  put32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

class WavEncodings : public ::testing::TestWithParam<Encoding> {};

TEST_P(WavEncodings, DecodesSamplesShapeAndRate) {
  const Encoding& e = GetParam();
  // Interleaved left and right, so six values in two channels make three frames. Each value
  // differs from the others, so swapped channels or a wrong stride would show.
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, 0.99f, -0.99f};
  const auto image = wavImage(samples, 2, 22050, e);
  const engine::AudioData data = engine::decodeWav(image.data(), image.size());
  ASSERT_TRUE(data.error.empty()) << data.error;
  EXPECT_EQ(data.channels, 2);
  EXPECT_EQ(data.frequency, 22050);
  // This must stop the test on failure, because the loop below indexes six samples and would
  // otherwise read past a shorter buffer.
  ASSERT_EQ(data.frames, 3u);
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_NEAR(data.samples.get()[i], samples[i], e.tolerance) << e.name << " sample " << i;
  }
}

// The last argument turns each name into a test name suffix, so names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllEncodings, WavEncodings,
                         ::testing::Values(Encoding{"pcm8", 1, 8, false, 0.01f},
                                           Encoding{"pcm16", 1, 16, false, 1e-4f},
                                           Encoding{"pcm24", 1, 24, false, 1e-6f},
                                           Encoding{"pcm32", 1, 32, false, 1e-6f},
                                           Encoding{"float32", 3, 32, false, 0.0f},
                                           Encoding{"float64", 3, 64, false, 1e-7f},
                                           Encoding{"extensible16", 1, 16, true, 1e-4f},
                                           Encoding{"extensibleFloat", 3, 32, true, 0.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WavDecoder, StreamedDataSizeOfZeroTakesTheRestOfTheFile) {
  auto image = audio_test::wav16({0.5f, 0.5f, 0.5f, 0.5f}, 1, 8000);
  // The data chunk's size sits in the last 4 bytes before the 8 sample bytes.
  std::memset(&image[image.size() - 8 - 4], 0, 4);
  const auto data = engine::decodeWav(image.data(), image.size());
  ASSERT_TRUE(data.error.empty()) << data.error;
  EXPECT_EQ(data.frames, 4u);
}

TEST(WavDecoder, MalformedFilesFailWithAReason) {
  // wav16 puts the format code at byte 20, the channel count at 22, the bit width at 34, the data
  // chunk at 36, its size at 40 and the samples at 44. The patches and cuts below depend on that
  // layout.
  const auto good = audio_test::wav16({0.1f, 0.2f}, 1, 8000);
  // Returns a patched copy and leaves good as it was. For bits and channels just the low byte is
  // taken from the argument, which is enough for values below 256.
  auto withFormat = [&](uint16_t format, uint16_t bits, uint16_t channels) {
    auto b = good;
    b[20] = static_cast<uint8_t>(format);
    b[21] = static_cast<uint8_t>(format >> 8);
    b[22] = static_cast<uint8_t>(channels);
    b[23] = 0;
    b[34] = static_cast<uint8_t>(bits);
    return b;
  };
  const std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  // Joins the 12-byte RIFF header straight to the data chunk, leaving out bytes 12 to 35, which
  // hold the whole format chunk.
  std::vector<uint8_t> noFmt(good.begin(), good.begin() + 12);
  noFmt.insert(noFmt.end(), good.begin() + 36, good.end());
  // Cut 4 bytes into the format chunk's body, though its header still promises 16.
  const std::vector<uint8_t> shortFmt(good.begin(), good.begin() + 24);
  // A data chunk that claims 0 bytes, with nothing after it.
  std::vector<uint8_t> emptyData(good.begin(), good.begin() + 44);
  // Two 16-bit samples make a size of 4, so clearing the low byte makes the whole field 0. Zero
  // means "the rest of the file", as in the streamed test above, but here the rest is empty and
  // decoding must fail.
  emptyData[40] = 0;

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fragment;
  } cases[] = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
      {"no data chunk", noData, "no data chunk"},
      {"no format chunk", noFmt, "no format chunk"},
      {"truncated format", shortFmt, "too short"},
      {"ADPCM", withFormat(2, 4, 1), "unsupported WAV encoding"},
      {"12-bit", withFormat(1, 12, 1), "unsupported WAV encoding"},
      {"no channels", withFormat(1, 16, 0), "channel count"},
      {"no samples", emptyData, "no samples"},
  };
  for (const auto& c : cases) {
    const auto data = engine::decodeWav(c.bytes.data(), c.bytes.size());
    EXPECT_NE(data.error.find(c.fragment), std::string::npos)
        << c.name << ": \"" << data.error << "\"";
    // A failed decode must hand back no sample buffer along with its error.
    EXPECT_FALSE(data.samples) << c.name;
  }
}

// RIFF alone is not enough: the tag at byte 8 tells WAVE from AVI. Unknown or too short input,
// such as "Og", gives an empty name.
TEST(WavDecoder, DetectsContainersFromTheirFirstBytes) {
  const struct {
    std::vector<uint8_t> bytes;
    const char* kind;
  } cases[] = {
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "WAV"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, ""},
      {{'O', 'g', 'g', 'S', 0}, "Ogg"},
      {{'f', 'L', 'a', 'C', 0}, "FLAC"},
      {{'I', 'D', '3', 4, 0}, "MP3"},
      {{0xFF, 0xFB, 0x90, 0x00}, "MP3"},
      {{'F', 'O', 'R', 'M', 0}, "AIFF"},
      {{'<', 'h', 't', 'm', 'l'}, ""},
      {{'O', 'g'}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::detectAudioFormat(c.bytes.data(), c.bytes.size()), c.kind);
  }
}

TEST(WavDecoder, FilesOfOtherFormatsNameWhatTheyAre) {
  testing_support::TempDir dir;
  // The length is passed because the text contains a zero byte, where a plain C string would end.
  audio_test::writeFile(dir.file("a.ogg"), std::string("OggS\0\x02 not really", 16));
  audio_test::writeFile(dir.file("a.wav"), audio_test::wav16({0.25f, -0.25f}, 2, 44100));
  EXPECT_NE(engine::decodeWavFile(dir.file("a.ogg")).error.find("Ogg"), std::string::npos);
  EXPECT_NE(engine::decodeWavFile(dir.file("missing.wav")).error.find("no such file"),
            std::string::npos);
  const auto ok = engine::decodeWavFile(dir.file("a.wav"));
  ASSERT_TRUE(ok.error.empty()) << ok.error;
  // Two samples in two channels are one frame, so index 1 below is its right-hand sample.
  EXPECT_EQ(ok.frames, 1u);
  EXPECT_NEAR(ok.samples.get()[1], -0.25f, 1e-4f);
}

}  // namespace
