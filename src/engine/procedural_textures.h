#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/texture.h"

namespace engine {

class Random;

// Small image generators for materials; sizes in pixels, colours 0..1.

// A size × size checkerboard of cells × cells squares, a in the bottom-left cell.
std::shared_ptr<Texture> makeCheckerTexture(int size, int cells, const glm::vec4& a,
                                            const glm::vec4& b);
// A panel: fill inside, edge colour in a border of edgeWidth (fraction 0..0.5 of the size) that
// fades smoothly into the fill. Tiles seamlessly (the border is on all four sides).
std::shared_ptr<Texture> makePanelTexture(int size, const glm::vec4& fill, const glm::vec4& edge,
                                          float edgeWidth);
// A disc: inner at the centre to outer at the rim and beyond; falloff > 1 keeps the centre
// brighter for longer. Clamped, not repeated.
std::shared_ptr<Texture> makeRadialTexture(int size, const glm::vec4& inner, const glm::vec4& outer,
                                           float falloff);
// Value noise between a and b, drawn from random (use the cosmetic source).
std::shared_ptr<Texture> makeNoiseTexture(int size, Random& random, const glm::vec4& a,
                                          const glm::vec4& b);
// Vertical gradient: bottom row a, top row b. Clamped.
std::shared_ptr<Texture> makeGradientTexture(int height, const glm::vec4& a, const glm::vec4& b);

}  // namespace engine
