#pragma once

#include <imgui.h>

namespace ui_testing {

// An ImGui context of its own for tests that need fonts but no window or GL.
class ImGuiContextScope {
 public:
  ImGuiContextScope() : context_(ImGui::CreateContext()) { ImGui::SetCurrentContext(context_); }
  ~ImGuiContextScope() { ImGui::DestroyContext(context_); }
  ImGuiContextScope(const ImGuiContextScope&) = delete;
  ImGuiContextScope& operator=(const ImGuiContextScope&) = delete;

  // Builds the font atlas on the CPU (what the GL backend would upload).
  void buildFonts() {
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }

 private:
  ImGuiContext* context_;
};

}  // namespace ui_testing
