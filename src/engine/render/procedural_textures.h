#pragma once

// Textures are part of the engine core now (the engine owns its registry).
#include "engine/procedural_textures.h"
