#pragma once

#include <imgui.h>

#include <glm/glm.hpp>

namespace platform {

// The game's look for ImGui's own widgets (text fields, the colour picker, drop-down lists):
// rounded frames, generous padding, the neon-on-dark palette.
void applyGameStyle(ImGuiStyle& style);

// RGBA 0..1 to ImGui's packed colour, alpha multiplied by a fade; channels clamped.
ImU32 packColor(const glm::vec4& c, float alpha = 1.0f);
ImVec4 toImVec4(const glm::vec4& c);

}  // namespace platform
