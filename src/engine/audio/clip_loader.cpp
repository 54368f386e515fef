/*
 * Loads audio clips without blocking the caller. load() returns a clip at once and queues a job;
 * run(), on a single worker thread, checks the path, decodes the file and finishes the clip. The
 * queue and the busy_ and stopping_ flags are shared under mutex_, which is released while a file
 * is decoded. wake_ tells the worker about new work or shutdown, and idle_ makes waitIdle() look
 * at the queue again.
 */
#include "engine/audio/clip_loader.h"

#include <exception>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

std::string checkAudioFilePath(const std::string& path) {
  if (path.empty()) {
    return "empty file path";
  }
  if (path.find('\0') != std::string::npos) {
    return "file path contains a NUL character";
  }
  const fs::path p(path);
  if (!p.is_absolute()) {
    return "\"" + path + "\" is not an absolute path";
  }
  std::error_code ec;
  const fs::file_status status = fs::status(p, ec);
  if (ec == std::errc::too_many_symbolic_link_levels) {
    return path + " is a symbolic link loop";
  }
  // A missing file, or a plain file used as a folder within the path, falls through to the
  // exists() check and its plainer message.
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
    return "cannot read " + path + ": " + ec.message();
  }
  if (!fs::exists(status)) {
    return "no such file: " + path;
  }
  if (fs::is_directory(status)) {
    return path + " is a folder, not a file";
  }
  if (!fs::is_regular_file(status)) {
    return path + " is not a regular file";
  }
  return {};
}

ClipLoader::ClipLoader(Decoder decoder, std::function<void()> threadExit)
    : decoder_(std::move(decoder)), threadExit_(std::move(threadExit)) {}

ClipLoader::~ClipLoader() { shutdown(); }

std::shared_ptr<AudioClip> ClipLoader::load(const std::string& path) {
  auto clip = std::make_shared<AudioClip>(fs::path(path).stem().string());
  std::lock_guard lock(mutex_);
  if (stopping_ || !decoder_) {
    clip->finishLoading(AudioData::failure("audio loading has shut down"));
    return clip;
  }
  queue_.push_back({clip, path});
  // Started under the lock. A joined worker is not started again, because shutdown() sets
  // stopping_ before it joins.
  if (!worker_.joinable()) {
    worker_ = std::thread([this] {
      run();
      if (threadExit_) {
        threadExit_();
      }
    });
  }
  wake_.notify_one();
  return clip;
}

void ClipLoader::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClipLoader::shutdown() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
  }
  // Joined without holding the lock: the worker must retake mutex_ after its decode before it can
  // see stopping_.
  if (worker_.joinable()) {
    worker_.join();
  }
  for (Job& job : dropped) {
    if (auto clip = job.clip.lock()) {
      clip->finishLoading(AudioData::failure("audio loading has shut down"));
    }
  }
  idle_.notify_all();
}

void ClipLoader::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    if (job.clip.expired()) {
      idle_.notify_all();
      continue;  // abandoned before it started
    }
    // Stands in for the popped job, so that waitIdle() does not take an empty queue for finished
    // work while the lock is released.
    busy_ = true;
    lock.unlock();
    std::string problem = checkAudioFilePath(job.path);
    AudioData data;
    if (!problem.empty()) {
      data = AudioData::failure(std::move(problem));
    } else {
      // An exception that left the thread function would end the process, so it becomes a failed
      // clip instead.
      try {
        data = decoder_(job.path);
      } catch (const std::exception& e) {
        data = AudioData::failure(std::string("decoder failed: ") + e.what());
      } catch (...) {
        data = AudioData::failure("decoder failed");
      }
    }
    if (auto clip = job.clip.lock()) {
      clip->finishLoading(std::move(data));
    }
    data = {};  // an abandoned result is freed here, off the frame loop
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace engine
