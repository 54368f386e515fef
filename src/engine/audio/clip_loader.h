#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/audio/audio_clip.h"

namespace engine {

// Empty when path names an existing regular file by an absolute path; otherwise the reason
// ("no such file", "is a folder", ...), ready for a log line.
std::string checkAudioFilePath(const std::string& path);

// Decodes audio files for a backend on one background thread, started on the first load.
// A job whose clip nobody holds any more is skipped (or its result dropped), so an abandoned
// load releases its memory. The destructor waits for the decode in progress and fails the
// clips still queued.
class ClipLoader {
 public:
  // Turns a checked path into PCM; runs on the loader thread.
  using Decoder = std::function<AudioData(const std::string& path)>;

  // threadExit runs on the loader thread just before it ends (a decoder library's per-thread
  // cleanup).
  explicit ClipLoader(Decoder decoder, std::function<void()> threadExit = {});
  ClipLoader(const ClipLoader&) = delete;
  ClipLoader& operator=(const ClipLoader&) = delete;
  ~ClipLoader();

  // A Loading clip named after the file (without folder and extension).
  std::shared_ptr<AudioClip> load(const std::string& path);
  // Blocks until every queued load has finished (tests, shutdown).
  void waitIdle();
  // Stops the thread as the destructor does; later loads fail at once.
  void shutdown();

 private:
  struct Job {
    std::weak_ptr<AudioClip> clip;
    std::string path;
  };
  void run();

  Decoder decoder_;
  std::function<void()> threadExit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  std::thread worker_;
  bool busy_ = false;
  bool stopping_ = false;
};

}  // namespace engine
