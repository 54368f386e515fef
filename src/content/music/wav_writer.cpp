/*
 * Turns interleaved stereo floats into a 16-bit PCM WAV file. writeWav16 checks its arguments,
 * builds the header field by field with the put helpers, appends each sample converted by toPcm16,
 * and passes the complete byte string to the file layer. A failure at any of these stages goes
 * through fail, which yields false and fills the optional message.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/music/music_synth.h"
#include "engine/io/file_io.h"

namespace content {
namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBitsPerSample = 16;

// Low byte first, as RIFF requires; shifting keeps this independent of the host's byte order.
// 44100 (0xAC44) becomes 44 AC.
void putU16(std::vector<char>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFFu));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void putU32(std::vector<char>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<char>((value >> shift) & 0xFFu));
  }
}

// The array type admits a four-letter literal plus its terminator; the terminator is not copied.
void putTag(std::vector<char>& bytes, const char (&tag)[5]) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

std::int16_t toPcm16(float sample) {
  // NaN would survive the clamp, and converting it to an integer is undefined. Infinities become
  // silence too, not full scale.
  if (!std::isfinite(sample)) return 0;
  const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
  // Round half away from zero by hand: cheaper than lrint and independent of the FPU mode.
  return static_cast<std::int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

bool fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

}  // namespace

bool writeWav16(const std::string& path, const std::vector<float>& interleavedStereo,
                int sampleRate, std::string* error) {
  if (path.empty()) return fail(error, "cannot write WAV: empty path");
  if (sampleRate <= 0) {
    return fail(error,
                "cannot write WAV " + path + ": bad sample rate " + std::to_string(sampleRate));
  }
  if (interleavedStereo.size() % kChannels != 0) {
    return fail(error, "cannot write WAV " + path + ": odd sample count for stereo");
  }
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(interleavedStereo.size()) * 2u;
  // Header and data together must fit in 32 bits, so the size casts below cannot truncate.
  if (dataBytes > 0xFFFFFFFFull - kHeaderBytes) {
    return fail(error, "cannot write WAV " + path + ": too long for a WAV file");
  }

  std::vector<char> header;
  header.reserve(kHeaderBytes);
  putTag(header, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes. One second at 44100 Hz has
  // 176400 data bytes, giving 176436.
  putU32(header, static_cast<std::uint32_t>(dataBytes) + kHeaderBytes - 8u);
  putTag(header, "WAVE");
  putTag(header, "fmt ");
  putU32(header, 16u);
  putU16(header, 1u);  // integer PCM
  putU16(header, kChannels);
  putU32(header, static_cast<std::uint32_t>(sampleRate));
  putU32(header, static_cast<std::uint32_t>(sampleRate) * kChannels * (kBitsPerSample / 8u));
  putU16(header, static_cast<std::uint16_t>(kChannels * (kBitsPerSample / 8u)));
  putU16(header, kBitsPerSample);
  putTag(header, "data");
  putU32(header, static_cast<std::uint32_t>(dataBytes));

  // The whole file is built first and replaces the old one in one step (temporary file, fsync,
  // rename), so a crash or a full disk never leaves half a track under the real name.
  std::string bytes(header.begin(), header.end());
  bytes.reserve(kHeaderBytes + static_cast<std::size_t>(dataBytes));
  for (const float sample : interleavedStereo) {
    const auto value = static_cast<std::uint16_t>(toPcm16(sample));
    bytes.push_back(static_cast<char>(value & 0xFFu));
    bytes.push_back(static_cast<char>(value >> 8));
  }
  const engine::io::FileStatus status = engine::io::writeFileAtomically(path, bytes);
  if (!status.ok()) {
    return fail(error, "cannot write WAV " + status.message);
  }
  return true;
}

}  // namespace content
