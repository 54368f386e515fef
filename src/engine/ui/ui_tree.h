#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;

// One object of a UI tree as laid out for one window size.
struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;  // the root canvas
  UiRect rect;               // canvas reference units, scales applied
  glm::vec2 scale{1.0f};     // product of the local scales (x, y) down to here
  float rotation = 0.0f;     // sum of the turns about z in degrees (counter-clockwise)
  float alpha = 1.0f;        // product of the CanvasGroup alphas down to here
  bool interactable = true;  // no CanvasGroup above locks its widgets
  bool blocksRaycasts = true;
  bool clipped = false;  // inside a scroll viewport; clip is then the visible area
  UiRect clip;
  int depth = 0;  // 0 for the root canvas object
};

// Lays UI trees out. A child's rectangle comes from its parent's GridLayout if there is one,
// else from its RectTransform, else it fills the parent. Scroll views shift their content and
// clip their children. Inactive objects and disabled canvases are skipped with their subtrees.
class UiTree {
 public:
  // Return false to skip the node's children.
  using Visitor = std::function<bool(const UiNode&)>;

  // Enabled root canvases of the active and the kept scene, in drawing order. The search is
  // kept until the object trees change (GameObject::structureEpoch); the order is taken anew.
  static std::vector<Canvas*> rootCanvases(Engine& engine);
  // Called after a node's children (drawing that goes over them).
  using Leave = std::function<void(const UiNode&)>;

  // Visits the canvas's object and everything shown below it, parents before children; leave
  // (optional) runs once a visited node's children are done. With cullHidden, the cells of a
  // grid inside a scroll view that lie wholly outside its visible area are skipped with their
  // subtrees (what only draws: a list's rows keep within their cells); an unscaled, unturned
  // cell is tested before anything else of it is looked at, so a long list costs about what
  // its visible rows cost.
  static void walk(Canvas& root, glm::vec2 screenPixels, const Visitor& visit,
                   const Leave& leave = {}, bool cullHidden = false);
  // walk over every root canvas in drawing order.
  static void walkAll(Engine& engine, glm::vec2 screenPixels, const Visitor& visit);
  // The layout of one object; empty when it is not shown under an enabled root canvas.
  static std::optional<UiNode> nodeOf(const GameObject& object, glm::vec2 screenPixels);

  // Active, under an enabled root canvas, and no disabled canvas on the way.
  static bool isShown(const GameObject& object);
  // No enabled CanvasGroup above (or on) the object has interactable off.
  static bool groupsAllowInteraction(const GameObject& object);
  // The topmost Canvas above or on the object (enabled or not); null when there is none.
  static Canvas* rootCanvasOf(const GameObject& object);
};

}  // namespace engine
