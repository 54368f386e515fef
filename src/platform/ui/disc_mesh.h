#pragma once

#include <imgui.h>

#include <array>
#include <vector>

namespace platform {

// The triangles that fill a convex polygon of n corners (0..n-1 in order round it): one large
// triangle across the middle, then each side's cap split in half again and again. A fan from
// the centre has n thin triangles meeting in one point, and a software rasterizer shades the
// blocks along every one of their edges twice; these edges add up to less than half the length.
std::vector<std::array<int, 3>> discTriangles(int corners);

// A filled, anti-aliased circle (a one-pixel soft edge, as ImGui's own) drawn from the
// triangles above.
void addDisc(ImDrawList& list, ImVec2 centre, float radius, ImU32 color, int corners);

}  // namespace platform
