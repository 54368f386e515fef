#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// An audio file open for reading, closed when the object goes. Only regular files are opened:
// a FIFO, a device or a folder is refused without blocking, and a symlink loop is reported as
// one. Reads use explicit offsets, so one file serves a decoder that jumps around.
class AudioFile {
 public:
  // An open file, or a closed one with *error set to a reason naming the path.
  static AudioFile open(const std::string& path, std::string* error);

  AudioFile() = default;
  AudioFile(AudioFile&& other) noexcept;
  AudioFile& operator=(AudioFile&& other) noexcept;
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;
  ~AudioFile();

  bool isOpen() const { return fd_ >= 0; }
  // Bytes in the file when it was opened.
  std::uint64_t size() const { return size_; }
  // Reads up to n bytes at offset; returns the bytes read (fewer at the end, 0 on an error).
  std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const;
  // Gives up ownership of the descriptor (for a library that wants to close it); -1 if closed.
  int release();

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace engine
