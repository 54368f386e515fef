/*
 * Decodes a clip ahead of its voice into a ring shared by one producer and one consumer without a
 * lock around the samples. The consumer asks for a jump by raising a serial; the producer seeks,
 * then echoes that serial to show that its frame counter belongs to the new position. After that,
 * written_ and consumed_ bound the frames that may be read and the room that may be filled.
 * Restart must come before priming, because filling does nothing until a position was requested.
 * The mutex and condition variable serve only to stop and pace the worker.
 */
#include "engine/audio/stream_buffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
constexpr std::size_t kDefaultCapacityFrames = 65536;
constexpr std::size_t kMaxRingValues = std::size_t{1} << 22;  // 16 MiB of floats at most
constexpr std::size_t kPieceFrames = 4096;                    // decoded per fill()
constexpr auto kIdleWait = std::chrono::milliseconds(3);
}  // namespace

StreamBuffer::StreamBuffer(std::unique_ptr<PcmStream> stream, int channels, std::size_t clipFrames,
                           Feed feed, std::size_t capacityFrames)
    : stream_(std::move(stream)),
      channels_(std::max(1, channels)),
      clipFrames_(clipFrames),
      capacity_(capacityFrames > 0 ? capacityFrames : kDefaultCapacityFrames),
      feed_(feed) {
  // The lower bound of 8192 frames leaves room for two full pieces; for stereo the upper bound is
  // 2097152 frames.
  capacity_ = std::clamp<std::size_t>(capacity_, 2 * kPieceFrames,
                                      kMaxRingValues / static_cast<std::size_t>(channels_));
  ring_.assign(capacity_ * static_cast<std::size_t>(channels_), 0.0f);
}

StreamBuffer::~StreamBuffer() {
  {
    // Set under the mutex so the worker cannot miss the flag between testing it and going to
    // sleep.
    std::lock_guard lock(wakeMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) {
    worker_.join();
  }
}

void StreamBuffer::restart(std::size_t clipFrame) {
  const std::uint64_t frame = std::min(clipFrame, clipFrames_);
  requestFrame_.store(frame, std::memory_order_relaxed);
  consumed_.store(frame, std::memory_order_relaxed);
  // The release increment publishes requestFrame_, stored just before it, to the producer that
  // acquires the new serial.
  serial_ = requestSerial_.fetch_add(1, std::memory_order_release) + 1;
  readable_ = 0;
}

bool StreamBuffer::ensure(std::uint64_t first, std::uint64_t last) {
  consumed_.store(first, std::memory_order_release);
  for (;;) {
    // Until the serials match, written_ may still describe the position before the jump and must
    // not be trusted as readable.
    if (servedSerial_.load(std::memory_order_acquire) == serial_) {
      readable_ = written_.load(std::memory_order_acquire);
      if (last < readable_) {
        return true;
      }
    }
    // An inline buffer loops here, one piece at a time, until last is covered or fill() has
    // nothing to add.
    if (feed_ == Feed::Background || !fill()) {
      return false;
    }
  }
}

void StreamBuffer::prime(std::size_t frames) {
  // Rounds up to whole pieces: 16384 frames take 4 fills, 16385 take 5.
  const std::size_t pieces = (frames + kPieceFrames - 1) / kPieceFrames;
  for (std::size_t i = 0; i < pieces && fill(); ++i) {
  }
  if (feed_ == Feed::Background && !worker_.joinable()) {
    worker_ = std::thread([this] { run(); });
  }
}

bool StreamBuffer::fill() {
  const std::uint64_t serial = requestSerial_.load(std::memory_order_acquire);
  if (serial == 0) {
    return false;  // nothing asked for yet
  }
  if (serial != served_) {
    const auto frame = static_cast<std::size_t>(requestFrame_.load(std::memory_order_relaxed));
    sourceBroken_ = !stream_ || !stream_->seek(frame);
    sourceFrame_ = frame;
    next_ = frame;
    // written_ moves to the new start before the serial is published, so a matching serial never
    // comes with the old count.
    written_.store(next_, std::memory_order_relaxed);
    served_ = serial;
    servedSerial_.store(serial, std::memory_order_release);
  }
  // Pairs with the consumer's release stores: its reads of the older frames are finished before
  // their slots are overwritten.
  const std::uint64_t consumed = consumed_.load(std::memory_order_acquire);
  // A consumer that restarted meanwhile may be ahead of us: its frames come after we serve it.
  const std::uint64_t used = next_ > consumed ? next_ - consumed : 0;
  if (used >= capacity_) {
    return false;
  }
  const auto room = static_cast<std::size_t>(capacity_ - used);
  if (sourceFrame_ >= clipFrames_) {
    if (!looping_.load(std::memory_order_relaxed) || clipFrames_ == 0) {
      return false;  // the clip's end: nothing more until a restart or looping
    }
    sourceBroken_ = !stream_ || !stream_->seek(0);
    sourceFrame_ = 0;
  }
  const auto slot = static_cast<std::size_t>(next_ % capacity_);
  // A piece must be contiguous in the ring and in the clip. With capacity 65536 and next_ at
  // 64000, at most 1536 frames fit before the wrap; the next call starts at slot 0.
  std::size_t count = std::min({room, kPieceFrames, clipFrames_ - sourceFrame_, capacity_ - slot});
  float* out = &ring_[slot * static_cast<std::size_t>(channels_)];
  const std::size_t got = sourceBroken_ ? 0 : std::min(stream_->read(out, count), count);
  if (got == 0) {
    // The data ended before its stated length, or the source failed: silence to the end.
    sourceBroken_ = true;
    std::fill_n(out, count * static_cast<std::size_t>(channels_), 0.0f);
  } else {
    count = got;
    for (std::size_t i = 0; i < count * static_cast<std::size_t>(channels_); ++i) {
      if (!std::isfinite(out[i])) {
        out[i] = 0.0f;
      }
    }
  }
  next_ += count;
  sourceFrame_ += count;
  // Published after the samples are stored and cleaned, so the consumer cannot see a frame number
  // before its data.
  written_.store(next_, std::memory_order_release);
  return true;
}

void StreamBuffer::run() {
  std::unique_lock lock(wakeMutex_);
  while (!stopping_) {
    // Decoding runs unlocked, so the destructor can set stopping_ meanwhile; the flag is noticed
    // after the current burst.
    lock.unlock();
    bool progress = false;
    // Fill in a burst, then sleep a little: the consumer never signals (it may be real-time).
    for (int i = 0; i < 16 && fill(); ++i) {
      progress = true;
    }
    lock.lock();
    if (!progress) {
      wake_.wait_for(lock, kIdleWait, [this] { return stopping_; });
    }
  }
}

}  // namespace engine
