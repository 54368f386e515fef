#pragma once

#include <glm/glm.hpp>

namespace engine {

// The colours (RGBA 0..1) that UI set-up code and the UI drawing give to widgets. The game sets
// its own in Engine::uiTheme(); the defaults are a plain grey look.
struct UiTheme {
  glm::vec4 backdrop{0.05f, 0.05f, 0.05f, 1.0f};  // behind everything
  glm::vec4 panel{0.12f, 0.12f, 0.12f, 0.94f};    // panels and windows
  glm::vec4 panelRaised{0.2f, 0.2f, 0.2f, 1.0f};  // pop-ups, open lists, hovered frames
  glm::vec4 button{0.26f, 0.26f, 0.26f, 1.0f};    // buttons at rest
  glm::vec4 accent{0.85f, 0.85f, 0.85f, 1.0f};    // glows, fills, the chosen row
  glm::vec4 highlight{1.0f, 1.0f, 1.0f, 1.0f};    // checked boxes, text being edited
  glm::vec4 outline{0.5f, 0.5f, 0.5f, 1.0f};      // borders, scroll bars, hovered buttons
  glm::vec4 focus{1.0f, 0.85f, 0.3f, 1.0f};       // the keyboard focus ring
  glm::vec4 text{0.95f, 0.95f, 0.95f, 1.0f};
  glm::vec4 textDim{0.6f, 0.6f, 0.6f, 1.0f};
  glm::vec4 track{0.08f, 0.08f, 0.08f, 1.0f};  // slider tracks, field backgrounds

  bool operator==(const UiTheme&) const = default;
};

}  // namespace engine
