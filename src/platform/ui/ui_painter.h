#pragma once

#include <imgui.h>

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/ui_tree.h"
#include "engine/ui_theme.h"
#include "platform/ui/ui_hits.h"

namespace engine {
class Canvas;
class ColorPicker;
class Dropdown;
class Engine;
class Image;
class InputField;
class Log;
class ScrollRect;
class Selectable;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace platform {

class UiFonts;
class UiTextures;

// What the painter needs to know about this frame.
struct PaintFrame {
  glm::vec2 screenPixels{1280.0f, 720.0f};  // drawable size (what the layout scales to)
  float pixelsPerPoint = 1.0f;              // drawable pixels per window unit (HiDPI)
  glm::vec2 pointer{-1.0e9f};               // window units
  const engine::Selectable* pressed = nullptr;
  const engine::Selectable* focused = nullptr;
  bool focusVisible = false;
};

// Draws the UI model into the current ImGui window: every root canvas in order, then the open
// drop-down list on top. Records where things landed (hits) for the pointer. ImGui's own
// widgets (text being edited, the colour picker) report through actions that run after the
// walk, so the tree never changes while it is being walked.
class UiPainter {
 public:
  // An image this opaque over the whole window is a shade that sets what is under it apart.
  static constexpr float kShadeAlpha = 0.5f;

  UiPainter(const UiFonts& fonts, UiTextures& textures, engine::Log& log)
      : fonts_(fonts), textures_(textures), log_(log) {}

  void paint(engine::Engine& engine, const PaintFrame& frame, UiFrameHits& out);
  void runActions();

  // From the latest paint: a list is open / a field is being edited / something can take focus.
  bool anyListOpen() const { return !openLists_.empty(); }
  bool editing() const { return editing_ != nullptr; }
  bool hasNavigables() const { return hasNavigables_; }

 private:
  // What a node's subtree belongs to, kept down the walk so no node looks up its ancestors.
  struct Owners {
    engine::Selectable* widget = nullptr;     // the nearest widget at or above
    engine::ScrollRect* scroll = nullptr;     // the nearest scroll view at or above
    engine::ScrollRect* ownScroll = nullptr;  // the node's own scroll view
  };

  struct OpenList {
    engine::Dropdown* dropdown;
    PxRect rect;
    float alpha;
    float textPx;
  };

  bool enter(const engine::UiNode& n);
  void leave(const engine::UiNode& n);
  PxRect toWindow(const engine::UiRect& r) const;
  float toPx(float referenceUnits, const engine::UiNode& n) const;

  void drawImage(const engine::Image& img, const PxRect& r, const engine::UiNode& n,
                 const glm::vec4& tint);
  void drawText(const engine::Text& t, const PxRect& r, const engine::UiNode& n, float dim);
  void drawToggle(const engine::Toggle& t, const PxRect& r, const engine::UiNode& n);
  void noteToggleBox(const engine::Toggle& t, const PxRect& box, const engine::UiNode& n);
  void drawSlider(engine::Slider& s, const PxRect& r, const engine::UiNode& n);
  void drawDropdown(engine::Dropdown& d, const PxRect& r, const engine::UiNode& n);
  void drawInputField(engine::InputField& f, const PxRect& r, const engine::UiNode& n);
  void drawColorPicker(engine::ColorPicker& p, const PxRect& r, const engine::UiNode& n);
  void drawScrollbars(const engine::ScrollRect& s, const PxRect& r, const engine::UiNode& n);
  void drawGlow(const PxRect& r, float rounding, const glm::vec4& color, float alpha);
  void drawFocusRing(const PxRect& r, float rounding, float alpha);
  void drawOpenList(const OpenList& list, glm::vec2 screenPoints);
  void addHit(const engine::UiNode& n, const PxRect& r, bool imguiOwned = false);

  glm::vec4 stateTint(const engine::Selectable& s, const engine::UiNode& n) const;
  bool hovered(const engine::Selectable* s) const { return s != nullptr && s == hovered_; }
  bool operable(const engine::Selectable& s, const engine::UiNode& n) const;

  const UiFonts& fonts_;
  UiTextures& textures_;
  engine::Log& log_;
  engine::UiTheme theme_;  // the engine's, taken at every paint

  // Per paint.
  ImDrawList* list_ = nullptr;
  PaintFrame frame_;
  UiFrameHits* hits_ = nullptr;
  float k_ = 1.0f;  // window units per reference unit of the canvas being drawn
  glm::vec2 screenPoints_{1280.0f, 720.0f};
  std::vector<OpenList> openLists_;
  std::vector<std::function<void()>> actions_;
  bool hasNavigables_ = false;
  const engine::Selectable* hovered_ = nullptr;
  const engine::Dropdown* hoveredList_ = nullptr;
  int hoveredOption_ = -1;
  std::vector<UiHit> previousHits_;            // geometry and identity only
  std::vector<Owners> owners_;                 // one per node entered and not yet left
  engine::Selectable* ownerWidget_ = nullptr;  // of the node being entered
  engine::ScrollRect* ownerScroll_ = nullptr;

  // Across paints.
  const engine::InputField* editing_ = nullptr;      // edited in this paint
  const engine::InputField* editingSeen_ = nullptr;  // edited in the paint before
  int lastHighlight_ = -1;
};

}  // namespace platform
