/*
 * Maps the theme's colours and a set of fixed sizes onto ImGui's style, and converts RGBA colours
 * into the two forms ImGui takes.
 */
#include "platform/ui/ui_style.h"

#include <algorithm>

namespace platform {

ImVec4 toImVec4(const glm::vec4& c) { return ImVec4(c.r, c.g, c.b, c.a); }

ImU32 packColor(const glm::vec4& c, float alpha) {
  // The clamp follows the fade, so a fade above 1 cannot push alpha out of range: 0.8 * 1.5 = 1.2
  // becomes 1. The fade leaves red, green and blue alone.
  const glm::vec4 k = glm::clamp(glm::vec4(c.r, c.g, c.b, c.a * alpha), 0.0f, 1.0f);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, k.a));
}

void applyGameStyle(ImGuiStyle& style, const engine::UiTheme& theme) {
  // Starting from ImGui's defaults makes repeated calls give the same result, but it also discards
  // earlier changes to the style; a caller's own adjustments must come afterwards.
  style = ImGuiStyle();
  style.WindowPadding = ImVec2(0.0f, 0.0f);
  style.WindowBorderSize = 0.0f;
  style.WindowRounding = 18.0f;
  style.FrameRounding = 12.0f;
  style.PopupRounding = 14.0f;
  style.GrabRounding = 12.0f;
  style.ChildRounding = 14.0f;
  style.ScrollbarRounding = 12.0f;
  style.FramePadding = ImVec2(14.0f, 10.0f);
  style.ItemSpacing = ImVec2(10.0f, 10.0f);
  style.ItemInnerSpacing = ImVec2(10.0f, 8.0f);
  style.FrameBorderSize = 0.0f;
  style.PopupBorderSize = 2.0f;
  style.GrabMinSize = 18.0f;
  style.AntiAliasedLines = true;
  style.AntiAliasedFill = true;

  ImVec4* c = style.Colors;
  const ImVec4 cyan = toImVec4(theme.accent);
  const ImVec4 pink = toImVec4(theme.highlight);
  c[ImGuiCol_Text] = toImVec4(theme.text);
  c[ImGuiCol_TextDisabled] = toImVec4(theme.textDim);
  c[ImGuiCol_WindowBg] = toImVec4(theme.panel);
  c[ImGuiCol_PopupBg] = toImVec4(theme.panelRaised);
  c[ImGuiCol_Border] = toImVec4(theme.outline);
  c[ImGuiCol_FrameBg] = toImVec4(theme.track);
  c[ImGuiCol_FrameBgHovered] = toImVec4(theme.panelRaised);
  c[ImGuiCol_FrameBgActive] = toImVec4(theme.button);
  c[ImGuiCol_Button] = toImVec4(theme.button);
  c[ImGuiCol_ButtonHovered] = toImVec4(theme.outline);
  c[ImGuiCol_ButtonActive] = pink;
  c[ImGuiCol_Header] = toImVec4(theme.button);
  c[ImGuiCol_HeaderHovered] = toImVec4(theme.outline);
  c[ImGuiCol_HeaderActive] = pink;
  c[ImGuiCol_CheckMark] = cyan;
  c[ImGuiCol_SliderGrab] = cyan;
  c[ImGuiCol_SliderGrabActive] = pink;
  // Takes the accent's colour but not its alpha: the selection has to stay see-through over the
  // text.
  c[ImGuiCol_TextSelectedBg] = ImVec4(cyan.x, cyan.y, cyan.z, 0.35f);
  c[ImGuiCol_NavHighlight] = toImVec4(theme.focus);
  // Zero alpha hides the scrollbar's track and leaves just the grab visible.
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = toImVec4(theme.outline);
}

}  // namespace platform
