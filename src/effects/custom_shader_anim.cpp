#include "effects/custom_shader_anim.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene.h"

void CustomShaderAnim::update() {
  if (!material) {
    return;
  }
  const double elapsed = scene().time().time;
  // A zero or broken duration means "already built" rather than a NaN height.
  double factor = duration > 0.0f && std::isfinite(duration) ? elapsed / duration : 1.0;
  factor = std::clamp(factor, 0.0, 1.0);
  material->setFloat("_ConstructY", minY + (maxY - minY) * static_cast<float>(factor));
}
