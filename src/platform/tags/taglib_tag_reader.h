#pragma once

#include <string>

#include "engine/audio/tag_reader.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

// Tags through TagLib: title and album from the file's main tag, album artists from its
// "ALBUMARTIST" property (one entry per value). Files that are missing, not regular, not audio
// or corrupt (no readable audio stream), and fields that are not valid UTF-8, give empty
// results and a log line; a file that was read but is not audio, or has no stream, is marked
// noAudio.
class TagLibTagReader : public engine::TagReader {
 public:
  // The log must outlive the reader.
  explicit TagLibTagReader(engine::Log& log) : log_(log) {}
  engine::TagInfo read(const std::string& path) override;

 private:
  // The field as UTF-8, or empty (and logged) when it is not valid UTF-8.
  std::string clean(std::string text, const std::string& path, const char* field);

  engine::Log& log_;
};

// Registers a TagLibTagReader, logging to the engine's log, as the engine's TagReader.
void installTagLibReader(engine::Engine& engine);

}  // namespace platform
