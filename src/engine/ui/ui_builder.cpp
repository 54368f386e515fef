/*
 * Assembles ready-styled UI objects from a placement, a theme and a few values. The widget
 * builders share one path: open a build on the scene, create a child object with its
 * RectTransform, add the widget component, fill in its fields and return a reference to it. The
 * build closes as the call returns, so whatever the creation hooks should see has to be set before
 * that. Composite widgets call the label builder for their captions, which nests a second build
 * inside the first.
 */
#include "engine/ui/ui_builder.h"

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

namespace {
// Opens a build for the duration of one builder call.
class BuildScope {
 public:
  // Pairing the two calls through constructor and destructor closes the build on every way out,
  // including an exception. Copying is disabled because a copy would end the same build twice.
  explicit BuildScope(Scene& s) : scene_(s) { scene_.beginBuild(); }
  ~BuildScope() { scene_.endBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  Scene& scene_;
};
}  // namespace

// The one anchor point serves as both anchors and as the pivot, so the anchors span nothing and
// size is the full size. With anchor {1, 1} the rectangle's top right corner sits at position from
// the parent's top right corner.
UiPlace UiPlace::at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return {anchor, anchor, anchor, position, size};
}

UiPlace UiPlace::centered(glm::vec2 size, glm::vec2 offset) {
  return at({0.5f, 0.5f}, offset, size);
}

UiPlace UiPlace::fill(float inset) { return fill(inset, inset, inset, inset); }

// The pivot is the centre, so unequal insets shift it by half their difference, and the size is
// negative because it is added to the full parent span. Insets of left 52 and the rest 0 give
// position {26, 0} and size {-52, 0}: the left edge moves in by 52 and the right edge stays put.
UiPlace UiPlace::fill(float left, float right, float top, float bottom) {
  return {{0.0f, 0.0f},
          {1.0f, 1.0f},
          {0.5f, 0.5f},
          {(left - right) * 0.5f, (bottom - top) * 0.5f},
          {-(left + right), -(top + bottom)}};
}

void UiPlace::applyTo(RectTransform& rect) const {
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
}

// Opens no build of its own. The caller must already hold a BuildScope, so that the components it
// adds next belong to the same build as the object.
GameObject& UiBuilder::placed(GameObject& parent, const std::string& name, const UiPlace& place) {
  GameObject& o = scene_->createObject(name, &parent.transform());
  place.applyTo(o.addComponent<RectTransform>());
  return o;
}

Canvas& UiBuilder::canvas(const std::string& name, int sortingOrder) {
  BuildScope build(*scene_);
  // Created without a parent and without a RectTransform, unlike the objects that go through
  // placed.
  GameObject& o = scene_->createObject(name);
  Canvas& c = o.addComponent<Canvas>();
  c.sortingOrder = sortingOrder;
  return c;
}

Canvas& UiBuilder::screen(GameObject& parent, const std::string& name, const UiPlace& place) {
  BuildScope build(*scene_);
  return placed(parent, name, place).addComponent<Canvas>();
}

GameObject& UiBuilder::node(GameObject& parent, const std::string& name, const UiPlace& place) {
  BuildScope build(*scene_);
  return placed(parent, name, place);
}

// The theme is copied into the builder, so a later change to the engine's theme does not reach a
// builder that already exists.
UiBuilder::UiBuilder(Scene& scene) : UiBuilder(scene, scene.engine().uiTheme()) {}

Image& UiBuilder::panel(GameObject& parent, const std::string& name, const UiPlace& place) {
  return panel(parent, name, place, theme_.panel);
}

Image& UiBuilder::panel(GameObject& parent, const std::string& name, const UiPlace& place,
                        glm::vec4 color) {
  BuildScope build(*scene_);
  Image& img = placed(parent, name, place).addComponent<Image>();
  img.color = color;
  img.cornerRadius = 22.0f;
  // The multiplication keeps the theme's outline colour and scales its alpha to 55 percent.
  img.outlineColor = theme_.outline * glm::vec4(1.0f, 1.0f, 1.0f, 0.55f);
  img.outlineWidth = 2.0f;
  return img;
}

Image& UiBuilder::image(GameObject& parent, const std::string& name, const UiPlace& place,
                        glm::vec4 color, const std::string& sprite) {
  BuildScope build(*scene_);
  Image& img = placed(parent, name, place).addComponent<Image>();
  img.color = color;
  img.sprite = sprite;
  return img;
}

Text& UiBuilder::label(GameObject& parent, const std::string& name, const std::string& text,
                       const UiPlace& place, float fontSize, TextAnchor alignment) {
  BuildScope build(*scene_);
  Text& t = placed(parent, name, place).addComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = theme_.text;
  return t;
}

Button& UiBuilder::button(GameObject& parent, const std::string& name, const std::string& caption,
                          const UiPlace& place, std::function<void()> onClick) {
  BuildScope build(*scene_);
  GameObject& o = placed(parent, name, place);
  Image& img = o.addComponent<Image>();
  img.color = theme_.button;
  img.cornerRadius = 18.0f;
  img.outlineColor = theme_.accent;
  img.outlineWidth = 2.0f;
  Button& b = o.addComponent<Button>();
  // State tints go to the background image; the caption is a separate graphic and keeps its own
  // colour.
  b.targetGraphic = &img;
  // An empty function is not registered, because calling one throws std::bad_function_call on the
  // first click.
  if (onClick) b.onClick.addListener(std::move(onClick));
  Text& t = label(o, "Text", caption, UiPlace::fill(12.0f, 12.0f, 4.0f, 4.0f), 30.0f);
  t.bold = true;
  // One line, drawn smaller where a language's word is longer than the button.
  t.wrap = false;
  t.shrinkToFit = true;
  return b;
}

Toggle& UiBuilder::toggle(GameObject& parent, const std::string& name, const std::string& caption,
                          const UiPlace& place, bool isOn, ToggleGroup* group, ToggleLook look) {
  BuildScope build(*scene_);
  GameObject& o = placed(parent, name, place);
  Toggle& t = o.addComponent<Toggle>();
  // The group has to be assigned while the build is still open; afterwards setGroup is the way to
  // join one.
  t.group = group;
  t.look = look;
  t.setIsOnWithoutNotify(isOn);
  // The box (a switch is twice as wide) sits at the left, as tall as the toggle; the caption
  // takes the rest.
  const float box =
      (place.size.y > 0.0f ? place.size.y : 40.0f) * (look == ToggleLook::Switch ? 1.8f : 1.0f);
  // The box width comes from the placement's height, or 40 when that is zero or negative, as it is
  // for a place stretched by insets. A height of 40 starts the caption at 52 for a checkbox, and
  // at 72 + 12 = 84 for a switch.
  label(o, "Label", caption, UiPlace::fill(box + 12.0f, 0.0f, 0.0f, 0.0f), 26.0f,
        TextAnchor::MiddleLeft);
  return t;
}

ToggleGroup& UiBuilder::toggleGroup(GameObject& holder, bool allowSwitchOff) {
  BuildScope build(*scene_);
  ToggleGroup& g = holder.addComponent<ToggleGroup>();
  g.allowSwitchOff = allowSwitchOff;
  return g;
}

Slider& UiBuilder::slider(GameObject& parent, const std::string& name, const UiPlace& place,
                          float minValue, float maxValue, float value, bool wholeNumbers) {
  BuildScope build(*scene_);
  Slider& s = placed(parent, name, place).addComponent<Slider>();
  // The range and the whole-number mode go in before the value, so that the value is fitted to
  // them and not to the default 0 to 1.
  s.minValue = minValue;
  s.maxValue = maxValue;
  s.wholeNumbers = wholeNumbers;
  s.setValueWithoutNotify(value);
  return s;
}

Dropdown& UiBuilder::dropdown(GameObject& parent, const std::string& name, const UiPlace& place,
                              std::vector<std::string> options, int value) {
  BuildScope build(*scene_);
  GameObject& o = placed(parent, name, place);
  Dropdown& d = o.addComponent<Dropdown>();
  // The options and the caption label are both in place before the value is set, so the setter can
  // rely on them.
  d.options = std::move(options);
  Text& caption =
      label(o, "Label", "", UiPlace::fill(18.0f, 48.0f, 0.0f, 0.0f), 26.0f, TextAnchor::MiddleLeft);
  d.captionText = &caption;
  d.setValueWithoutNotify(value);
  return d;
}

ScrollRect& UiBuilder::scrollList(GameObject& parent, const std::string& name, const UiPlace& place,
                                  glm::vec2 cellSize, glm::vec2 spacing, int columns,
                                  bool horizontal) {
  BuildScope build(*scene_);
  GameObject& view = placed(parent, name, place);
  Image& back = view.addComponent<Image>();
  back.color = theme_.track;
  back.cornerRadius = 14.0f;
  ScrollRect& scroll = view.addComponent<ScrollRect>();
  scroll.horizontal = horizontal;
  scroll.vertical = !horizontal;
  // Content hangs from the viewport's top edge (left edge for a horizontal strip).
  UiPlace contentPlace =
      horizontal ? UiPlace{{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}
                 : UiPlace{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
  // Across the scroll direction the content spans the viewport through its anchors; along it the
  // size starts at zero. The pivot lies on the starting edge, so the content grows away from that
  // edge, downwards or to the right.
  GameObject& content = placed(view, "Content", contentPlace);
  GridLayout& grid = content.addComponent<GridLayout>();
  grid.cellSize = cellSize;
  grid.spacing = spacing;
  // The columns argument counts the cells across the scroll direction. With 3, a vertical list
  // gets 3 columns and rows 0, while a horizontal strip gets columns 0 and 3 rows. The strip's
  // count is raised to at least 1; a vertical list takes the number as given.
  grid.columns = horizontal ? 0 : columns;
  grid.rows = horizontal ? std::max(columns, 1) : 0;
  grid.paddingLeft = grid.paddingRight = grid.paddingTop = grid.paddingBottom = 10.0f;
  // This link tells the ScrollRect which child to move. The RectTransform was added by placed, so
  // it exists by now.
  scroll.content = content.getComponent<RectTransform>();
  return scroll;
}

InputField& UiBuilder::inputField(GameObject& parent, const std::string& name, const UiPlace& place,
                                  const std::string& placeholder, const std::string& text) {
  BuildScope build(*scene_);
  InputField& f = placed(parent, name, place).addComponent<InputField>();
  f.placeholder = placeholder;
  f.setTextWithoutNotify(text);
  return f;
}

ColorPicker& UiBuilder::colorPicker(GameObject& parent, const std::string& name,
                                    const UiPlace& place, glm::vec4 color) {
  BuildScope build(*scene_);
  ColorPicker& p = placed(parent, name, place).addComponent<ColorPicker>();
  p.setColorWithoutNotify(color);
  return p;
}

}  // namespace engine
