#include "platform/ui/ui_style.h"

#include <algorithm>

#include "engine/ui/ui_palette.h"

namespace platform {

ImVec4 toImVec4(const glm::vec4& c) { return ImVec4(c.r, c.g, c.b, c.a); }

ImU32 packColor(const glm::vec4& c, float alpha) {
  const glm::vec4 k = glm::clamp(glm::vec4(c.r, c.g, c.b, c.a * alpha), 0.0f, 1.0f);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(k.r, k.g, k.b, k.a));
}

void applyGameStyle(ImGuiStyle& style) {
  using engine::UiPalette;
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
  const ImVec4 cyan = toImVec4(UiPalette::kCyan);
  const ImVec4 pink = toImVec4(UiPalette::kPink);
  c[ImGuiCol_Text] = toImVec4(UiPalette::kText);
  c[ImGuiCol_TextDisabled] = toImVec4(UiPalette::kTextDim);
  c[ImGuiCol_WindowBg] = toImVec4(UiPalette::kPanel);
  c[ImGuiCol_PopupBg] = toImVec4(UiPalette::kPanelRaised);
  c[ImGuiCol_Border] = toImVec4(UiPalette::kViolet);
  c[ImGuiCol_FrameBg] = toImVec4(UiPalette::kTrack);
  c[ImGuiCol_FrameBgHovered] = toImVec4(UiPalette::kPanelRaised);
  c[ImGuiCol_FrameBgActive] = toImVec4(UiPalette::kButton);
  c[ImGuiCol_Button] = toImVec4(UiPalette::kButton);
  c[ImGuiCol_ButtonHovered] = toImVec4(UiPalette::kViolet);
  c[ImGuiCol_ButtonActive] = pink;
  c[ImGuiCol_Header] = toImVec4(UiPalette::kButton);
  c[ImGuiCol_HeaderHovered] = toImVec4(UiPalette::kViolet);
  c[ImGuiCol_HeaderActive] = pink;
  c[ImGuiCol_CheckMark] = cyan;
  c[ImGuiCol_SliderGrab] = cyan;
  c[ImGuiCol_SliderGrabActive] = pink;
  c[ImGuiCol_TextSelectedBg] = ImVec4(cyan.x, cyan.y, cyan.z, 0.35f);
  c[ImGuiCol_NavHighlight] = toImVec4(UiPalette::kYellow);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarGrab] = toImVec4(UiPalette::kViolet);
}

}  // namespace platform
