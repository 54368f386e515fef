/*
 * Paints the engine's debug lines as a spectrum panel into an ImGui draw list. drawDebugOverlay
 * fetches lines and readouts, draws the panel and title row, scans the lines for their largest x
 * and y, and then maps every end point into the panel with that scale. Later shapes cover earlier
 * ones, so the background has to come first. Coordinates that are not finite count as 0 in both
 * the scan and the mapping.
 */
#include "platform/ui/debug_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/debug_lines.h"
#include "engine/engine.h"
#include "engine/math_util.h"

namespace platform {
namespace {

using engine::finiteOr;

// Packs a 0..1 colour into 8-bit channels: 0.5 gives lround(127.5) = 128. NaN and infinity become
// 0 before lround, which has no defined result for them.
ImU32 toColor(const glm::vec4& c) {
  const auto channel = [](float v) {
    return static_cast<int>(
        std::lround(255.0f * (std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f)));
  };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

}  // namespace

void drawDebugOverlay(engine::Engine& engine, ImDrawList& drawList, glm::vec2 screenPixels) {
  engine::DebugLines& view = engine::DebugLines::of(engine);
  if (!view.shown()) {
    return;
  }
  const auto lines = view.current();
  const auto readouts = view.readouts();
  if (lines.empty() && readouts.empty()) {
    return;  // nothing in this scene reports to the view
  }
  const float margin = std::round(screenPixels.y * 0.03f);
  const glm::vec2 size{std::round(screenPixels.x * 0.34f), std::round(screenPixels.y * 0.28f)};
  const glm::vec2 origin{margin, screenPixels.y - margin};  // (0, 0) of the view: lower left
  drawList.AddRectFilled(ImVec2(origin.x - 8.0f, origin.y - size.y - 30.0f),
                         ImVec2(origin.x + size.x + 8.0f, origin.y + 8.0f), IM_COL32(4, 6, 18, 210),
                         6.0f);
  drawList.AddText(ImVec2(origin.x, origin.y - size.y - 26.0f), IM_COL32(170, 190, 220, 255),
                   lines.empty() ? "Spectrum (no signal)" : "Spectrum");
  // The readouts share the title row, right-aligned.
  std::string row;
  for (const auto& [name, text] : readouts) {
    row += (row.empty() ? "" : "   ") + text;
  }
  if (!row.empty()) {
    const float width = ImGui::CalcTextSize(row.c_str()).x;
    drawList.AddText(ImVec2(origin.x + size.x - width, origin.y - size.y - 26.0f),
                     IM_COL32(230, 236, 250, 255), row.c_str());
  }
  float widest = 1.0f;
  float tallest = 0.1f;  // quiet music still shows; louder bands widen the scale up to 1
  for (const auto& l : lines) {
    widest = std::max({widest, finiteOr(l.from.x, 0.0f), finiteOr(l.to.x, 0.0f)});
    tallest = std::max({tallest, finiteOr(l.from.y, 0.0f), finiteOr(l.to.y, 0.0f)});
  }
  tallest = std::min(tallest, 1.0f);
  // One slot more than widest, with at() adding half a slot, keeps the outer bars inside: for
  // widest 63 and 640 pixels a slot is 10, so x = 0 lands at 5 and x = 63 at 635.
  const float perX = size.x / (widest + 1.0f);
  const float thickness = std::max(1.0f, perX * 0.6f);
  const auto at = [&](const glm::vec3& p) {
    const float x = std::clamp(finiteOr(p.x, 0.0f), 0.0f, widest) + 0.5f;
    const float y = std::clamp(finiteOr(p.y, 0.0f), 0.0f, tallest) / tallest;
    // Window y grows downwards, so height is subtracted from the lower edge.
    return ImVec2(origin.x + x * perX, origin.y - y * size.y);
  };
  for (const auto& l : lines) {
    drawList.AddLine(at(l.from), at(l.to), toColor(l.color), thickness);
  }
  // Drawn last so the base line lies over the feet of the bars.
  drawList.AddLine(ImVec2(origin.x, origin.y), ImVec2(origin.x + size.x, origin.y),
                   IM_COL32(90, 110, 150, 255), 1.0f);
}

}  // namespace platform
