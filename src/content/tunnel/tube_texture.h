#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace content {

// Pixels of the tube's panel texture, RGBA8, rows from v = 0 up, size x size. Every quad of the
// tube carries the whole texture: a dark panel with a faint inner frame and bright neon edges,
// so the joints between quads read as glowing seams. Colours are linear RGB in 0..1.
std::vector<uint8_t> tubePanelPixels(int size, const glm::vec3& panel, const glm::vec3& edge);
// The glow mask of the same panel: the seams' brightness (0..1) in every channel, black
// panels, for the glow texture that keeps the seams lit in the dark.
std::vector<uint8_t> tubeGlowPixels(int size);

}  // namespace content
