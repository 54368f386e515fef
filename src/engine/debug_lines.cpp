#include "engine/debug_lines.h"

#include <memory>
#include <utility>

#include "engine/engine.h"

namespace engine {
namespace {
// At most this many lines a frame: a runaway caller must not eat the memory.
constexpr size_t kMaxLines = 4096;
constexpr size_t kMaxReadouts = 32;
}  // namespace

DebugLines& DebugLines::of(Engine& engine) {
  if (auto* lines = engine.services().get<DebugLines>()) {
    return *lines;
  }
  engine.services().set<DebugLines>(std::make_unique<DebugLines>(engine));
  return *engine.services().get<DebugLines>();
}

void DebugLines::drawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
  const long frame = engine_->time().frameCount;
  if (!lines_.empty() && lines_.back().frame != frame) {
    lines_.clear();
  }
  if (lines_.size() < kMaxLines) {
    lines_.push_back({from, to, color, frame});
  }
}

std::vector<DebugLines::Line> DebugLines::current() const {
  // The window draws after the frame: this frame's lines, or the last frame's while a frame
  // drew none (the spectrum comes only when new samples were analysed).
  if (lines_.empty() || lines_.back().frame < engine_->time().frameCount - 1) {
    return {};
  }
  return lines_;
}

}  // namespace engine

namespace engine {

void DebugLines::setReadout(const std::string& name, std::string text) {
  const long frame = engine_->time().frameCount;
  auto it = readouts_.find(name);
  if (it != readouts_.end()) {
    it->second = {std::move(text), frame};
    return;
  }
  // Old names go before a new one is refused.
  std::erase_if(readouts_, [frame](const auto& r) { return r.second.frame < frame - 1; });
  if (readouts_.size() < kMaxReadouts) {
    readouts_.emplace(name, Readout{std::move(text), frame});
  }
}

std::map<std::string, std::string> DebugLines::readouts() const {
  std::map<std::string, std::string> out;
  const long now = engine_->time().frameCount;
  for (const auto& [name, r] : readouts_) {
    if (r.frame >= now - 1) {
      out.emplace(name, r.text);
    }
  }
  return out;
}

}  // namespace engine
