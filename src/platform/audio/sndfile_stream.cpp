/*
 * Feeds an opened audio file to libsndfile and hands its samples on as interleaved floats. open()
 * moves the file into a heap-allocated Source, passes that address to libsndfile as user data and
 * checks the header before it returns the stream. read() and seek() then go through the handle,
 * whose callbacks move the Source's own byte position. The Source must stay at its address and
 * outlive the handle.
 */
#include "platform/audio/sndfile_stream.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace platform {

// libsndfile reads through these callbacks, so it sees only the file we opened safely.
struct SndfileStream::Source {
  engine::AudioFile file;
  sf_count_t position = 0;

  static sf_count_t length(void* self) {
    return static_cast<sf_count_t>(static_cast<Source*>(self)->file.size());
  }
  static sf_count_t seek(sf_count_t offset, int whence, void* self) {
    auto* s = static_cast<Source*>(self);
    const sf_count_t size = length(self);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
      target = s->position + offset;
    } else if (whence == SEEK_END) {
      target = size + offset;
    }
    // A target outside the file lands on the nearer end instead of failing: in a 1000-byte file,
    // SEEK_END with offset -1200 gives -200, which becomes 0. read() relies on this, since it
    // casts position to an unsigned offset.
    s->position = std::clamp<sf_count_t>(target, 0, size);
    return s->position;
  }
  static sf_count_t read(void* buffer, sf_count_t count, void* self) {
    auto* s = static_cast<Source*>(self);
    if (count <= 0) {
      return 0;
    }
    const std::size_t got = s->file.readAt(static_cast<std::uint64_t>(s->position), buffer,
                                           static_cast<std::size_t>(count));
    s->position += static_cast<sf_count_t>(got);
    return static_cast<sf_count_t>(got);
  }
  static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t tell(void* self) { return static_cast<Source*>(self)->position; }
};

std::unique_ptr<SndfileStream> SndfileStream::open(engine::AudioFile file, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<SndfileStream> {
    if (error != nullptr) {
      *error = std::move(why);
    }
    return nullptr;
  };
  std::unique_ptr<SndfileStream> stream(new SndfileStream());
  stream->source_ = std::make_unique<Source>();
  stream->source_->file = std::move(file);
  SF_VIRTUAL_IO io{&Source::length, &Source::seek, &Source::read, &Source::write, &Source::tell};
  SF_INFO info{};
  SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, stream->source_.get());
  if (handle == nullptr) {
    return fail(sf_strerror(nullptr));
  }
  // Stored before the header is checked, so that a stream rejected below still closes the handle
  // in its destructor.
  stream->handle_ = handle;
  // The upper bound leaves a factor of 64 free in size_t: frames times 8 channels times 4 bytes,
  // for example, cannot wrap around.
  if (info.channels < 1 || info.samplerate < 1 || info.frames <= 0 ||
      static_cast<std::uint64_t>(info.frames) > std::numeric_limits<std::size_t>::max() / 64) {
    return fail("the file announces no usable audio");
  }
  stream->channels_ = info.channels;
  stream->frequency_ = info.samplerate;
  stream->frames_ = static_cast<std::size_t>(info.frames);
  // Integer data comes scaled to [-1, 1]; float data as stored (its broken samples are
  // zeroed by the stream's buffer).
  sf_command(handle, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  return stream;
}

std::unique_ptr<SndfileStream> SndfileStream::open(const std::string& path, std::string* error) {
  engine::AudioFile file = engine::AudioFile::open(path, error);
  if (!file.isOpen()) {
    return nullptr;
  }
  return open(std::move(file), error);
}

// The body runs before the members are destroyed, so source_ is still alive while sf_close may
// call back into it.
SndfileStream::~SndfileStream() {
  if (handle_ != nullptr) {
    sf_close(static_cast<SNDFILE*>(handle_));
  }
}

std::size_t SndfileStream::read(float* out, std::size_t frames) {
  if (handle_ == nullptr || frames == 0) {
    return 0;
  }
  const sf_count_t got =
      sf_readf_float(static_cast<SNDFILE*>(handle_), out, static_cast<sf_count_t>(frames));
  // A negative count would turn into a huge size_t, so it is reported as 0 frames.
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SndfileStream::seek(std::size_t frame) {
  if (handle_ == nullptr) {
    return false;
  }
  return sf_seek(static_cast<SNDFILE*>(handle_), static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
}

}  // namespace platform
