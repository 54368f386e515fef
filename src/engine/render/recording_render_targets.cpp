/*
 * Stands in for a renderer by appending an Op to ops for the calls it carries out, in call order,
 * without touching pixels. Beside that log, live_ holds the ids handed out and not yet given back,
 * so a leak shows as a leftover id and a double release as a count in releaseErrors.
 */
#include "engine/render/recording_render_targets.h"

#include <algorithm>

namespace engine {

RenderTexture RecordingRenderTargets::getTemporary(int width, int height, int /*depthBits*/,
                                                   TargetRange range) {
  // Returns before anything is recorded, so a failed request leaves no op and no live id and uses
  // up no number.
  if (failTargets) {
    return {-1, std::max(width, 1), std::max(height, 1)};
  }
  RenderTexture t{nextId_++, std::max(width, 1), std::max(height, 1),
                  range == TargetRange::HalvedPicture ? 0.5f : 1.0f};
  live_.insert(t.id);
  ops.push_back({Op::Kind::Get, {}, t, {}, Material(""), 0.0f, range});
  return t;
}

void RecordingRenderTargets::releaseTemporary(const RenderTexture& target) {
  if (!target.valid()) {
    return;
  }
  // The screen's id 0 passes valid() but is never in live_, so releasing it counts as an error.
  // The op is recorded either way.
  if (live_.erase(target.id) == 0) {
    ++releaseErrors;
  }
  ops.push_back({Op::Kind::Release, {}, target, {}, Material("")});
}

bool RecordingRenderTargets::blurInOneStep(const RenderTexture& source,
                                           const RenderTexture& destination, float spread) {
  if (!oneStepBlurs) {
    return false;
  }
  Op op{Op::Kind::BlurInOneStep, source, destination, {}, Material("")};
  op.spread = spread;
  ops.push_back(op);
  return true;
}

void RecordingRenderTargets::blit(const RenderTexture& source, const RenderTexture& destination,
                                  const Material* material) {
  Op op{Op::Kind::Blit, source, destination, {}, Material("")};
  if (material != nullptr) {
    op.material = *material;
    op.shader = material->shader();
  }
  ops.push_back(std::move(op));
}

void RecordingRenderTargets::renderWithShader(const Camera& /*camera*/,
                                              const RenderTexture& destination,
                                              const std::string& shader) {
  ops.push_back({Op::Kind::RenderWithShader, {}, destination, shader, Material("")});
}

// The pointers lead into ops, so a later recorded call may reallocate it and leave them dangling;
// fetch the list again after more calls.
std::vector<const RecordingRenderTargets::Op*> RecordingRenderTargets::blits() const {
  std::vector<const Op*> out;
  for (const Op& op : ops) {
    if (op.kind == Op::Kind::Blit) {
      out.push_back(&op);
    }
  }
  return out;
}

}  // namespace engine
