#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/pcm_stream.h"

namespace engine {

// The decoded frames just ahead of a streamed voice, in a ring between one producer (which
// decodes from the stream) and one consumer (the voice's renderer, possibly on the audio thread,
// which never blocks or allocates here). Frames are numbered without wrapping: after a jump to
// clip frame f the next frames are f, f + 1, ...; when looping, the frame after the clip's last
// is frame 0 of the next lap, numbered clipFrames higher. The buffer always ends the clip at
// clipFrames: a source that runs out early is padded with silence, one that runs on is cut, so
// the clip's length and position stay what its header said. Broken samples become 0.
class StreamBuffer {
 public:
  enum class Feed {
    Inline,      // the consumer decodes when it needs frames (a mixer on the frame loop)
    Background,  // a thread of this buffer keeps the ring full (a real-time audio thread)
  };

  // capacityFrames 0 picks about a second and a half at 44.1 kHz.
  StreamBuffer(std::unique_ptr<PcmStream> stream, int channels, std::size_t clipFrames, Feed feed,
               std::size_t capacityFrames = 0);
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  // Stops the feeding thread.
  ~StreamBuffer();

  // Consumer: continue from clip frame (a start or a seek); what was buffered is dropped. Until
  // the producer has caught up the frames read as not ready.
  void restart(std::size_t clipFrame);
  // Consumer: makes sure frames up to last are readable and says whether they are; frames
  // before first are no longer needed. An inline buffer decodes here; a background one never
  // waits.
  bool ensure(std::uint64_t first, std::uint64_t last);
  // Consumer: frames before first are no longer needed (the decoder may overwrite them).
  void release(std::uint64_t first) { consumed_.store(first, std::memory_order_release); }
  // Consumer: the frames below this one are readable (as last seen by ensure()).
  std::uint64_t readable() const { return readable_; }
  // Consumer: a sample of a frame that ensure() reported ready.
  float sample(std::uint64_t frame, int channel) const {
    return ring_[(frame % capacity_) * static_cast<std::size_t>(channels_) +
                 static_cast<std::size_t>(channel)];
  }
  // Consumer: whether the producer continues at frame 0 after the clip's end.
  void setLooping(bool loop) { looping_.store(loop, std::memory_order_relaxed); }

  // Decodes about frames frames now, on the calling thread, and then starts the background
  // feeding; call once, after the first restart() and before the consumer runs, so a track is
  // heard from its first mix.
  void prime(std::size_t frames);

  // Producer: decodes one piece if there is room; false when there was nothing to do. The
  // background thread calls it; an inline buffer's ensure() does.
  bool fill();

  std::size_t capacity() const { return capacity_; }

 private:
  void run();

  std::unique_ptr<PcmStream> stream_;
  const int channels_;
  const std::size_t clipFrames_;
  std::size_t capacity_;
  Feed feed_;
  std::vector<float> ring_;

  // Consumer to producer.
  std::atomic<std::uint64_t> requestSerial_{0};
  std::atomic<std::uint64_t> requestFrame_{0};
  std::atomic<std::uint64_t> consumed_{0};  // frames before this one may be overwritten
  std::atomic<bool> looping_{false};
  // Producer to consumer.
  std::atomic<std::uint64_t> servedSerial_{0};
  std::atomic<std::uint64_t> written_{0};  // frames before this one are readable
  // Consumer's own.
  std::uint64_t serial_ = 0;
  std::uint64_t readable_ = 0;  // last known written_ of the current serial
  // Producer's own.
  std::uint64_t served_ = 0;
  std::uint64_t next_ = 0;       // next frame to write
  std::size_t sourceFrame_ = 0;  // where the stream reads next, in clip frames
  bool sourceBroken_ = false;    // after a failed seek: silence to the end

  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
