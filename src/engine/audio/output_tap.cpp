/*
 * Keeps the newest interleaved frames in a ring and copies one channel of them out on request.
 * Writers advance head_ and wrap at capacity_, filled_ limits how far back a read may go, and
 * written_ counts the frames pushed, including those already overwritten. One mutex covers all of
 * these, so a read sees samples and count from the same moment.
 */
#include "engine/audio/output_tap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Both sizes are at least 1, since head_ is taken modulo capacity_ and read() relies on a
// non-empty ring.
OutputTap::OutputTap(int channels, int capacityFrames)
    : channels_(std::max(1, channels)),
      capacity_(std::max(1, capacityFrames)),
      ring_(static_cast<size_t>(capacity_) * static_cast<size_t>(channels_), 0.0f) {}

void OutputTap::push(const float* interleaved, int frames) {
  if (frames <= 0 || interleaved == nullptr) {
    return;
  }
  std::lock_guard lock(mutex_);
  // Counted before trimming: 20000 frames pushed into a ring of 16384 add 20000 here, though the
  // first 3616 are skipped.
  written_ += static_cast<std::uint64_t>(frames);
  // Only the newest capacity_ frames can ever be read back.
  if (frames > capacity_) {
    interleaved += static_cast<size_t>(frames - capacity_) * static_cast<size_t>(channels_);
    frames = capacity_;
  }
  int done = 0;
  // Copies in runs that stop at the ring's end. With capacity 8, head_ 6 and 5 frames, 2 go to
  // slots 6 and 7, then 3 to slots 0 to 2, leaving head_ at 3.
  while (done < frames) {
    const int run = std::min(frames - done, capacity_ - head_);
    std::memcpy(&ring_[static_cast<size_t>(head_) * static_cast<size_t>(channels_)],
                interleaved + static_cast<size_t>(done) * static_cast<size_t>(channels_),
                sizeof(float) * static_cast<size_t>(run) * static_cast<size_t>(channels_));
    // Readers (the loudness follower) never see a non-finite sample, whoever wrote it.
    float* written = &ring_[static_cast<size_t>(head_) * static_cast<size_t>(channels_)];
    for (size_t i = 0; i < static_cast<size_t>(run) * static_cast<size_t>(channels_); ++i) {
      if (!std::isfinite(written[i])) {
        written[i] = 0.0f;
      }
    }
    head_ = (head_ + run) % capacity_;
    done += run;
  }
  filled_ = std::min(capacity_, filled_ + frames);
}

void OutputTap::pushSilence(int frames) {
  if (frames <= 0) {
    return;
  }
  std::lock_guard lock(mutex_);
  written_ += static_cast<std::uint64_t>(frames);
  frames = std::min(frames, capacity_);
  for (int i = 0; i < frames; ++i) {
    std::fill_n(&ring_[static_cast<size_t>(head_) * static_cast<size_t>(channels_)], channels_,
                0.0f);
    head_ = (head_ + 1) % capacity_;
  }
  filled_ = std::min(capacity_, filled_ + frames);
}

std::uint64_t OutputTap::framesWritten() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::uint64_t OutputTap::read(float* buffer, int n, int channel) const {
  if (buffer == nullptr || n <= 0) {
    // framesWritten() takes the mutex itself, so these early returns must come before the lock
    // below.
    return framesWritten();
  }
  std::fill_n(buffer, n, 0.0f);
  if (channel < 0 || channel >= channels_) {
    return framesWritten();
  }
  std::lock_guard lock(mutex_);
  const int available = std::min(n, filled_);
  // buffer[n - 1] is the newest frame, at head_ - 1; the ring wraps at most once in between.
  const int first = (head_ - available + capacity_) % capacity_;
  // With capacity 8, head_ 3 and 5 frames available, first is 6: two frames are read before the
  // wrap and three from slot 0.
  const int beforeWrap = std::min(available, capacity_ - first);
  const auto stride = static_cast<size_t>(channels_);
  const float* from = &ring_[static_cast<size_t>(first) * stride + static_cast<size_t>(channel)];
  // Right-aligned, so when fewer than n frames exist the zeros come first.
  float* to = buffer + (n - available);
  for (int i = 0; i < beforeWrap; ++i) {
    to[i] = from[static_cast<size_t>(i) * stride];
  }
  from = &ring_[static_cast<size_t>(channel)];
  for (int i = beforeWrap; i < available; ++i) {
    to[i] = from[static_cast<size_t>(i - beforeWrap) * stride];
  }
  return written_;
}

// written_ is kept, so a reader comparing counts between reads does not see it go backwards.
void OutputTap::clear() {
  std::lock_guard lock(mutex_);
  std::fill(ring_.begin(), ring_.end(), 0.0f);
  head_ = 0;
  filled_ = 0;
}

}  // namespace engine
