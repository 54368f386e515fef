#include "engine/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::write(LogLevel level, const std::string& line) {
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(mutex_);
    const std::string text = std::string("[") + logLevelName(level) + "] " + line;
    if (echo_) {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
    if (!filePath_.empty()) {
      std::ofstream out(filePath_, std::ios::app);
      if (out) {
        out << text << '\n';
      }
    }
    for (auto& [id, sink] : sinks_) {
      sinks.push_back(sink);
    }
  }
  // Sinks run outside the lock so a sink may log again without deadlock.
  for (auto& sink : sinks) {
    sink(level, line);
  }
}

void Log::openFile(const std::string& path) {
  std::ofstream probe(path, std::ios::app);
  if (!probe) {
    write(LogLevel::Warning, "cannot open log file " + path + "; logging to stderr only");
    return;
  }
  std::lock_guard lock(mutex_);
  filePath_ = path;
}

void Log::setEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(mutex_);
  const int id = nextSinkId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
