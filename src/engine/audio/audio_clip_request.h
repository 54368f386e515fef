#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioBackend;
class Engine;

// Fetches an audio clip from a location: "file:///" followed by an absolute path (so
// "/music/a.mp3" is "file:////music/a.mp3"), the format detected from the data. Only existing
// regular files are opened; other schemes, relative paths, folders and missing files fail at
// send() with an error text. The decoding runs in the background: poll isDone() once per
// frame. Destroying the request (or release()) abandons it and frees what it holds, also
// while it is still running.
class AudioClipRequest {
 public:
  static constexpr std::string_view kFilePrefix = "file:///";

  // Uses the engine's registered AudioBackend (the request fails when there is none).
  AudioClipRequest(Engine& engine, std::string location);
  AudioClipRequest(AudioBackend* backend, std::string location);
  AudioClipRequest(AudioClipRequest&&) noexcept = default;
  AudioClipRequest& operator=(AudioClipRequest&&) noexcept = default;
  ~AudioClipRequest() = default;

  const std::string& location() const { return location_; }
  // Starts the fetch; a second call does nothing.
  void send();
  // True once the fetch has finished, with a clip or with an error (false before send()).
  bool isDone() const;
  // The fetch failed; error() says why.
  bool hasError() const;
  // Why the fetch failed ("no such file: /x.mp3", the decoder's message, ...); empty otherwise.
  std::string error() const;
  // The fetched clip once done without error; nullptr otherwise.
  std::shared_ptr<AudioClip> clip() const;
  // Abandons the fetch and drops the clip; the request then reads as done with an error.
  void release();

  // The plain path of a location, or an empty string with *error set when it is not
  // "file:///" + an absolute path.
  static std::string pathFromLocation(std::string_view location, std::string* error);

 private:
  AudioBackend* backend_ = nullptr;
  std::string location_;
  std::shared_ptr<AudioClip> clip_;
  std::string error_;
  bool sent_ = false;
};

}  // namespace engine
