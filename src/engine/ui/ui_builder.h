#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui_theme.h"

namespace engine {

class GameObject;
class Scene;

// Where a UI object sits in its parent (the fields of a RectTransform, reference units).
struct UiPlace {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};

  // A fixed size at one point of the parent, the pivot at that point too:
  // at({0.5f, 1.0f}, {0, -40}, {300, 60}) hangs 40 units below the top centre.
  static UiPlace at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  // A fixed size at the parent's centre.
  static UiPlace centered(glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));
  // The parent's whole rectangle less the insets.
  static UiPlace fill(float inset = 0.0f);
  static UiPlace fill(float left, float right, float top, float bottom);
  void applyTo(RectTransform& rect) const;
};

// Builds styled UI objects for scene set-up code. Each call is its own build (creation hooks
// run when it returns, after the fields are set) and may also run inside a larger one. The
// widget's object carries the given name, so UiEvents finds it by that name. The colours come
// from a theme: the engine's (Engine::uiTheme) unless another is given.
class UiBuilder {
 public:
  explicit UiBuilder(Scene& scene);
  UiBuilder(Scene& scene, const UiTheme& theme) : scene_(&scene), theme_(theme) {}
  const UiTheme& theme() const { return theme_; }

  // A root canvas covering the window (1280 x 720 reference).
  Canvas& canvas(const std::string& name, int sortingOrder = 0);
  // A screen inside a canvas that is switched on and off with its Canvas's enabled flag.
  Canvas& screen(GameObject& parent, const std::string& name,
                 const UiPlace& place = UiPlace::fill());
  // An empty placed object (a group to move, fade or lay out).
  GameObject& node(GameObject& parent, const std::string& name, const UiPlace& place);
  // A rounded panel with a thin outline, in the theme's panel colour or the given one.
  Image& panel(GameObject& parent, const std::string& name, const UiPlace& place);
  Image& panel(GameObject& parent, const std::string& name, const UiPlace& place, glm::vec4 color);
  Image& image(GameObject& parent, const std::string& name, const UiPlace& place, glm::vec4 color,
               const std::string& sprite = "");
  Text& label(GameObject& parent, const std::string& name, const std::string& text,
              const UiPlace& place, float fontSize = 28.0f,
              TextAnchor alignment = TextAnchor::MiddleCenter);
  // A button with its caption in a child label named "Text" (one line, shrunk to fit).
  Button& button(GameObject& parent, const std::string& name, const std::string& caption,
                 const UiPlace& place, std::function<void()> onClick = {});
  // A check box (or switch) at the left with its caption in a child label named "Label".
  Toggle& toggle(GameObject& parent, const std::string& name, const std::string& caption,
                 const UiPlace& place, bool isOn = false, ToggleGroup* group = nullptr,
                 ToggleLook look = ToggleLook::Checkbox);
  ToggleGroup& toggleGroup(GameObject& holder, bool allowSwitchOff = false);
  Slider& slider(GameObject& parent, const std::string& name, const UiPlace& place, float minValue,
                 float maxValue, float value, bool wholeNumbers = false);
  // Its caption is a child label named "Label".
  Dropdown& dropdown(GameObject& parent, const std::string& name, const UiPlace& place,
                     std::vector<std::string> options, int value = 0);
  // A clipped viewport whose content (child "Content", with a GridLayout) holds the rows:
  // create them under scroll.content->gameObject().
  ScrollRect& scrollList(GameObject& parent, const std::string& name, const UiPlace& place,
                         glm::vec2 cellSize, glm::vec2 spacing, int columns,
                         bool horizontal = false);
  InputField& inputField(GameObject& parent, const std::string& name, const UiPlace& place,
                         const std::string& placeholder, const std::string& text = "");
  ColorPicker& colorPicker(GameObject& parent, const std::string& name, const UiPlace& place,
                           glm::vec4 color);

 private:
  GameObject& placed(GameObject& parent, const std::string& name, const UiPlace& place);
  Scene* scene_;
  UiTheme theme_;
};

}  // namespace engine
