#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/render/post_process_profile.h"

namespace engine {

// Holds the profile the camera's PostProcessLayer draws with; disabling it turns the stack off.
class PostProcessVolume : public Component {
 public:
  std::shared_ptr<PostProcessProfile> profile;  // shared with whoever tunes it
};

}  // namespace engine
