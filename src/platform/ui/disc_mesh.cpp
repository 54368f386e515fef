/*
 * Builds a circle as a triangulated inner polygon plus a thin ring that fades to transparent. The
 * triangulation works on corner numbers alone, so it depends only on the corner count and is kept
 * between calls, while positions are computed for each disc. The counts reserved in the draw list
 * must match exactly what is written afterwards.
 */
#include "platform/ui/disc_mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Fills the cap between corners a and b (b may pass n: corners wrap round).
void splitCap(int a, int b, int n, std::vector<std::array<int, 3>>& out) {
  // Neighbouring corners share an edge of the polygon, with no cap left to fill.
  if (b - a < 2) return;
  const int m = (a + b) / 2;
  out.push_back({a % n, m % n, b % n});
  splitCap(a, m, n, out);
  splitCap(m, b, n, out);
}

}  // namespace

std::vector<std::array<int, 3>> discTriangles(int corners) {
  std::vector<std::array<int, 3>> out;
  if (corners < 3) return out;
  out.reserve(static_cast<size_t>(corners - 2));
  // With 8 corners, third is 2 and twoThirds is 6: the middle triangle is {0, 2, 6}, and the caps
  // add 1, 3 and 1 triangles, 6 in all, which is corners - 2.
  const int third = corners / 3;
  const int twoThirds = corners - third;
  out.push_back({0, third, twoThirds});
  splitCap(0, third, corners, out);
  splitCap(third, twoThirds, corners, out);
  // Ends at corners rather than 0 so that the midpoint comes out right; the modulo turns it back
  // into corner 0.
  splitCap(twoThirds, corners, corners, out);
  return out;
}

void addDisc(ImDrawList& list, ImVec2 centre, float radius, ImU32 color, int corners) {
  // Written as !(radius > 0) so that a NaN radius is refused too.
  if (corners < 3 || !(radius > 0.0f) || (color & IM_COL32_A_MASK) == 0) return;
  // Every disc of a frame has the same corner count: the triangles are worked out once.
  static std::vector<std::array<int, 3>> triangles;
  // Shared by all calls, so they must come from one thread; a different corner count replaces the
  // stored triangles.
  static int trianglesFor = 0;
  if (trianglesFor != corners) {
    triangles = discTriangles(corners);
    trianglesFor = corners;
  }
  // Same colour with zero alpha, so the edge fades without darkening towards black.
  const ImU32 clear = color & ~IM_COL32_A_MASK;
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // Inner corners carry the colour, outer ones fade it out over one pixel.
  const float inner = std::max(0.0f, radius - 0.5f);
  const float outer = radius + 0.5f;
  const int vertices = 2 * corners;
  // Each corner adds two triangles, six indices, to the ring.
  const int indices = 3 * static_cast<int>(triangles.size()) + 6 * corners;
  list.PrimReserve(indices, vertices);
  // Read after PrimReserve, which may start a new vertex offset and reset the current index.
  const ImDrawIdx base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (int i = 0; i < corners; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(corners);
    const float x = std::cos(a);
    const float y = std::sin(a);
    list.PrimWriteVtx(ImVec2(centre.x + x * inner, centre.y + y * inner), uv, color);
    list.PrimWriteVtx(ImVec2(centre.x + x * outer, centre.y + y * outer), uv, clear);
  }
  // Vertices are written in pairs: corner i has its inner one at base + 2i and its outer one right
  // after.
  const auto in = [&](int i) { return static_cast<ImDrawIdx>(base + 2 * i); };
  const auto out = [&](int i) { return static_cast<ImDrawIdx>(base + 2 * i + 1); };
  for (const std::array<int, 3>& t : triangles) {
    list.PrimWriteIdx(in(t[0]));
    list.PrimWriteIdx(in(t[1]));
    list.PrimWriteIdx(in(t[2]));
  }
  for (int i = 0; i < corners; ++i) {
    const int j = (i + 1) % corners;
    list.PrimWriteIdx(in(i));
    list.PrimWriteIdx(in(j));
    list.PrimWriteIdx(out(j));
    list.PrimWriteIdx(in(i));
    list.PrimWriteIdx(out(j));
    list.PrimWriteIdx(out(i));
  }
}

}  // namespace platform
