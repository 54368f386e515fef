#include "engine/audio/wav_decoder.h"

#include <cstring>
#include <fstream>
#include <limits>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;  // a 1 GiB WAV is not a game track

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

float decodeSample(const std::uint8_t* p, std::uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      const std::uint32_t raw = le32(p);
      float f;
      std::memcpy(&f, &raw, sizeof f);
      return f;
    }
    const std::uint64_t raw =
        static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return static_cast<float>(d);
  }
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<std::int16_t>(le16(p)) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      if ((v & 0x800000) != 0) {
        v -= 0x1000000;
      }
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(le32(p)) / 2147483648.0);
  }
}

}  // namespace

std::string_view detectAudioFormat(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size < 4) {
    return {};
  }
  if (size >= 12 && tagIs(bytes, "RIFF") && tagIs(bytes + 8, "WAVE")) {
    return "WAV";
  }
  if (tagIs(bytes, "OggS")) {
    return "Ogg";
  }
  if (tagIs(bytes, "fLaC")) {
    return "FLAC";
  }
  if (tagIs(bytes, "FORM")) {
    return "AIFF";
  }
  if (std::memcmp(bytes, "ID3", 3) == 0 || (bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)) {
    return "MP3";
  }
  return {};
}

AudioData decodeWav(const std::uint8_t* bytes, std::size_t size) {
  if (detectAudioFormat(bytes, size) != "WAV") {
    return AudioData::failure("not a RIFF/WAVE file");
  }
  std::uint16_t format = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  int bits = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmBytes = 0;

  std::size_t at = 12;
  while (at + 8 <= size) {
    const std::uint8_t* chunk = bytes + at;
    const std::uint32_t length = le32(chunk + 4);
    const std::size_t body = at + 8;
    const std::size_t available = size - body;
    if (tagIs(chunk, "fmt ")) {
      if (length < 16 || available < 16) {
        return AudioData::failure("WAV format chunk is too short");
      }
      format = le16(chunk + 8);
      channels = le16(chunk + 10);
      rate = le32(chunk + 12);
      bits = le16(chunk + 22);
      if (format == kFormatExtensible) {
        if (length < 40 || available < 40) {
          return AudioData::failure("WAV extensible format chunk is too short");
        }
        format = le16(chunk + 8 + 24);  // first two bytes of the sub-format GUID
      }
    } else if (tagIs(chunk, "data")) {
      pcm = bytes + body;
      // Writers that stream sometimes leave the size at 0 or too large: take what is there.
      pcmBytes = length == 0 || length > available ? available : length;
      if (format != 0) {
        break;
      }
    }
    const std::size_t advance = 8 + static_cast<std::size_t>(length) + (length & 1u);
    if (advance > size - at) {
      break;
    }
    at += advance;
  }

  if (format == 0) {
    return AudioData::failure("WAV file has no format chunk");
  }
  if (pcm == nullptr) {
    return AudioData::failure("WAV file has no data chunk");
  }
  const bool intOk = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floatOk = format == kFormatFloat && (bits == 32 || bits == 64);
  if (!intOk && !floatOk) {
    return AudioData::failure("unsupported WAV encoding (format " + std::to_string(format) + ", " +
                              std::to_string(bits) + " bits)");
  }
  if (channels < 1 || channels > 32) {
    return AudioData::failure("unsupported WAV channel count " + std::to_string(channels));
  }
  if (rate < 1 || rate > 768000) {
    return AudioData::failure("unsupported WAV sample rate " + std::to_string(rate));
  }
  const std::size_t frameBytes =
      static_cast<std::size_t>(bits / 8) * static_cast<std::size_t>(channels);
  const std::size_t frames = pcmBytes / frameBytes;
  if (frames == 0) {
    return AudioData::failure("WAV file holds no samples");
  }
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  const int step = bits / 8;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = decodeSample(pcm + i * static_cast<std::size_t>(step), format, bits);
  }
  return AudioData::fromVector(std::move(samples), channels, static_cast<int>(rate));
}

AudioData decodeWavFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    return AudioData::failure("cannot open " + path);
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes) {
    return AudioData::failure("file is too large to load as audio");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    return AudioData::failure("cannot read " + path);
  }
  const std::string_view kind = detectAudioFormat(bytes.data(), bytes.size());
  if (kind.empty()) {
    return AudioData::failure("unrecognised audio format");
  }
  if (kind != "WAV") {
    return AudioData::failure(std::string(kind) + " data cannot be decoded without a sound device");
  }
  return decodeWav(bytes.data(), bytes.size());
}

}  // namespace engine
