#pragma once

#include <imgui.h>

#include <glm/glm.hpp>

#include "engine/ui_theme.h"

namespace platform {

// The game's look for ImGui's own widgets (text fields, the colour picker, drop-down lists):
// rounded frames, generous padding, the theme's colours.
void applyGameStyle(ImGuiStyle& style, const engine::UiTheme& theme);

// RGBA 0..1 to ImGui's packed colour, alpha multiplied by a fade; channels clamped.
ImU32 packColor(const glm::vec4& c, float alpha = 1.0f);
ImVec4 toImVec4(const glm::vec4& c);

}  // namespace platform
