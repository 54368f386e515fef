#pragma once

#include <glm/glm.hpp>

#include "engine/ui_theme.h"

namespace content {

// The game's neon-on-dark colours (RGBA 0..1), shared by the scene set-up and, as a theme, by
// the UI builder and the UI drawing.
struct NeonPalette {
  static inline const glm::vec4 kBackdrop{0.027f, 0.031f, 0.086f, 1.0f};  // #07081A
  static inline const glm::vec4 kPanel{0.063f, 0.071f, 0.165f, 1.0f};     // #10122A
  // Over the whole window behind a modal window: what is behind stays dim and out of reach.
  static inline const glm::vec4 kShade{0.0f, 0.0f, 0.02f, 0.72f};
  static inline const glm::vec4 kPanelRaised{0.106f, 0.110f, 0.255f, 1.0f};
  static inline const glm::vec4 kButton{0.149f, 0.094f, 0.345f, 1.0f};  // deep violet
  static inline const glm::vec4 kCyan{0.0f, 0.898f, 1.0f, 1.0f};        // #00E5FF
  static inline const glm::vec4 kPink{1.0f, 0.180f, 0.533f, 1.0f};      // #FF2E88
  static inline const glm::vec4 kViolet{0.549f, 0.361f, 1.0f, 1.0f};    // #8C5CFF
  static inline const glm::vec4 kYellow{1.0f, 0.824f, 0.247f, 1.0f};    // #FFD23F
  static inline const glm::vec4 kText{0.925f, 0.957f, 1.0f, 1.0f};
  static inline const glm::vec4 kTextDim{0.553f, 0.612f, 0.776f, 1.0f};
  static inline const glm::vec4 kTrack{0.043f, 0.047f, 0.122f, 1.0f};
};

// The palette as the UI's theme.
inline engine::UiTheme neonTheme() {
  engine::UiTheme t;
  t.backdrop = NeonPalette::kBackdrop;
  t.panel = NeonPalette::kPanel;
  t.panelRaised = NeonPalette::kPanelRaised;
  t.button = NeonPalette::kButton;
  t.accent = NeonPalette::kCyan;
  t.highlight = NeonPalette::kPink;
  t.outline = NeonPalette::kViolet;
  t.focus = NeonPalette::kYellow;
  t.text = NeonPalette::kText;
  t.textDim = NeonPalette::kTextDim;
  t.track = NeonPalette::kTrack;
  return t;
}

}  // namespace content
