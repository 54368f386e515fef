#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace content {

// What the glowing lines draw on each quad of the tube, besides the seams around it.
enum class TubePattern : uint8_t {
  Panels,    // a faint inner frame
  Grid,      // a cross that splits the quad into four smaller panels
  Diamonds,  // a diamond touching the middle of each edge
  Stripes,   // bright seams along the tube only, the rings between them dim
  Dots,      // thin seams with a glowing stud at every corner and in the middle
};

// The pattern a level file names ("panels", "grid", "diamonds", "stripes", "dots"); nothing for
// another name.
std::optional<TubePattern> tubePatternFromName(const std::string& name);
const char* tubePatternName(TubePattern pattern);
// Every name tubePatternFromName accepts, for messages.
const char* tubePatternNames();

// Pixels of the tube's panel texture, RGBA8, rows from v = 0 up, size x size. Every quad of the
// tube carries the whole texture: a dark panel with the pattern's lines and bright neon edges,
// so the joints between quads read as glowing seams. Colours are linear RGB in 0..1.
std::vector<uint8_t> tubePanelPixels(int size, const glm::vec3& panel, const glm::vec3& edge,
                                     TubePattern pattern = TubePattern::Panels);
// The glow mask of the same panel: the lines' brightness (0..1) in every channel, black
// panels, for the glow texture that keeps the seams lit in the dark.
std::vector<uint8_t> tubeGlowPixels(int size, TubePattern pattern = TubePattern::Panels);

}  // namespace content
