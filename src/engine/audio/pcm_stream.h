#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Files longer than this are streamed instead of decoded whole (a backend may be told otherwise).
constexpr double kStreamTracksAboveSeconds = 60.0;
// Whatever its length, a file whose decoded samples would take more than this is streamed.
constexpr std::size_t kMaxWholeDecodeBytes = std::size_t{64} << 20;

// Decoded audio read piece by piece from a source that stays open (a long file): interleaved
// float frames in order, and jumps. One stream feeds one voice; it is read off the audio thread.
class PcmStream {
 public:
  virtual ~PcmStream() = default;
  virtual int channels() const = 0;
  // Reads up to frames frames (frames * channels() values) into out; fewer at the end of the
  // data, 0 at the end or after an error.
  virtual std::size_t read(float* out, std::size_t frames) = 0;
  // Moves to a frame from the start; false when the source cannot go there.
  virtual bool seek(std::size_t frame) = 0;
};

// Opens a new stream over a streamed clip's source, or returns nullptr with *error set.
using PcmStreamOpener = std::function<std::unique_ptr<PcmStream>(std::string* error)>;

}  // namespace engine
