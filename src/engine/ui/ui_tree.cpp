/*
 * Turns canvases into laid-out nodes in canvas units. Walker goes depth first from a root canvas:
 * each child's rectangle is worked out in its parent's unscaled coordinates, then mapped to the
 * canvas, while clip, alpha and locks are inherited through copies of the parent's node. walk,
 * walkAll and nodeOf all run on it, so they agree on positions. Walking also writes: a scroll view
 * receives its extents on the way. The yes-or-no queries climb through the ancestors instead of
 * laying anything out.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

namespace {

template <class T>
T* enabledComponent(const GameObject& o) {
  T* c = o.getComponent<T>();
  return c != nullptr && c->enabled() ? c : nullptr;
}

// Maps the node's own coordinates to canvas units: canvas = offset + scale * p.
struct Mapping {
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};
};

UiRect mapRect(const Mapping& m, const UiRect& r) {
  const glm::vec2 a = m.offset + m.scale * r.min();
  const glm::vec2 b = m.offset + m.scale * (r.min() + r.size());
  // A negative scale swaps the corners: 10 to 30 at scale -1 becomes -30 to -10, still 20 wide.
  const glm::vec2 lo = glm::min(a, b);
  const glm::vec2 hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Has to count the children that take a cell in Walker::enter, including those whose canvas is
// disabled, or the count and the cell indices disagree.
int activeChildCount(const GameObject& o) {
  int n = 0;
  for (const Transform* c : o.transform().children()) {
    if (c->gameObject().activeSelf() && !c->gameObject().pendingDestroy()) ++n;
  }
  return n;
}

class Walker {
 public:
  Walker(const UiTree::Visitor& visit, const GameObject* target,
         const UiTree::Leave* leave = nullptr, bool cull = false)
      : visit_(visit), target_(target), leave_(leave), cull_(cull) {}

  void root(Canvas& canvas, glm::vec2 screen) {
    UiNode node;
    node.object = &canvas.gameObject();
    node.canvas = &canvas;
    node.rect = canvas.rootRect(screen);
    applyGroup(*node.object, node);
    enter(node, node.rect, Mapping{});
  }

 private:
  void enter(const UiNode& node, const UiRect& local, const Mapping& m) {
    if (!wanted(*node.object) || !visit_(node)) return;
    GameObject& o = *node.object;
    const GridLayout* grid = enabledComponent<GridLayout>(o);
    ScrollRect* scroll = enabledComponent<ScrollRect>(o);
    // The empty cells before the first child count for the shape of the grid.
    const int first = grid != nullptr ? std::max(grid->firstCell, 0) : 0;
    const int count = grid != nullptr ? first + activeChildCount(o) : 0;
    UiNode childBase = node;
    if (scroll != nullptr) {
      childBase.clip = node.clipped ? node.clip.intersect(node.rect) : node.rect;
      childBase.clipped = true;
    }
    int index = 0;
    // A copy keeps the loop valid if a visitor adds or reorders children. It holds bare pointers,
    // so a child must not be freed before its turn.
    for (Transform* t : std::vector<Transform*>(o.transform().children())) {
      GameObject& child = t->gameObject();
      if (!child.activeSelf() || child.pendingDestroy()) continue;
      const int cell = first + index++;
      // A grid that is itself the scroll view is left out, because its content is shifted only
      // further down and the bare cell would be the wrong place to test.
      if (cull_ && grid != nullptr && scroll == nullptr && childBase.clipped &&
          cellHidden(child, mapRect(m, grid->cellRect(cell, count, local)), childBase.clip)) {
        continue;
      }
      if (const Canvas* c = child.getComponent<Canvas>(); c != nullptr && !c->enabled()) continue;
      const RectTransform* rt = child.getComponent<RectTransform>();
      UiRect r = local;
      if (grid != nullptr) {
        r = grid->cellRect(cell, count, local);
      } else if (rt != nullptr) {
        r = rt->rectIn(local);
      }
      if (const GridLayout* own = enabledComponent<GridLayout>(child);
          own != nullptr && own->fitContent) {
        const glm::vec2 want =
            own->preferredSize(std::max(own->firstCell, 0) + activeChildCount(child), r.width);
        if (own->columnMajor()) {
          r.width = want.x;
        } else {
          // Grows downwards with the top edge fixed: y 100 and height 50 with 200 wanted gives y
          // -50, top still 150. y must be set before height, since yMax() uses the old height.
          r.y = r.yMax() - want.y;
          r.height = want.y;
        }
      }
      // Runs after the fit above so that the scroll view sees the content's final size. The rt
      // test keeps an unset content from matching a child without a RectTransform.
      if (scroll != nullptr && scroll->content == rt && rt != nullptr) {
        scroll->setLayoutExtent(local.size(), r.size());
        const glm::vec2 shift = scroll->contentOffset();
        r.x += shift.x;
        r.y += shift.y;
      }
      const glm::vec2 pivot = rt != nullptr ? rt->pivot : glm::vec2(0.5f);
      const glm::vec2 q = r.min() + pivot * r.size();
      const glm::vec3 ls = child.transform().localScale();
      const glm::vec2 k{ls.x, ls.y};
      // Scales about the pivot q, which stays in place: canvas = offset + scale * (q + k * (p -
      // q)). For a rectangle from 100 to 200 with pivot 0.5 and k 0.5 under an identity mapping,
      // the offset is 75 and the edges land on 125 and 175. Turns are not included; they only add
      // up in rotation.
      Mapping cm{m.offset + m.scale * q * (glm::vec2(1.0f) - k), m.scale * k};

      UiNode n = childBase;
      n.object = &child;
      n.rect = mapRect(cm, r);
      n.scale = node.scale * k;
      n.rotation = node.rotation + child.transform().localEulerAngles().z;
      n.depth = node.depth + 1;
      applyGroup(child, n);
      // Hands down r, not n.rect: children are laid out before scaling and cm applies the scale.
      enter(n, r, cm);
    }
    if (leave_ != nullptr && *leave_) (*leave_)(node);
  }

  // A cell (in canvas units) wholly outside the clip, for a child drawn at its cell's size:
  // no scale or turn of its own to take it past the cell.
  static bool cellHidden(const GameObject& child, const UiRect& cell, const UiRect& clip) {
    const Transform& t = child.transform();
    if (t.localScale().x != 1.0f || t.localScale().y != 1.0f ||
        t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
      return false;
    }
    return cell.xMax() <= clip.x || cell.x >= clip.xMax() || cell.yMax() <= clip.y ||
           cell.y >= clip.yMax();
  }

  static void applyGroup(const GameObject& o, UiNode& n) {
    if (const CanvasGroup* g = enabledComponent<CanvasGroup>(o)) {
      n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      n.interactable = n.interactable && g->interactable;
      n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    }
  }

  // With a target, only the branch that leads to it.
  bool wanted(const GameObject& o) const {
    // Siblings refused here have already used up their cell, so the target keeps its right place
    // in a grid.
    return target_ == nullptr || target_ == &o || target_->transform().isChildOf(o.transform());
  }

  const UiTree::Visitor& visit_;
  const GameObject* target_;
  const UiTree::Leave* leave_;
  bool cull_;
};

}  // namespace

Canvas* UiTree::rootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject().getComponent<Canvas>()) found = c;
  }
  return found;
}

bool UiTree::isShown(const GameObject& object) {
  if (!object.activeInHierarchy() || object.pendingDestroy()) return false;
  bool anyCanvas = false;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const Canvas* c = t->gameObject().getComponent<Canvas>()) {
      if (!c->enabled()) return false;
      anyCanvas = true;
    }
  }
  return anyCanvas;
}

bool UiTree::groupsAllowInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const CanvasGroup* g = enabledComponent<CanvasGroup>(t->gameObject())) {
      if (!g->interactable) return false;
    }
  }
  return true;
}

std::vector<Canvas*> UiTree::rootCanvases(Engine& engine) {
  // The UI is drawn and navigated on the main thread; the search of the last call is reused
  // while no object tree changed and the same scenes are up.
  struct Found {
    const Engine* engine = nullptr;
    const Scene* active = nullptr;
    const Scene* kept = nullptr;
    uint64_t epoch = 0;
    std::vector<Canvas*> canvases;  // in scene order
  };
  thread_local Found found;
  Scene* scenes[] = {&engine.activeScene(), &engine.persistentScene()};
  const uint64_t epoch = GameObject::structureEpoch();
  if (found.engine != &engine || found.active != scenes[0] || found.kept != scenes[1] ||
      found.epoch != epoch) {
    found = Found{&engine, scenes[0], scenes[1], epoch, {}};
    for (Scene* s : scenes) {
      for (const auto& o : s->objects()) {
        Canvas* c = o->getComponent<Canvas>();
        if (c == nullptr || !c->isActiveAndEnabled() || o->pendingDestroy()) continue;
        // A nested canvas is reached through its root, and listing it too would visit it twice.
        if (rootCanvasOf(*o) == c) found.canvases.push_back(c);
      }
    }
  }
  // Sorted on a copy and on every call, so a changed sortingOrder takes effect without a new
  // search. Equal orders keep scene order, the active scene before the kept one.
  std::vector<Canvas*> out = found.canvases;
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void UiTree::walk(Canvas& root, glm::vec2 screenPixels, const Visitor& visit, const Leave& leave,
                  bool cullHidden) {
  Walker(visit, nullptr, &leave, cullHidden).root(root, screenPixels);
}

void UiTree::walkAll(Engine& engine, glm::vec2 screenPixels, const Visitor& visit) {
  for (Canvas* c : rootCanvases(engine)) {
    // No culling here, so rows scrolled out of view can still be found and focused.
    walk(*c, screenPixels, visit);
  }
}

std::optional<UiNode> UiTree::nodeOf(const GameObject& object, glm::vec2 screenPixels) {
  if (!isShown(object)) return std::nullopt;
  Canvas* root = rootCanvasOf(object);
  if (root == nullptr) return std::nullopt;
  std::optional<UiNode> found;
  // The lambda becomes a temporary Visitor that Walker keeps by reference; it lasts to the end of
  // this statement, so root() must be called within it.
  Walker(
      [&](const UiNode& n) {
        if (n.object == &object) found = n;
        return !found.has_value();
      },
      &object)
      .root(*root, screenPixels);
  return found;
}

}  // namespace engine
