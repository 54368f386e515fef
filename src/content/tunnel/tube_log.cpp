/*
 * Watches a running tunnel through one DumpRecorder that the generator, the chain's pipes and the
 * scene's random observer all report to. Each lateUpdate drains the recorded set-ups, turns them
 * into JSON lines and hands them to the sink. The recorder is reached by raw pointers, so
 * onDestroy unhooks them before freeing it. Without a chain or generator no recorder is made, and
 * the later calls do nothing.
 */
#include "content/tunnel/tube_log.h"

#include <cstdio>
#include <limits>

#include "content/tunnel/tunnel_dump_writer.h"
#include "engine/engine.h"
#include "engine/io/json_writer.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

namespace content {

TubeLog::TubeLog() { setUpdateOrder(std::numeric_limits<int>::min()); }

void TubeLog::start() {
  if (chain == nullptr || generator == nullptr) {
    scene().log().warning("tube log: no tunnel to watch");
    return;
  }
  recorder_ = std::make_unique<DumpRecorder>(*generator);
  generator->recorder = recorder_.get();
  // A pipe's position in the chain becomes its number in pools_, which writeSetup receives for
  // each line.
  for (size_t i = 0; i < chain->pipes.size(); ++i) {
    pools_[chain->pipes[i]] = static_cast<int>(i);
    chain->pipes[i]->recorder = recorder_.get();
  }
  DumpRecorder* recorder = recorder_.get();
  scene().random().setObserver([recorder](engine::Random::DrawKind kind, double lo, double hi,
                                          double value) { recorder->draw(kind, lo, hi, value); });
}

void TubeLog::lateUpdate() { flush(); }

void TubeLog::flush() {
  if (!recorder_) {
    return;
  }
  for (const Setup& s : recorder_->setups) {
    std::string line;
    {
      engine::io::JsonWriter w(line);
      writeSetup(w, pools_, s, false, false);
    }
    // Text before the first brace is cut off, and a line with no brace is not sent.
    const size_t start = line.find('{');
    if (sink && start != std::string::npos) {
      sink(line.substr(start));
    }
  }
  recorder_->setups.clear();
}

void TubeLog::onDestroy() {
  if (!recorder_) {
    return;
  }
  // Set-ups recorded since the last lateUpdate would be lost with the recorder, so they go out
  // first.
  flush();
  scene().random().setObserver(nullptr);
  if (generator != nullptr) {
    generator->recorder = nullptr;
  }
  if (chain != nullptr) {
    for (Pipe* p : chain->pipes) {
      p->recorder = nullptr;
    }
  }
  recorder_.reset();
}

std::function<void(const std::string&)> TubeLog::fileSink(const std::string& path,
                                                          engine::Log& log) {
  // A shared_ptr runs its deleter even for a null pointer, hence the test before fclose.
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "w"), [](std::FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  if (!file) {
    log.warning("tube log: " + engine::io::toValidUtf8(path) + " cannot be written");
    return {};
  }
  // The sink's copies share the handle, and the file closes when the last copy goes.
  return [file](const std::string& line) {
    std::fputs(line.c_str(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  };
}

}  // namespace content
