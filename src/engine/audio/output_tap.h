#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// The latest output frames of one voice or of the mix, kept in a ring so the frame loop can
// read the most recent N samples of a channel. One writer (the mixer, possibly on the audio
// thread) and readers on the frame loop; the lock is held only while copying.
class OutputTap {
 public:
  static constexpr int kDefaultCapacity = 16384;  // frames kept

  explicit OutputTap(int channels = 2, int capacityFrames = kDefaultCapacity);

  int channels() const { return channels_; }
  int capacity() const { return capacity_; }

  // Appends frames interleaved frames (frames * channels() values).
  void push(const float* interleaved, int frames);
  // Appends frames of silence.
  void pushSilence(int frames);
  // Fills buffer with the latest n samples of channel, oldest first; positions older than what
  // was written (or beyond the capacity), and every sample of a channel outside the tap, are 0.
  // Returns framesWritten() as it was for this read, so a reader can tell which samples are new.
  std::uint64_t read(float* buffer, int n, int channel) const;
  // Frames pushed since the tap was made (silence included; clear() does not reset it).
  std::uint64_t framesWritten() const;
  // Forgets everything written.
  void clear();

 private:
  int channels_;
  int capacity_;
  mutable std::mutex mutex_;
  std::vector<float> ring_;    // capacity_ * channels_ values
  int head_ = 0;               // next frame to write
  int filled_ = 0;             // frames written, at most capacity_
  std::uint64_t written_ = 0;  // frames pushed in all
};

}  // namespace engine
