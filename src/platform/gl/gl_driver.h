#pragma once

#include <string_view>

namespace platform {

// True for the GL_RENDERER names of drivers that draw on the CPU (Mesa's llvmpipe and softpipe,
// SwiftShader, the fallback renderers of other systems): there a pass costs a round trip
// through every raster thread, while reading back a small image is cheap.
bool isSoftwareRenderer(std::string_view renderer);

}  // namespace platform
