#pragma once

#include <string>

#include "engine/system_services.h"

namespace app {

// Config, data and music folders from XDG (or all under dataDirOverride); created if missing.
engine::Paths resolvePaths(const std::string& dataDirOverride);

}  // namespace app
