#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/tunnel/tunnel_dump_recorder.h"
#include "engine/component.h"

class Generator;
class PipeSystem;

namespace engine {
class Log;
}

namespace content {

// Tells every segment set-up of a played run as it happens, one JSON object a line in the
// tunnel dump's form (the segment's random draws, shape, twist and items; not what the vehicle
// took of its last use), so two runs can be compared segment by segment. Only watches: it
// draws no random number and changes nothing.
class TubeLog : public engine::Component {
 public:
  PipeSystem* chain = nullptr;
  Generator* generator = nullptr;
  // Takes each line (no newline).
  std::function<void(const std::string&)> sink;

  TubeLog();  // starts before the run builds its first chain
  void start() override;
  // The frame's set-ups go out at its end.
  void lateUpdate() override;
  void onDestroy() override;

  // A sink that appends the lines to a file, flushed line by line; a file that cannot be opened
  // is logged and the lines are dropped.
  static std::function<void(const std::string&)> fileSink(const std::string& path,
                                                          engine::Log& log);

 private:
  void flush();
  std::unique_ptr<DumpRecorder> recorder_;
  PoolIndex pools_;
};

}  // namespace content
