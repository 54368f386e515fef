/*
 * Decides which widget holds keyboard or gamepad focus and passes moves, confirm and back to it. A
 * request to move the focus first lays the UI out into a fresh list of reachable widgets, picks
 * one and ends in focusCandidate, which refuses a widget that is not in the list. The focus is
 * kept as a bare pointer, so submit and cancel go through focused(), which checks that the widget
 * is still in the trees before touching it.
 */
#include "engine/ui/ui_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

glm::vec2 unit(NavDirection d) {
  switch (d) {
    case NavDirection::Up:
      return {0.0f, 1.0f};
    case NavDirection::Down:
      return {0.0f, -1.0f};
    case NavDirection::Left:
      return {-1.0f, 0.0f};
    case NavDirection::Right:
      return {1.0f, 0.0f};
  }
  // A zero direction makes move() find nothing, because no widget then lies ahead.
  return {0.0f, 0.0f};
}

Selectable* explicitNeighbour(const Selectable& s, NavDirection d) {
  switch (d) {
    case NavDirection::Up:
      return s.selectOnUp;
    case NavDirection::Down:
      return s.selectOnDown;
    case NavDirection::Left:
      return s.selectOnLeft;
    case NavDirection::Right:
      return s.selectOnRight;
  }
  return nullptr;
}

const UiNavigator::Candidate* findCandidate(const std::vector<UiNavigator::Candidate>& all,
                                            const void* widget) {
  for (const auto& c : all) {
    if (c.widget == widget) return &c;
  }
  return nullptr;
}

}  // namespace

UiNavigator& UiNavigator::of(Engine& engine) {
  if (UiNavigator* n = engine.services().get<UiNavigator>()) return *n;
  engine.services().set<UiNavigator>(std::make_unique<UiNavigator>());
  return *engine.services().get<UiNavigator>();
}

std::vector<UiNavigator::Candidate> UiNavigator::candidates(Engine& engine) const {
  std::vector<Candidate> out;
  UiTree::walkAll(engine, engine.input().screenSize(), [&out](const UiNode& n) {
    // n.canvas is the root canvas, so this refuses the whole tree at its first node.
    if (!n.canvas->navigation) return false;
    Selectable* s = n.object->getComponent<Selectable>();
    // Both locks count: the widget's own flag and the groups above it. A widget that fails is left
    // out, but its children are still visited.
    if (s != nullptr && s->enabled() && s->navigable && s->interactable && n.interactable) {
      out.push_back({s, n.rect});
    }
    return true;
  });
  // Rows by the centre's height (to the nearest two units), then left to right.
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    // Rounded keys rather than a tolerance test keep the order consistent, as the sort needs.
    // Centres at 99.6 and 100.4 both give 50 and share a row.
    const float ya = std::round(a.rect.center().y * 0.5f);
    const float yb = std::round(b.rect.center().y * 0.5f);
    if (ya != yb) return ya > yb;
    return a.rect.center().x < b.rect.center().x;
  });
  return out;
}

Selectable* UiNavigator::focused(Engine& engine) const {
  if (focused_ == nullptr) return nullptr;
  // Asked every frame: the whole walk (every row of a long list) runs only when the trees
  // changed; in between the focused widget is known to exist and its flags are read directly.
  const uint64_t epoch = GameObject::structureEpoch();
  if (placedFor_ != focused_ || placedEpoch_ != epoch) {
    placedFor_ = focused_;
    placedEpoch_ = epoch;
    placed_ = false;
    UiTree::walkAll(engine, engine.input().screenSize(), [this](const UiNode& n) {
      if (placed_ || !n.canvas->navigation) return false;
      // Compares addresses only; focused_ may point at a widget that is gone.
      if (n.object->getComponent<Selectable>() == focused_) placed_ = true;
      return !placed_;
    });
  }
  // focused_ is not cleared here or below, so a widget that is locked for a while has the focus
  // again once it is unlocked.
  if (!placed_) return nullptr;
  auto* s = const_cast<Selectable*>(focused_);
  const Canvas* root = UiTree::rootCanvasOf(s->gameObject());
  const bool reachable = s->enabled() && s->navigable && s->interactable && root != nullptr &&
                         root->navigation && UiTree::groupsAllowInteraction(s->gameObject());
  return reachable ? s : nullptr;
}

bool UiNavigator::focus(Engine& engine, Selectable* widget, bool reveal) {
  return focusCandidate(engine, candidates(engine), widget, reveal);
}

bool UiNavigator::focusCandidate(Engine& engine, const std::vector<Candidate>& all,
                                 Selectable* widget, bool reveal) {
  if (widget == nullptr || findCandidate(all, widget) == nullptr) return false;
  focused_ = widget;
  if (reveal) revealInScroll(engine, *widget);
  return true;
}

bool UiNavigator::move(Engine& engine, NavDirection direction) {
  const auto all = candidates(engine);
  if (all.empty()) return false;
  const Candidate* from = findCandidate(all, focused_);
  if (from == nullptr) {
    return focusCandidate(engine, all, all.front().widget);
  }
  if (from->widget->moveWhileFocused(direction)) return true;
  // An explicit neighbour that cannot take focus ends the move with false; the nearest search is
  // not tried instead.
  if (Selectable* n = explicitNeighbour(*from->widget, direction)) {
    return focusCandidate(engine, all, n);
  }
  // Nearest widget ahead, sideways distance counted double.
  const glm::vec2 d = unit(direction);
  const glm::vec2 origin = from->rect.center();
  const Candidate* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const auto& c : all) {
    if (c.widget == from->widget) continue;
    const glm::vec2 v = c.rect.center() - origin;
    const float along = glm::dot(v, d);
    // Skips widgets behind or level with this one. Moving right from (0, 0), a centre at (100, 40)
    // scores 100 + 2 * 40 = 180 and loses to one at (150, 0) with 150; on a tie the earlier in
    // reading order stays.
    if (along <= 0.5f) continue;
    const float across = std::abs(v.x * d.y - v.y * d.x);
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = &c;
    }
  }
  return best != nullptr && focusCandidate(engine, all, best->widget);
}

bool UiNavigator::next(Engine& engine, bool backwards) {
  const auto all = candidates(engine);
  if (all.empty()) return false;
  const auto n = static_cast<long>(all.size());
  long at = -1;
  for (long i = 0; i < n; ++i) {
    if (all[static_cast<size_t>(i)].widget == focused_) at = i;
  }
  long to = 0;
  if (at < 0) {
    to = backwards ? n - 1 : 0;
  } else {
    // C++ keeps the sign in %, hence the second step: back from 0 among 5 gives -1, then 4.
    to = ((at + (backwards ? -1 : 1)) % n + n) % n;
  }
  return focusCandidate(engine, all, all[static_cast<size_t>(to)].widget);
}

bool UiNavigator::submit(Engine& engine) {
  Selectable* s = focused(engine);
  if (s == nullptr) return false;
  s->submit();
  return true;
}

bool UiNavigator::cancel(Engine& engine) {
  Selectable* s = focused(engine);
  return s != nullptr && s->cancel();
}

void UiNavigator::revealInScroll(Engine& engine, Selectable& widget) const {
  ScrollRect* scroll = nullptr;
  for (Transform* t = widget.transform().parent(); t != nullptr && scroll == nullptr;
       t = t->parent()) {
    scroll = t->gameObject().getComponent<ScrollRect>();
  }
  if (scroll == nullptr) return;
  const glm::vec2 screen = engine.input().screenSize();
  const auto view = UiTree::nodeOf(scroll->gameObject(), screen);
  const auto item = UiTree::nodeOf(widget.gameObject(), screen);
  if (!view || !item) return;
  const UiRect v = view->rect;
  const UiRect w = item->rect;
  glm::vec2 distance{0.0f};
  // Positive y scrolls towards what lies below, positive x towards the right. With a view from 100
  // to 400, an item topping out at 430 gives -30. When an item overhangs both ends, the later test
  // wins, so its bottom or left edge is shown.
  if (w.yMax() > v.yMax()) distance.y = -(w.yMax() - v.yMax());
  if (w.y < v.y) distance.y = v.y - w.y;
  if (w.xMax() > v.xMax()) distance.x = w.xMax() - v.xMax();
  if (w.x < v.x) distance.x = -(v.x - w.x);
  // The distance is turned into the view's own units: 30 canvas units at scale 0.5 are 60. The
  // floor keeps a zero scale from dividing by zero.
  const glm::vec2 s = glm::max(glm::abs(view->scale), glm::vec2(1e-6f));
  if (distance != glm::vec2(0.0f)) scroll->scrollBy(distance / s);
}

}  // namespace engine
