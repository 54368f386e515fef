/*
 * Turns RIFF/WAVE bytes into interleaved float samples, at once or piece by piece from an open
 * file. A chunk walk first fills a layout with the encoding and the place of the data, and rejects
 * what the sample converter cannot handle. It reads through a callback, so memory and files share
 * one parser. Whole decoding and streaming then use the same conversion. Loading by path checks
 * the leading bytes and chooses between the two by duration and decoded size; a streamed result
 * opens the file again for each stream.
 */
#include "engine/audio/wav_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/audio/audio_file.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// Marks a longer format chunk whose real encoding sits in its sub-format field; readLayout()
// replaces this value with that one.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembled byte by byte, so neither the host's byte order nor alignment matters: bytes 0x44 0xAC
// give 0xAC44, which is 44100.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Compares exactly four bytes; the caller must have that many at p.
bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Converts one sample, with integers scaled to [-1, 1). It relies on readLayout() having accepted
// the format and width: any float width but 32 is read as 64 bits, and any integer width not
// listed as 32.
float decodeSample(const std::uint8_t* p, std::uint16_t format, int bits) {
  if (format == kFormatFloat) {
    float value;
    if (bits == 32) {
      const std::uint32_t raw = le32(p);
      std::memcpy(&value, &raw, sizeof value);
    } else {
      const std::uint64_t raw =
          static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
      double d;
      std::memcpy(&d, &raw, sizeof d);
      // A double beyond float's range would become an infinity.
      value = std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()
                  ? static_cast<float>(d)
                  : 0.0f;
    }
    return std::isfinite(value) ? value : 0.0f;
  }
  switch (bits) {
    case 8:
      // 8-bit WAV is unsigned with its middle at 128: 0 gives -1, 128 gives 0 and 255 gives about
      // 0.992.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<std::int16_t>(le16(p)) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, and subtracting 16777216 gives
      // -1.
      if ((v & 0x800000) != 0) {
        v -= 0x1000000;
      }
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      // A double holds all 32 bits exactly, so rounding happens once, in the cast to float.
      return static_cast<float>(static_cast<std::int32_t>(le32(p)) / 2147483648.0);
  }
}

// Where a WAV file keeps its samples and how they are encoded.
struct WavLayout {
  std::uint16_t format = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  int bits = 0;
  std::uint64_t dataOffset = 0;
  std::uint64_t dataBytes = 0;

  // Bytes for one sample of each channel: 16-bit stereo takes 4. It is 0 while the format is
  // unset, which frames() checks before dividing.
  std::size_t frameBytes() const {
    return static_cast<std::size_t>(bits / 8) * static_cast<std::size_t>(channels);
  }
  // A partial frame at the end is dropped: 10 data bytes at 4 per frame make 2 frames.
  std::uint64_t frames() const { return frameBytes() > 0 ? dataBytes / frameBytes() : 0; }
};

// Reads up to n bytes at an offset into dst; returns how many it read.
using ByteReader =
    std::function<std::size_t(std::uint64_t offset, std::uint8_t* dst, std::size_t n)>;

// Walks the chunks of a RIFF/WAVE image of size bytes; empty on success, else the reason.
std::string readLayout(const ByteReader& read, std::uint64_t size, WavLayout* layout) {
  std::uint8_t head[12];
  if (size < 12 || read(0, head, 12) != 12 || detectAudioFormat(head, 12) != "WAV") {
    return "not a RIFF/WAVE file";
  }
  WavLayout l;
  bool haveData = false;
  std::uint64_t at = 12;
  // at never exceeds size, and this test leaves room for a chunk header, so the subtraction for
  // available cannot wrap below zero.
  while (at + 8 <= size) {
    std::uint8_t chunk[8];
    if (read(at, chunk, 8) != 8) {
      break;
    }
    const std::uint32_t length = le32(chunk + 4);
    const std::uint64_t body = at + 8;
    const std::uint64_t available = size - body;
    if (tagIs(chunk, "fmt ")) {
      if (length < 16 || available < 16) {
        return "WAV format chunk is too short";
      }
      std::uint8_t fmt[40] = {};
      // Takes no more than the chunk, the file and the 40-byte buffer allow; a 16-byte chunk
      // leaves the rest zero.
      const std::size_t want = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::min<std::uint64_t>(length, available), sizeof fmt));
      if (read(body, fmt, want) != want) {
        return "WAV format chunk is too short";
      }
      l.format = le16(fmt);
      l.channels = le16(fmt + 2);
      l.rate = le32(fmt + 4);
      l.bits = le16(fmt + 14);
      if (l.format == kFormatExtensible) {
        if (length < 40 || available < 40) {
          return "WAV extensible format chunk is too short";
        }
        l.format = le16(fmt + 24);  // first two bytes of the sub-format GUID
      }
    } else if (tagIs(chunk, "data")) {
      l.dataOffset = body;
      // Writers that stream sometimes leave the size at 0 or too large: take what is there.
      l.dataBytes = length == 0 || length > available ? available : length;
      haveData = true;
      // With the format known, nothing later is needed. If the data came first, the walk goes on
      // to look for the format chunk.
      if (l.format != 0) {
        break;
      }
    }
    // Chunks are padded to an even size: a length of 5 advances 8 + 5 + 1 = 14 bytes. The 64-bit
    // sum cannot overflow for a 32-bit length.
    const std::uint64_t advance = 8 + static_cast<std::uint64_t>(length) + (length & 1u);
    // Compared with what remains, so an oversized length ends the walk before at can leave the
    // file.
    if (advance > size - at) {
      break;
    }
    at += advance;
  }

  if (l.format == 0) {
    return "WAV file has no format chunk";
  }
  if (!haveData) {
    return "WAV file has no data chunk";
  }
  // These pairs must stay in step with the cases of decodeSample(), which does not check them
  // again.
  const bool intOk =
      l.format == kFormatPcm && (l.bits == 8 || l.bits == 16 || l.bits == 24 || l.bits == 32);
  const bool floatOk = l.format == kFormatFloat && (l.bits == 32 || l.bits == 64);
  if (!intOk && !floatOk) {
    return "unsupported WAV encoding (format " + std::to_string(l.format) + ", " +
           std::to_string(l.bits) + " bits)";
  }
  if (l.channels < 1 || l.channels > 32) {
    return "unsupported WAV channel count " + std::to_string(l.channels);
  }
  if (l.rate < 1 || l.rate > 768000) {
    return "unsupported WAV sample rate " + std::to_string(l.rate);
  }
  // Also catches data shorter than one frame, so a successful layout has at least one.
  if (l.frames() == 0) {
    return "WAV file holds no samples";
  }
  *layout = l;
  return {};
}

// Expects frames * frameBytes() bytes at pcm and room for frames * channels values at out. Samples
// are packed without gaps, so one step moves through channels and frames alike.
void decodeSamples(const std::uint8_t* pcm, const WavLayout& l, std::size_t frames, float* out) {
  const std::size_t values = frames * static_cast<std::size_t>(l.channels);
  const auto step = static_cast<std::size_t>(l.bits / 8);
  for (std::size_t i = 0; i < values; ++i) {
    out[i] = decodeSample(pcm + i * step, l.format, l.bits);
  }
}

ByteReader fileReader(const AudioFile& file) {
  // Holds the file by reference: the reader must not outlive it.
  return [&file](std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    return file.readAt(offset, dst, n);
  };
}

// Reads the samples of an open WAV file piece by piece.
class WavStream : public PcmStream {
 public:
  WavStream(AudioFile file, const WavLayout& layout)
      : file_(std::move(file)), layout_(layout), frames_(layout.frames()) {}

  int channels() const override { return layout_.channels; }

  std::size_t read(float* out, std::size_t frames) override {
    // position_ stays at or below frames_, so the subtraction cannot wrap, and a request near the
    // end is cut to what is left.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(frames, frames_ - position_));
    if (n == 0) {
      return 0;
    }
    scratch_.resize(n * layout_.frameBytes());
    // The division keeps whole frames only: a short read of 10 bytes at 4 per frame counts as 2.
    // The next read starts at the frame that was cut.
    const std::size_t got = file_.readAt(layout_.dataOffset + position_ * layout_.frameBytes(),
                                         scratch_.data(), scratch_.size()) /
                            layout_.frameBytes();
    decodeSamples(scratch_.data(), layout_, got, out);
    position_ += got;
    return got;
  }

  bool seek(std::size_t frame) override {
    // The position just past the last frame is accepted; reading there returns 0.
    if (frame > frames_) {
      return false;
    }
    position_ = frame;
    return true;
  }

 private:
  AudioFile file_;
  WavLayout layout_;
  std::uint64_t frames_;
  std::uint64_t position_ = 0;
  // Encoded bytes of the current piece, kept between reads so its storage can be reused.
  std::vector<std::uint8_t> scratch_;
};

}  // namespace

// Names the container from its first bytes, or returns empty when none matches. RIFF alone is not
// enough: the WAVE mark at byte 8 is needed too, hence 12 bytes.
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
  // MP3 data starts with an ID3 tag or with a frame header, whose first 11 bits are all set: 0xFF
  // 0xFB passes, since 0xFB & 0xE0 is 0xE0.
  if (std::memcmp(bytes, "ID3", 3) == 0 || (bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)) {
    return "MP3";
  }
  return {};
}

AudioData decodeWav(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr) {
    return AudioData::failure("not a RIFF/WAVE file");
  }
  const ByteReader memory = [bytes, size](std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    // Behaves like a file read at the end of the data: nothing past it, and a short count across
    // it.
    if (offset >= size) {
      return std::size_t{0};
    }
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
    std::memcpy(dst, bytes + offset, count);
    return count;
  };
  WavLayout layout;
  if (std::string problem = readLayout(memory, size, &layout); !problem.empty()) {
    return AudioData::failure(std::move(problem));
  }
  const auto frames = static_cast<std::size_t>(layout.frames());
  std::vector<float> samples(frames * static_cast<std::size_t>(layout.channels));
  // The layout limited the data to the bytes present, so these frames lie inside the input.
  decodeSamples(bytes + layout.dataOffset, layout, frames, samples.data());
  return AudioData::fromVector(std::move(samples), layout.channels, static_cast<int>(layout.rate));
}

std::unique_ptr<PcmStream> openWavStream(const std::string& path, std::string* error) {
  // Collects the reason from either step, opening or parsing; a stream is made only if it is still
  // empty.
  std::string why;
  AudioFile file = AudioFile::open(path, &why);
  WavLayout layout;
  if (file.isOpen()) {
    why = readLayout(fileReader(file), file.size(), &layout);
  }
  if (!why.empty()) {
    if (error != nullptr) {
      *error = std::move(why);
    }
    return nullptr;
  }
  return std::make_unique<WavStream>(std::move(file), layout);
}

AudioData decodeWavFile(const std::string& path, double streamAboveSeconds) {
  std::string why;
  const AudioFile file = AudioFile::open(path, &why);
  if (!file.isOpen()) {
    return AudioData::failure(std::move(why));
  }
  std::uint8_t head[12] = {};
  // A file under 12 bytes gives a smaller count, and detection then tests only the marks that fit.
  const std::size_t headBytes = file.readAt(0, head, sizeof head);
  const std::string_view kind = detectAudioFormat(head, headBytes);
  if (kind.empty()) {
    return AudioData::failure("unrecognised audio format");
  }
  if (kind != "WAV") {
    return AudioData::failure(std::string(kind) + " data cannot be decoded without a sound device");
  }
  WavLayout layout;
  if (std::string problem = readLayout(fileReader(file), file.size(), &layout); !problem.empty()) {
    return AudioData::failure(std::move(problem));
  }
  const std::uint64_t frames = layout.frames();
  const double seconds = static_cast<double>(frames) / layout.rate;
  const std::uint64_t decodedBytes =
      frames * static_cast<std::uint64_t>(layout.channels) * sizeof(float);
  // Size matters as well as length: stereo floats take 8 bytes a frame, so 64 MiB is 8388608
  // frames. At 192000 Hz that is about 43.7 seconds, and a longer file is streamed even below a
  // 60-second limit.
  if (seconds > streamAboveSeconds || decodedBytes > kMaxWholeDecodeBytes ||
      frames > std::numeric_limits<std::size_t>::max() / 64) {
    // The opener owns a copy of the path and opens and parses the file on each call, so streams
    // have separate positions and can fail later if the file is gone.
    return AudioData::streamed([path](std::string* error) { return openWavStream(path, error); },
                               static_cast<std::size_t>(frames), layout.channels,
                               static_cast<int>(layout.rate));
  }
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(frames) * layout.frameBytes());
  // A short read fails the whole decode, so no clip is returned with a zeroed tail.
  if (file.readAt(layout.dataOffset, pcm.data(), pcm.size()) != pcm.size()) {
    return AudioData::failure("cannot read " + path);
  }
  std::vector<float> samples(static_cast<std::size_t>(frames) *
                             static_cast<std::size_t>(layout.channels));
  decodeSamples(pcm.data(), layout, static_cast<std::size_t>(frames), samples.data());
  return AudioData::fromVector(std::move(samples), layout.channels, static_cast<int>(layout.rate));
}

}  // namespace engine
