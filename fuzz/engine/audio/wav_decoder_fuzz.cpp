// Any bytes given to the WAV decoder either decode or fail with a reason; decoded audio has a
// sane shape, no more samples than the bytes could hold, and only finite samples. The same bytes
// as a file are also read as a streamed clip, piece by piece and after a jump, with the same
// guarantees.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/wav_decoder.h"

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

void checkShape(const engine::AudioData& data, size_t size) {
  if (!data.error.empty()) {
    return;
  }
  check(data.channels >= 1 && data.channels <= 32);
  check(data.frequency >= 1 && data.frequency <= 768000);
  check(data.frames > 0);
  // At least one byte per sample in the file.
  check(data.frames * static_cast<size_t>(data.channels) <= size);
}

void checkStream(engine::PcmStream& stream, const engine::AudioData& data) {
  std::vector<float> piece(256 * static_cast<size_t>(data.channels));
  size_t total = 0;
  for (int round = 0; round < 2; ++round) {
    size_t got = 0;
    while ((got = stream.read(piece.data(), 256)) > 0) {
      check(got <= 256);
      for (size_t i = 0; i < got * static_cast<size_t>(data.channels); ++i) {
        check(std::isfinite(piece[i]));
      }
      total += got;
      check(total <= 2 * data.frames);
    }
    check(stream.seek(data.frames / 2));
  }
  check(!stream.seek(data.frames + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::AudioData whole = engine::decodeWav(data, size);
  checkShape(whole, size);
  if (whole.error.empty()) {
    const float* samples = whole.samples.get();
    for (size_t i = 0; i < whole.frames * static_cast<size_t>(whole.channels); ++i) {
      check(std::isfinite(samples[i]));
    }
  }

  // The file reader, told to stream everything.
  const int fd = memfd_create("wav", MFD_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  if (size == 0 || write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const engine::AudioData streamed = engine::decodeWavFile(path, 0.0);
    checkShape(streamed, size);
    check(streamed.error.empty() == whole.error.empty());
    if (streamed.error.empty()) {
      check(streamed.stream && !streamed.samples);
      check(streamed.frames == whole.frames && streamed.channels == whole.channels);
      std::string error;
      auto stream = streamed.stream(&error);
      check(stream != nullptr);
      checkStream(*stream, streamed);
    }
  }
  close(fd);
  return 0;
}
