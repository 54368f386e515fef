/*
 * Builds audio test data in memory: interleaved float signals, and WAV file images that wrap such
 * signals. The generators' output goes to a WAV builder, whose bytes a test can decode directly or
 * put on disk with writeFile. Both builders share the put helpers, which fix the byte order by
 * shifting, so an image does not depend on the host.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace audio_test {

// Interleaved frames where every channel c holds values[c] (a steady level per channel).
inline std::vector<float> steady(const std::vector<float>& values, int frames) {
  std::vector<float> out;
  out.reserve(values.size() * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    out.insert(out.end(), values.begin(), values.end());
  }
  return out;
}

// A sine of the given amplitude on every channel.
inline std::vector<float> sine(float hz, float amplitude, int frames, int channels, int rate) {
  std::vector<float> out;
  out.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i) {
    // The phase is computed in double from left to right, so i / rate is never an integer
    // division. At 1000 Hz and rate 8000, frame 2 has phase pi / 2 and gives the full amplitude.
    const float v =
        amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    for (int c = 0; c < channels; ++c) {
      out.push_back(v);
    }
  }
  return out;
}

// Low byte first, as WAV needs; bits above the low 16 are dropped. 0x1234 becomes 34 12.
inline void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// The tag needs at least four characters; its terminating zero is not copied.
inline void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A 16-bit PCM WAV file image.
inline std::vector<uint8_t> wav16(const std::vector<float>& interleaved, int channels, int rate) {
  std::vector<uint8_t> b;
  const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
  putTag(b, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);
  put16(b, static_cast<uint32_t>(channels));
  put32(b, static_cast<uint32_t>(rate));
  put32(b, static_cast<uint32_t>(rate * channels * 2));
  put16(b, static_cast<uint32_t>(channels * 2));
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  for (float s : interleaved) {
    // Clamping keeps the product within int16_t. fmin ignores a NaN, so a NaN sample comes out as
    // 1.0, not as silence.
    const float c = std::fmax(-1.0f, std::fmin(1.0f, s));
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return b;
}

// A 32-bit float WAV file image; the samples are written bit for bit, NaN and infinities too.
inline std::vector<uint8_t> wavFloat(const std::vector<float>& interleaved, int channels,
                                     int rate) {
  std::vector<uint8_t> b;
  const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 4);
  putTag(b, "RIFF");
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 3);
  put16(b, static_cast<uint32_t>(channels));
  put32(b, static_cast<uint32_t>(rate));
  put32(b, static_cast<uint32_t>(rate * channels * 4));
  put16(b, static_cast<uint32_t>(channels * 4));
  put16(b, 32);
  putTag(b, "data");
  put32(b, dataBytes);
  for (float s : interleaved) {
    uint32_t raw;
    std::memcpy(&raw, &s, 4);
    put32(b, raw);
  }
  return b;
}

// A steady level with every period-th sample replaced by the given bad value.
inline std::vector<float> spoiled(float level, float bad, int period, int frames, int channels) {
  std::vector<float> out(static_cast<size_t>(frames) * static_cast<size_t>(channels), level);
  // Counts interleaved samples, not frames, from index 0: period 7 in stereo hits 0, 7 and 14,
  // alternating channels, while an even period hits only channel 0. The period must be above zero
  // or the loop never ends.
  for (size_t i = 0; i < out.size(); i += static_cast<size_t>(period)) {
    out[i] = bad;
  }
  return out;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace audio_test
