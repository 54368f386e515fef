/*
 * Finds layout problems in a painted frame by comparing the rectangles recorded for its texts and
 * widgets, and puts each into one readable line. layoutProblems takes the texts in drawing order:
 * each is looked at on its own, then against the widgets, then against the texts drawn after it.
 * The helpers settle what counts as touching and how an object is named.
 */
#include "platform/ui/ui_layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace platform {
namespace {

// Less than this in either direction is a touch of anti-aliased edges, not an overlap.
constexpr float kSlackPx = 1.5f;
// A caption this close to its toggle's box reads as part of the box.
constexpr float kToggleGapPx = 4.0f;

// Spans of 0 to 10 and 9 to 20 share 1 pixel, which is within the slack, so they do not overlap.
// Spans that do not meet give a negative size and fail the test as well.
bool overlap(const PxRect& a, const PxRect& b) {
  const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
  const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > kSlackPx && h > kSlackPx;
}

bool empty(const PxRect& r) { return r.width() <= 0.0f || r.height() <= 0.0f; }

// Whether above is the object or one of its ancestors.
bool within(const engine::GameObject& object, const engine::GameObject& above) {
  for (const engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &above) return true;
  }
  return false;
}

// The object's name with at most three ancestors in front, so deep trees still give short lines.
std::string pathOf(const engine::GameObject& object) {
  std::string path = object.name();
  int levels = 0;
  for (const engine::Transform* t = object.transform().parent(); t != nullptr && levels < 3;
       t = t->parent(), ++levels) {
    path = t->gameObject().name() + "/" + path;
  }
  std::replace(path.begin(), path.end(), '\n', ' ');  // a row named after a two-line text
  return path;
}

std::string describe(const DrawnText& t) {
  std::string shown = t.text->visibleText();
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  // A cut text keeps 45 bytes and gets three dots, 48 in all.
  if (shown.size() > 48) shown = shown.substr(0, 45) + "...";
  return pathOf(t.text->gameObject()) + " \"" + shown + "\"";
}

std::string size(float w, float h) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0fx%.0f", static_cast<double>(std::ceil(w)),
                static_cast<double>(std::ceil(h)));
  return buf;
}

}  // namespace

std::vector<std::string> layoutProblems(const UiFrameHits& hits) {
  std::vector<std::string> out;
  for (size_t i = 0; i < hits.texts.size(); ++i) {
    const DrawnText& a = hits.texts[i];
    const engine::GameObject& ao = a.text->gameObject();
    if (!a.fits) {
      out.push_back(describe(a) + " does not fit: it needs " +
                    size(a.block.width(), a.block.height()) + " in " +
                    size(a.rect.width(), a.rect.height()));
    }
    // A text with nothing showing cannot collide; whether it fits has been checked already.
    if (empty(a.block)) continue;
    for (const DrawnWidget& w : hits.widgets) {
      if (w.layer != a.layer) continue;
      const engine::GameObject& wo = w.widget->gameObject();
      const bool own = within(ao, wo);
      if (own && !empty(w.box)) {
        // Widened sideways only. With a box ending at 100 the zone ends at 104: a caption starting
        // at 102 reaches 2 pixels in and is reported, one starting at 103 stays within the slack.
        const PxRect near{w.box.x0 - kToggleGapPx, w.box.y0, w.box.x1 + kToggleGapPx, w.box.y1};
        if (overlap(a.block, near)) {
          out.push_back(describe(a) + " touches the box of " + pathOf(wo));
        }
      }
      if (own || !overlap(a.block, w.rect)) continue;
      // A widget's order is the number of texts drawn before it: with order 3, texts 0 to 2 lie
      // under it and text 3 over it.
      out.push_back(w.order > static_cast<int>(i) ? pathOf(wo) + " covers " + describe(a)
                                                  : describe(a) + " is drawn over " + pathOf(wo));
    }
    // Starting after i meets each pair once, and b is the later one, so it is on top.
    for (size_t j = i + 1; j < hits.texts.size(); ++j) {
      const DrawnText& b = hits.texts[j];
      const engine::GameObject& bo = b.text->gameObject();
      if (b.layer != a.layer || empty(b.block) || within(ao, bo) || within(bo, ao)) continue;
      if (overlap(a.block, b.block)) out.push_back(describe(b) + " is drawn over " + describe(a));
    }
  }
  return out;
}

}  // namespace platform
