#include "engine/render/render_settings.h"

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

const RenderSettings* RenderSettings::find(Engine& engine) {
  // findObjectOfType searches the active scene and then the kept objects.
  return engine.activeScene().findObjectOfType<RenderSettings>();
}

}  // namespace engine
