#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/audio_file.h"
#include "engine/audio/pcm_stream.h"

namespace platform {

// A long track read with libsndfile piece by piece (WAV, FLAC, Ogg Vorbis and Opus, MP3), at the
// file's own rate and channel count, as float samples in [-1, 1].
class SndfileStream : public engine::PcmStream {
 public:
  // Reads the file's header; nullptr with *error set when libsndfile cannot read it.
  static std::unique_ptr<SndfileStream> open(engine::AudioFile file, std::string* error);
  // Opens the regular file at path (see engine::AudioFile) and reads its header.
  static std::unique_ptr<SndfileStream> open(const std::string& path, std::string* error);
  ~SndfileStream() override;
  SndfileStream(const SndfileStream&) = delete;
  SndfileStream& operator=(const SndfileStream&) = delete;

  int channels() const override { return channels_; }
  int frequency() const { return frequency_; }
  // Frames the header announces.
  std::size_t frames() const { return frames_; }
  std::size_t read(float* out, std::size_t frames) override;
  bool seek(std::size_t frame) override;

 private:
  struct Source;
  SndfileStream() = default;

  std::unique_ptr<Source> source_;
  void* handle_ = nullptr;  // SNDFILE*
  int channels_ = 0;
  int frequency_ = 0;
  std::size_t frames_ = 0;
};

}  // namespace platform
