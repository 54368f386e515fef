#include "engine/debug_lines.h"

#include <memory>

#include "engine/engine.h"

namespace engine {
namespace {
// At most this many lines a frame: a runaway caller must not eat the memory.
constexpr size_t kMaxLines = 4096;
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
