#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/render/render_targets.h"

namespace engine {

// RenderTargets without a GPU: hands out numbered targets and records every call, for tests of
// image effects and of the effect chain.
class RecordingRenderTargets : public RenderTargets {
 public:
  struct Op {
    enum class Kind { Get, Release, Blit, BlurInOneStep, RenderWithShader } kind;
    RenderTexture source;                  // Blit
    RenderTexture destination;             // Get (the target), Release, Blit, RenderWithShader
    std::string shader;                    // Blit (empty = copy), RenderWithShader
    Material material{""};                 // Blit: a copy of the material as it was at the call
    float spread = 0.0f;                   // BlurInOneStep
    TargetRange range = TargetRange::Hdr;  // Get
  };

  explicit RecordingRenderTargets(int screenWidth = 1280, int screenHeight = 720)
      : screen_{0, screenWidth, screenHeight} {}

  RenderTexture screen() const override { return screen_; }
  RenderTexture getTemporary(int width, int height, int depthBits = 0,
                             TargetRange range = TargetRange::Hdr) override;
  void releaseTemporary(const RenderTexture& target) override;
  void blit(const RenderTexture& source, const RenderTexture& destination,
            const Material* material = nullptr) override;
  void renderWithShader(const Camera& camera, const RenderTexture& destination,
                        const std::string& shader) override;
  // Records the step and takes it when oneStepBlurs is set.
  bool blurInOneStep(const RenderTexture& source, const RenderTexture& destination,
                     float spread) override;
  bool shaderSupported(const std::string& shader) const override {
    return unsupported.count(shader) == 0;
  }

  // Targets handed out and not yet released.
  const std::set<int>& live() const { return live_; }
  std::vector<Op> ops;
  std::set<std::string> unsupported;  // shader names to report as not working
  bool failTargets = false;           // getTemporary hands out invalid targets (id -1)
  bool oneStepBlurs = false;          // blurInOneStep blurs (else it declines, unrecorded)
  int releaseErrors = 0;              // releases of unknown or already released targets

  // The blits, in order.
  std::vector<const Op*> blits() const;

 private:
  RenderTexture screen_;
  std::set<int> live_;
  int nextId_ = 1;
};

}  // namespace engine
