#pragma once

#include <glm/glm.hpp>
#include <map>
#include <vector>

namespace engine {
class Dropdown;
class GameObject;
class ScrollRect;
class Selectable;
class Text;
}  // namespace engine

namespace platform {

// A rectangle in window coordinates (y down).
struct PxRect {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  bool contains(glm::vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// Something the pointer can land on this frame, in drawing order (later ones are on top).
// The widget pointers are only valid during the frame that recorded them.
struct UiHit {
  PxRect rect;                           // visible part
  engine::Selectable* widget = nullptr;  // nearest widget above the graphic; null blocks only
  engine::ScrollRect* scroll = nullptr;  // nearest scroll view above it
  engine::Dropdown* list = nullptr;      // an open drop-down list's row ...
  int option = -1;                       // ... and its option
  bool dismiss = false;                  // the backdrop that closes an open list
  bool imguiOwned = false;               // ImGui takes the pointer itself (picker, edited text)
};

// A text as drawn this frame. layer counts the window-covering shades drawn before it: what a
// modal window's shade separates does not meet.
struct DrawnText {
  const engine::Text* text = nullptr;
  PxRect rect;   // the text's rectangle
  PxRect block;  // what its lines cover, cut to a scroll view's visible part
  bool fits = true;
  int layer = 0;
};

// A widget as drawn this frame, in drawing order with the texts (order).
struct DrawnWidget {
  const engine::Selectable* widget = nullptr;
  PxRect rect;  // the part that shows (a scroll view cuts its rows)
  PxRect box;   // a toggle's box or switch, the part that shows; empty for other widgets
  int layer = 0;
  int order = 0;
};

// Where things were drawn this frame.
struct UiFrameHits {
  std::vector<UiHit> hits;
  std::map<const engine::Selectable*, PxRect> widgetRects;  // a slider's entry is its track
  // Window pixels per reference unit of each scroll view (for drags).
  std::map<const engine::ScrollRect*, float> scrollScale;
  // Every text and widget drawn, for checks of the layout; order of a text is its index in
  // texts at the time the widget was drawn.
  std::vector<DrawnText> texts;
  std::vector<DrawnWidget> widgets;
  int shades = 0;  // window-covering shades drawn
  // The topmost hit containing p, or null.
  const UiHit* top(glm::vec2 p) const {
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
      if (it->rect.contains(p)) return &*it;
    }
    return nullptr;
  }
  bool knows(const engine::Selectable* w) const { return widgetRects.count(w) != 0; }
};

}  // namespace platform
