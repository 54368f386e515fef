/*
 * Turns the canvases' laid-out nodes into ImGui draw calls and records, in the same pass, where
 * everything landed. paint walks each root canvas: enter draws a node and notes its hits, leave
 * adds scroll bars. The drawing methods share state that paint sets up, namely the draw list, the
 * scale k_, the frame's input and the stack of owners, so they work only within it. Edits made in
 * a text box or picker are queued as actions, which runActions carries out after painting. An open
 * drop-down list waits until the canvases are done, so that it lies on top.
 */
#include "platform/ui/ui_painter.h"

#include <imgui_stdlib.h>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "platform/ui/disc_mesh.h"
#include "platform/ui/rich_text_layout.h"
#include "platform/ui/surface_sheen.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_style.h"
#include "platform/ui/ui_textures.h"

namespace platform {

namespace {

// The object's component of this type, or null when it has none or the component is switched off,
// so callers need only one test.
template <class T>
T* enabledOn(const engine::GameObject& o) {
  T* c = o.getComponent<T>();
  return c != nullptr && c->enabled() ? c : nullptr;
}

// Rectangles that do not meet give a size of zero, not a negative one: 0 to 10 against 20 to 30
// becomes 20 to 20.
PxRect intersect(const PxRect& a, const PxRect& b) {
  PxRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  r.x1 = std::max(r.x1, r.x0);
  r.y1 = std::max(r.y1, r.y0);
  return r;
}

// A negative d grows the rectangle, which drawFocusRing uses.
PxRect inset(const PxRect& r, float d) { return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d}; }

ImVec2 lo(const PxRect& r) { return {r.x0, r.y0}; }
ImVec2 hi(const PxRect& r) { return {r.x1, r.y1}; }

// A corner cannot be rounder than half the shorter side: asking for 20 on a 100 by 30 rectangle
// gives 15. A rectangle without size gives 0.
float rounding(const PxRect& r, float wanted) {
  return std::max(0.0f, std::min(wanted, std::min(r.width(), r.height()) * 0.5f));
}

// A pie of a circle in pieces of at most a quarter turn (each piece is convex). The pieces are
// filled without edge smoothing, so no seams show between them; the outer edge is then
// smoothed with a thin arc.
void fillPie(ImDrawList& dl, ImVec2 c, float radius, float a0, float a1, ImU32 col) {
  // A sweep of 200 degrees is cut into 90, 90 and 20. dir lets the same loop run backwards for
  // counter-clockwise fills, and the small tolerance keeps rounding errors from adding a sliver at
  // the end.
  const float step = glm::half_pi<float>();
  const float dir = a1 >= a0 ? 1.0f : -1.0f;
  const ImDrawListFlags flags = dl.Flags;
  dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
  for (float a = a0; dir * (a1 - a) > 1e-4f; a += dir * step) {
    const float b = dir > 0 ? std::min(a + step, a1) : std::max(a - step, a1);
    dl.PathLineTo(c);
    dl.PathArcTo(c, radius, a, b, 16);
    dl.PathFillConvex(col);
  }
  dl.Flags = flags;
  // 64 segments for a full circle and fewer in proportion, 32 for a half, but at least 8 so that
  // short arcs stay round.
  const int segments =
      std::max(8, static_cast<int>(std::abs(a1 - a0) / glm::two_pi<float>() * 64.0f));
  // Half a pixel inwards, so the 1 pixel stroke ends on the circle's edge.
  dl.PathArcTo(c, radius - 0.5f, a0, a1, segments);
  dl.PathStroke(col, 0, 1.0f);
}

void strokeArc(ImDrawList& dl, ImVec2 c, float radius, float a0, float a1, ImU32 col,
               float thickness) {
  // Without a sweep the two round ends would still leave a dot.
  if (std::abs(a1 - a0) < 1e-4f) return;
  const int segments =
      std::max(8, static_cast<int>(std::abs(a1 - a0) / glm::two_pi<float>() * 64.0f));
  dl.PathArcTo(c, radius, a0, a1, segments);
  dl.PathStroke(col, 0, thickness);
  // Round ends.
  dl.AddCircleFilled(ImVec2(c.x + std::cos(a0) * radius, c.y + std::sin(a0) * radius),
                     thickness * 0.5f, col, 12);
  dl.AddCircleFilled(ImVec2(c.x + std::cos(a1) * radius, c.y + std::sin(a1) * radius),
                     thickness * 0.5f, col, 12);
}

// Turns the vertices added since start about a centre (degrees counter-clockwise on screen).
void rotateSince(ImDrawList& dl, int start, ImVec2 c, float degrees) {
  const float a = glm::radians(degrees);
  const float cs = std::cos(a);
  const float sn = std::sin(a);
  for (int i = start; i < dl.VtxBuffer.Size; ++i) {
    ImVec2& p = dl.VtxBuffer[i].pos;
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    // Window y points down, so the signs of the sine terms are the reverse of the usual formula:
    // at 90 degrees a point right of the centre moves to above it.
    p = ImVec2(c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs);
  }
}

// Blends the material's two colours: a _Val of 0 gives _Color1, 1 gives _Color2, and 0.25 mixes
// three parts of the first with one of the second. Without a material, or when either colour is
// missing, the result is white, which leaves the image's colour as it is.
glm::vec4 materialTint(const engine::Image& img) {
  if (!img.material || !img.material->hasColor("_Color1") || !img.material->hasColor("_Color2")) {
    return glm::vec4(1.0f);
  }
  const float v = std::clamp(img.material->getFloat("_Val", 0.0f), 0.0f, 1.0f);
  return glm::mix(img.material->color("_Color1"), img.material->color("_Color2"), v);
}

}  // namespace

// Canvas rectangles have y pointing up and window ones down, so top and bottom change places. On a
// screen 720 high with k_ at 0.5, a rectangle at y 100 with height 40 spans 650 to 670.
PxRect UiPainter::toWindow(const engine::UiRect& r) const {
  return {r.x * k_, screenPoints_.y - (r.y + r.height) * k_, (r.x + r.width) * k_,
          screenPoints_.y - r.y * k_};
}

// Converts a length in canvas units to window units, following the node's vertical scale; abs
// keeps a mirrored node from giving negative sizes.
float UiPainter::toPx(float units, const engine::UiNode& n) const {
  return units * k_ * std::abs(n.scale.y);
}

// The widget's own flag, its being enabled and the node's flag must all agree.
bool UiPainter::operable(const engine::Selectable& s, const engine::UiNode& n) const {
  return s.interactable && s.enabled() && n.interactable;
}

// The first match wins, so a disabled widget does not light up under the pointer, and a pressed
// one shows its pressed colour although it is hovered too.
glm::vec4 UiPainter::stateTint(const engine::Selectable& s, const engine::UiNode& n) const {
  if (!operable(s, n)) return s.colors.disabled;
  if (frame_.pressed == &s) return s.colors.pressed;
  if (hovered(&s)) return s.colors.highlighted;
  return s.colors.normal;
}

// Sets up the frame's state, walks the canvases and then draws the open list. Call it inside an
// ImGui window, whose draw list it takes. out is emptied and filled again through hits_, and a
// copy stays in previousHits_ to give the next frame its hover.
void UiPainter::paint(engine::Engine& engine, const PaintFrame& frame, UiFrameHits& out) {
  theme_ = engine.uiTheme();
  frame_ = frame;
  hits_ = &out;
  out = {};
  list_ = ImGui::GetWindowDrawList();
  // The screen's size in window units; the lower limit keeps a ratio of zero out of the division.
  screenPoints_ = frame.screenPixels / std::max(frame.pixelsPerPoint, 1e-3f);
  openLists_.clear();
  hasNavigables_ = false;

  // Hover comes from what was on top under the pointer in the frame before.
  hovered_ = nullptr;
  hoveredList_ = nullptr;
  hoveredOption_ = -1;
  // Walked from the back, so the topmost hit decides. The loop stops there even when that hit has
  // no widget, which is how a plain panel keeps hover from what lies under it.
  for (auto it = previousHits_.rbegin(); it != previousHits_.rend(); ++it) {
    if (it->rect.contains(frame.pointer)) {
      hovered_ = it->widget;
      hoveredList_ = it->list;
      hoveredOption_ = it->option;
      break;
    }
  }

  const engine::InputField* wasEditing = editing_;
  // drawInputField sets editing_ again if a field is still being edited. editingSeen_ holds the
  // field of the frame before, so that one which has just started can be told apart and given the
  // keyboard.
  editing_ = nullptr;
  editingSeen_ = wasEditing;
  for (engine::Canvas* canvas : engine::UiTree::rootCanvases(engine)) {
    // Owners must not carry over from one canvas to the next.
    owners_.clear();
    // Window units per canvas unit: a scale factor of 1.5 with 2 pixels per window unit gives
    // 0.75.
    k_ = canvas->scaleFactor(frame.screenPixels) / std::max(frame.pixelsPerPoint, 1e-3f);
    engine::UiTree::walk(
        *canvas, frame.screenPixels, [this](const engine::UiNode& n) { return enter(n); },
        [this](const engine::UiNode& n) { leave(n); }, true);
  }
  // One list open at a time: the first one drawn stays.
  for (size_t i = 1; i < openLists_.size(); ++i) {
    engine::Dropdown* d = openLists_[i].dropdown;
    // Hidden through the queue, so that hide runs after painting and not in the middle of it.
    actions_.push_back([d] { d->hide(); });
  }
  if (!openLists_.empty()) {
    openLists_.resize(1);
    // Drawn after all canvases, and its hits are added last, so it is on top for the eye and for
    // the pointer.
    drawOpenList(openLists_.front(), screenPoints_);
  }
  previousHits_ = out.hits;
}

// The queue is moved out before it runs, so an action that queues another does not disturb the
// loop; the new one waits for the next call. Call this soon after paint, since the actions hold
// plain pointers to widgets.
void UiPainter::runActions() {
  auto pending = std::move(actions_);
  actions_.clear();
  for (auto& a : pending) a();
}

// Records a place the pointer can land on, cut to the node's clip. A node that does not block
// raycasts, or has nothing visible, leaves no entry. The widget and scroll view come from
// ownerWidget_ and ownerScroll_, so enter must have set those for this node first.
void UiPainter::addHit(const engine::UiNode& n, const PxRect& r, bool imguiOwned) {
  if (!n.blocksRaycasts) return;
  PxRect visible = r;
  if (n.clipped) visible = intersect(visible, toWindow(n.clip));
  if (visible.width() <= 0.0f || visible.height() <= 0.0f) return;
  UiHit h;
  h.rect = visible;
  engine::Selectable* w = ownerWidget_;
  // A widget that cannot be operated still swallows the press.
  h.widget = w != nullptr && w->interactable && n.interactable ? w : nullptr;
  h.scroll = ownerScroll_;
  h.imguiOwned = imguiOwned;
  hits_->hits.push_back(h);
}

// Draws one node and records it. Returning true goes with exactly one entry pushed on owners_,
// which leave takes off again; returning false pushes none. The order inside a node is scroll
// view, image, widget, text, and since later hits are on top, it also decides which of them the
// pointer meets first.
bool UiPainter::enter(const engine::UiNode& n) {
  const engine::GameObject& o = *n.object;
  const PxRect r = toWindow(n.rect);
  // An invisible node is passed over only if it does not block the pointer; an invisible blocker
  // still has to leave its hit.
  if (n.alpha <= 0.001f && !n.blocksRaycasts) return false;
  // Marks where this node's vertices begin, for the rotation at the end.
  const int vtxStart = list_->VtxBuffer.Size;
  const bool clip = n.clipped;
  if (clip) {
    const PxRect c = toWindow(n.clip);
    list_->PushClipRect(lo(c), hi(c), true);
  }

  engine::Selectable* self = enabledOn<engine::Selectable>(o);
  engine::Image* img = enabledOn<engine::Image>(o);
  engine::Text* txt = enabledOn<engine::Text>(o);
  engine::ScrollRect* scroll = enabledOn<engine::ScrollRect>(o);
  // The nearest widget and scroll view at or above the node: its own, or its parent's.
  const Owners above = owners_.empty() ? Owners{} : owners_.back();
  ownerWidget_ = self != nullptr ? self : above.widget;
  ownerScroll_ = scroll != nullptr ? scroll : above.scroll;

  if (self != nullptr) {
    // One such widget is enough for keys and the gamepad to be allowed to move the focus.
    if (n.canvas->navigation && self->navigable && operable(*self, n)) hasNavigables_ = true;
    // For a slider, drawSlider replaces this with the track alone.
    hits_->widgetRects[self] = r;
  }
  if (scroll != nullptr) {
    hits_->scrollScale[scroll] = k_ * std::abs(n.scale.y);
    addHit(n, r);  // drags in the gaps between rows scroll too
  }

  if (img != nullptr) {
    glm::vec4 tint(1.0f);
    // The state's colour and glow apply only if the widget names this image as its graphic. The
    // glow is drawn first, so that the image covers its inner edge.
    if (self != nullptr && self->targetGraphic == img) {
      tint = stateTint(*self, n);
      const float round = rounding(r, toPx(img->cornerRadius, n));
      if (operable(*self, n) && (hovered(self) || frame_.pressed == self)) {
        drawGlow(r, round, theme_.accent, n.alpha);
      }
    }
    drawImage(*img, r, n, tint);
    if (img->raycastTarget) addHit(n, r);
    // A shade over the whole window sets what is under it apart (a modal window's backdrop).
    if (img->fillMethod == engine::ImageFill::None && img->sprite.empty() &&
        img->color.a * n.alpha >= kShadeAlpha && r.x0 <= 0.5f && r.y0 <= 0.5f &&
        r.x1 >= screenPoints_.x - 0.5f && r.y1 >= screenPoints_.y - 0.5f) {
      // Texts and widgets recorded from here on carry the higher count as their layer, so
      // layoutProblems does not compare them with what lies under the shade. The half unit of play
      // above allows for rounding.
      ++hits_->shades;
    }
  }

  if (self != nullptr) {
    // What shows of it: a row cut by its scroll view covers nothing outside the view.
    const PxRect shown = clip ? intersect(r, toWindow(n.clip)) : r;
    // Recorded before the widget is drawn, because noteToggleBox looks for this entry. The count
    // of texts so far gives the widget its place among them.
    hits_->widgets.push_back(
        {self, shown, {}, hits_->shades, static_cast<int>(hits_->texts.size())});
    // A widget is one kind: the search stops at the first that matches.
    bool ownImGui = false;
    if (auto* t = dynamic_cast<engine::Toggle*>(self)) {
      drawToggle(*t, r, n);
    } else if (auto* s = dynamic_cast<engine::Slider*>(self)) {
      drawSlider(*s, r, n);
    } else if (auto* d = dynamic_cast<engine::Dropdown*>(self)) {
      drawDropdown(*d, r, n);
    } else if (auto* f = dynamic_cast<engine::InputField*>(self)) {
      drawInputField(*f, r, n);
      // Only during an edit does ImGui's text box need the pointer; otherwise presses on the field
      // are matched with our own hits.
      ownImGui = f->isEditing();
    } else if (auto* p = dynamic_cast<engine::ColorPicker*>(self)) {
      drawColorPicker(*p, r, n);
      ownImGui = true;
    }
    if (img == nullptr || !img->raycastTarget) addHit(n, r, ownImGui);
    if (frame_.focusVisible && frame_.focused == self) {
      const float round = img != nullptr ? rounding(r, toPx(img->cornerRadius, n) + 4.0f)
                                         : rounding(r, toPx(12.0f, n));
      drawFocusRing(r, round, n.alpha);
    }
  }

  if (txt != nullptr) {
    const engine::Selectable* owner = ownerWidget_;
    // Text on or below a widget that is not interactable fades with it.
    const float dim = owner != nullptr && !owner->interactable ? 0.45f : 1.0f;
    drawText(*txt, r, n, dim);
    if (txt->raycastTarget) addHit(n, r);
  }

  if (clip) list_->PopClipRect();
  if (std::abs(n.rotation) > 0.01f) {
    // Only the vertices drawn in this call are turned, about the middle of the rectangle; the
    // recorded hits keep the upright rectangle.
    rotateSince(*list_, vtxStart, ImVec2((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f), n.rotation);
  }
  // The third entry is set only for the node that has the scroll view itself, so its bars are
  // drawn once and not again for its children.
  owners_.push_back({ownerWidget_, ownerScroll_, scroll});
  return true;
}

// Scroll bars are drawn here and not in enter, so that they come after the content and are not
// covered by it.
void UiPainter::leave(const engine::UiNode& n) {
  const Owners here = owners_.back();
  owners_.pop_back();
  if (here.ownScroll != nullptr) {
    drawScrollbars(*here.ownScroll, toWindow(n.rect), n);
  }
}

// Four outlines at 2, 4, 6 and 8 units outside the rectangle, each fainter than the last: 0.22 of
// the alpha, then 0.11, 0.07 and 0.055. Together they look like a soft edge without any blur.
void UiPainter::drawGlow(const PxRect& r, float round, const glm::vec4& color, float alpha) {
  for (int i = 1; i <= 4; ++i) {
    const float d = static_cast<float>(i) * 2.0f;
    list_->AddRect(ImVec2(r.x0 - d, r.y0 - d), ImVec2(r.x1 + d, r.y1 + d),
                   packColor(color, alpha * 0.22f / static_cast<float>(i)), round + d, 0, 2.5f);
  }
}

// The ring runs 4 units outside the widget and so stays clear of the widget's own outline; the
// rounding grows by the same 4 to keep the corners parallel.
void UiPainter::drawFocusRing(const PxRect& r, float round, float alpha) {
  drawGlow(inset(r, -3.0f), round + 3.0f, theme_.focus, alpha);
  list_->AddRect(ImVec2(r.x0 - 4.0f, r.y0 - 4.0f), ImVec2(r.x1 + 4.0f, r.y1 + 4.0f),
                 packColor(theme_.focus, alpha), round + 4.0f, 0, 3.0f);
}

// Draws a disc, a ring, a picture or a plain rounded rectangle, chosen by the sprite's name, and
// cuts it to the image's fill. The colour is the product of the image's own, the state's tint and
// the material's blend. Each clip pushed here must be popped before the end, or it would cut the
// nodes that follow.
void UiPainter::drawImage(const engine::Image& img, const PxRect& r, const engine::UiNode& n,
                          const glm::vec4& tint) {
  const glm::vec4 color = img.color * tint * materialTint(img);
  const ImU32 col = packColor(color, n.alpha);
  const float fill = img.fillAmount();
  // An empty fill draws nothing; without a fill method the amount does not matter.
  if (fill <= 0.0f && img.fillMethod != engine::ImageFill::None) return;
  const ImVec2 c((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
  const float radius = std::min(r.width(), r.height()) * 0.5f;
  const float a0 = -glm::half_pi<float>();  // from the top
  // With y pointing down, growing angles run clockwise on screen: a clockwise fill of 0.25 goes
  // from the top to the right-hand side.
  const float sweep = glm::two_pi<float>() * fill * (img.fillClockwise ? 1.0f : -1.0f);

  // Horizontal and vertical fills clip the full shape to the filled part.
  PxRect part = r;
  if (img.fillMethod == engine::ImageFill::Horizontal) {
    const float w = r.width() * fill;
    // A bar 200 wide filled to 0.25 shows its left 50, or its right 50 when fillOrigin is 1.
    part = img.fillOrigin == 1 ? PxRect{r.x1 - w, r.y0, r.x1, r.y1}
                               : PxRect{r.x0, r.y0, r.x0 + w, r.y1};
  } else if (img.fillMethod == engine::ImageFill::Vertical) {
    const float h = r.height() * fill;
    // Grows upwards from the bottom edge unless fillOrigin is 1, which makes it grow down from the
    // top.
    part = img.fillOrigin == 1 ? PxRect{r.x0, r.y0, r.x1, r.y0 + h}
                               : PxRect{r.x0, r.y1 - h, r.x1, r.y1};
  }
  const bool clipPart = part.x0 != r.x0 || part.x1 != r.x1 || part.y0 != r.y0 || part.y1 != r.y1;
  if (clipPart) list_->PushClipRect(lo(part), hi(part), true);
  // A full radial fill is drawn as the whole shape, without a start and an end meeting at the top.
  const bool radial = img.fillMethod == engine::ImageFill::Radial360 && fill < 1.0f;

  if (img.sprite == "circle") {
    if (radial) {
      fillPie(*list_, c, radius, a0, a0 + sweep, col);
    } else {
      addDisc(*list_, c, radius, col, 64);
    }
  } else if (img.sprite == "ring") {
    const float width = std::max(1.0f, toPx(img.ringWidth, n));
    // A stroke is centred on its path, so a ring of radius 50 and width 10 is stroked at 45 and
    // covers 40 to 50.
    const float mid = radius - width * 0.5f;
    if (radial) {
      strokeArc(*list_, c, mid, a0, a0 + sweep, col, width);
    } else {
      list_->AddCircle(c, mid, col, 64, width);
    }
  } else {
    // With no sprite, or when no texture comes back, the plain shapes below are drawn.
    ImTextureID tex = img.sprite.empty() ? nullptr : textures_.get(img.sprite, log_);
    const float round = rounding(r, toPx(img.cornerRadius, n));
    if (tex != nullptr) {
      list_->AddImageRounded(tex, lo(r), hi(r), ImVec2(0, 0), ImVec2(1, 1), col, round);
    } else if (radial) {
      list_->PushClipRect(lo(r), hi(r), true);
      // Half the diagonal reaches the corners, 50 for a 60 by 80 rectangle, and the clip cuts the
      // pie back to the rectangle.
      fillPie(*list_, c, std::hypot(r.width(), r.height()) * 0.5f, a0, a0 + sweep, col);
      list_->PopClipRect();
    } else if (clipPart && img.fillMethod == engine::ImageFill::Horizontal &&
               part.width() >= 2.0f * round) {
      // A bar's filled part keeps its rounded end.
      list_->PopClipRect();
      // Drawn at its own size and not cut from the full bar, so the clip is lifted for this call
      // and put back for the pop at the end. A part narrower than two corner radii has no room for
      // both rounded ends and takes the clipped path below.
      list_->AddRectFilled(lo(part), hi(part), col, round);
      list_->PushClipRect(lo(part), hi(part), true);
    } else {
      list_->AddRectFilled(lo(r), hi(r), col, round);
      if (round > 0.0f && r.height() > 8.0f && r.height() < 160.0f) {
        // A soft sheen fading down from the top edge reads as a raised surface.
        bool first = true;
        for (const SheenStrip& s : sheenStrips(r.height(), round, 0.011f * n.alpha)) {
          // Only the first strip meets the rounded corners; the others are square.
          list_->AddRectFilled(ImVec2(r.x0, r.y0 + s.top), ImVec2(r.x1, r.y0 + s.bottom),
                               packColor({1.0f, 1.0f, 1.0f, s.alpha}, 1.0f), first ? round : 0.0f,
                               ImDrawFlags_RoundCornersTop);
          first = false;
        }
      }
    }
    if (img.outlineWidth > 0.0f && img.outlineColor.a > 0.0f) {
      const float w = std::max(1.0f, toPx(img.outlineWidth, n));
      // Moved in by half its width, so that the outline stays inside the rectangle. It follows the
      // tint's alpha but not its colour.
      list_->AddRect(
          ImVec2(r.x0 + w * 0.5f, r.y0 + w * 0.5f), ImVec2(r.x1 - w * 0.5f, r.y1 - w * 0.5f),
          packColor(img.outlineColor * glm::vec4(1, 1, 1, tint.a), n.alpha), round, 0, w);
    }
  }
  if (clipPart) list_->PopClipRect();
}

// Lays the text out, draws it and records it for layoutProblems. Text that would be under one unit
// high is skipped, and text too faint to see is not recorded.
void UiPainter::drawText(const engine::Text& t, const PxRect& r, const engine::UiNode& n,
                         float dim) {
  if (t.text.empty()) return;
  const float scale = k_ * std::abs(n.scale.y);
  if (t.fontSize * scale < 1.0f) return;
  const TextLayout layout = layoutToFit(t.runs(), fonts_, scale, r.width(), r.height(), t.wrap,
                                        t.lineSpacing, t.shrinkToFit, t.ellipsis);
  drawTextLayout(*list_, layout, lo(r), hi(r), t.alignment, n.alpha * dim, t.shadow);
  if (n.alpha * dim <= 0.001f) return;
  const ImVec2 at = alignBlock({layout.width, layout.height}, lo(r), hi(r), t.alignment);
  PxRect block{at.x, at.y, at.x + layout.width, at.y + layout.height};
  if (n.clipped) block = intersect(block, toWindow(n.clip));
  // Fit is judged against the whole rectangle, while block is already cut to the clip, so a text
  // half scrolled out of view can still count as fitting.
  hits_->texts.push_back({&t, r, block, fitsIn(layout, r.width(), r.height()), hits_->shades});
}

// Completes the entry that enter has just added for this toggle; the search runs from the back
// because that entry is the newest.
void UiPainter::noteToggleBox(const engine::Toggle& t, const PxRect& box, const engine::UiNode& n) {
  for (auto it = hits_->widgets.rbegin(); it != hits_->widgets.rend(); ++it) {
    if (it->widget == &t) {
      it->box = n.clipped ? intersect(box, toWindow(n.clip)) : box;
      return;
    }
  }
}

// Both looks take their size from the height alone and start at the left edge, which leaves the
// remaining width free for a caption.
void UiPainter::drawToggle(const engine::Toggle& t, const PxRect& r, const engine::UiNode& n) {
  const bool live = operable(t, n);
  const float a = n.alpha * (live ? 1.0f : 0.5f);
  const float h = r.height();
  const bool hot = live && (hovered(&t) || frame_.pressed == &t);
  if (t.look == engine::ToggleLook::Switch) {
    // A height of 50 gives a track 90 wide and 36 high, centred, with a knob of radius 14 whose
    // centre is 18 from the left when off and 72 when on.
    const float th = h * 0.72f;
    const PxRect track{r.x0, r.y0 + (h - th) * 0.5f, r.x0 + h * 1.8f, r.y0 + (h + th) * 0.5f};
    noteToggleBox(t, track, n);
    const float round = th * 0.5f;
    if (t.isOn()) {
      drawGlow(track, round, theme_.accent, a);
      list_->AddRectFilled(lo(track), hi(track),
                           packColor(theme_.accent * glm::vec4(0.75f, 0.75f, 0.75f, 1), a), round);
    } else {
      if (hot) drawGlow(track, round, theme_.outline, a);
      list_->AddRectFilled(lo(track), hi(track), packColor(theme_.track, a), round);
      list_->AddRect(lo(track), hi(track), packColor(theme_.outline, a), round, 0, 2.0f);
    }
    const float kr = th * 0.5f - 4.0f;
    const float kx = t.isOn() ? track.x1 - round : track.x0 + round;
    list_->AddCircleFilled(ImVec2(kx, (track.y0 + track.y1) * 0.5f), kr,
                           packColor(t.isOn() ? theme_.text : theme_.textDim, a), 32);
    return;
  }
  const PxRect box{r.x0, r.y0, r.x0 + h, r.y1};
  noteToggleBox(t, box, n);
  const float round = h * 0.24f;
  if (hot) drawGlow(box, round, theme_.accent, a);
  list_->AddRectFilled(lo(box), hi(box), packColor(theme_.track, a), round);
  list_->AddRect(lo(box), hi(box), packColor(theme_.accent, a * (t.isOn() ? 1.0f : 0.7f)), round, 0,
                 2.0f);
  if (t.isOn()) {
    const PxRect inner = inset(box, h * 0.14f);
    list_->AddRectFilled(lo(inner), hi(inner), packColor(theme_.highlight, a), round * 0.6f);
    // The corners of the tick as shares of the box, so it grows with it.
    const ImVec2 pts[3] = {ImVec2(box.x0 + h * 0.27f, box.y0 + h * 0.52f),
                           ImVec2(box.x0 + h * 0.43f, box.y0 + h * 0.68f),
                           ImVec2(box.x0 + h * 0.74f, box.y0 + h * 0.33f)};
    list_->AddPolyline(pts, 3, packColor(theme_.text, a), 0, std::max(2.0f, h * 0.1f));
  }
}

// The knob's centre travels along the track, so the track is shortened by one knob radius at each
// end to keep the knob inside r.
void UiPainter::drawSlider(engine::Slider& s, const PxRect& r, const engine::UiNode& n) {
  const bool live = operable(s, n);
  const float a = n.alpha * (live ? 1.0f : 0.5f);
  const bool vertical = s.direction == engine::SliderDirection::BottomToTop ||
                        s.direction == engine::SliderDirection::TopToBottom;
  const float across = vertical ? r.width() : r.height();
  const float knob = std::min(across * 0.5f, toPx(15.0f, n));
  const float th = std::max(4.0f, std::min(across * 0.3f, toPx(9.0f, n)));
  PxRect track;
  if (vertical) {
    const float cx = (r.x0 + r.x1) * 0.5f;
    track = {cx - th * 0.5f, r.y0 + knob, cx + th * 0.5f, r.y1 - knob};
  } else {
    const float cy = (r.y0 + r.y1) * 0.5f;
    track = {r.x0 + knob, cy - th * 0.5f, r.x1 - knob, cy + th * 0.5f};
  }
  // Replaces the full rectangle from enter, so that a position is measured along the track.
  hits_->widgetRects[&s] = track;
  const float t = s.normalizedValue();
  PxRect filled = track;
  ImVec2 k;
  // filled grows from the end where the value is 0, and k is the middle of its moving edge.
  // LeftToRight on a track from 15 to 185 with a value of 0.25 puts the knob at 57.5. BottomToTop
  // moves y0, since the top has the smaller y.
  switch (s.direction) {
    case engine::SliderDirection::LeftToRight:
      filled.x1 = track.x0 + track.width() * t;
      k = ImVec2(filled.x1, (track.y0 + track.y1) * 0.5f);
      break;
    case engine::SliderDirection::RightToLeft:
      filled.x0 = track.x1 - track.width() * t;
      k = ImVec2(filled.x0, (track.y0 + track.y1) * 0.5f);
      break;
    case engine::SliderDirection::BottomToTop:
      filled.y0 = track.y1 - track.height() * t;
      k = ImVec2((track.x0 + track.x1) * 0.5f, filled.y0);
      break;
    case engine::SliderDirection::TopToBottom:
      filled.y1 = track.y0 + track.height() * t;
      k = ImVec2((track.x0 + track.x1) * 0.5f, filled.y1);
      break;
  }
  // A fill colour with zero alpha falls back to the theme's accent.
  const glm::vec4 accent = s.fillColor.a > 0.0f ? s.fillColor : theme_.accent;
  const float round = th * 0.5f;
  list_->AddRectFilled(lo(track), hi(track), packColor(theme_.track, a), round);
  list_->AddRect(lo(track), hi(track), packColor(theme_.outline, a * 0.6f), round, 0, 1.5f);
  // Close to the zero end there is nothing to fill, and the glow alone would show as a smudge.
  if (filled.width() > 0.5f && filled.height() > 0.5f) {
    drawGlow(filled, round, accent, a * 0.8f);
    list_->AddRectFilled(lo(filled), hi(filled), packColor(accent, a), round);
  }
  const bool hot = live && (hovered(&s) || frame_.pressed == &s);
  // Three faint discs, the largest first; where they overlap they add up, so the halo gets denser
  // towards the knob.
  for (int i = 3; i >= 1; --i) {
    list_->AddCircleFilled(k, knob + static_cast<float>(i) * (hot ? 3.0f : 2.0f),
                           packColor(accent, a * 0.12f), 32);
  }
  list_->AddCircleFilled(k, knob, packColor(theme_.text, a), 32);
  list_->AddCircle(k, knob - 1.5f, packColor(accent, a), 32, 3.0f);
}

// Draws the closed control. An open list is only queued here, because it has to cover the nodes
// that are still to be drawn.
void UiPainter::drawDropdown(engine::Dropdown& d, const PxRect& r, const engine::UiNode& n) {
  const bool live = operable(d, n);
  const float a = n.alpha * (live ? 1.0f : 0.5f);
  const float round = rounding(r, toPx(14.0f, n));
  // An Image on the same object has already been drawn by enter and serves as the frame.
  if (enabledOn<engine::Image>(*n.object) == nullptr) {
    if (live && (hovered(&d) || d.expanded())) drawGlow(r, round, theme_.accent, a);
    list_->AddRectFilled(lo(r), hi(r), packColor(theme_.panelRaised, a), round);
    list_->AddRect(lo(r), hi(r), packColor(theme_.accent, a * 0.85f), round, 0, 2.0f);
  }
  // The chevron at the right end.
  const float s = std::min(r.height() * 0.16f, toPx(9.0f, n));
  const ImVec2 c(r.x1 - toPx(26.0f, n), (r.y0 + r.y1) * 0.5f);
  const ImU32 col = packColor(theme_.accent, a);
  if (d.expanded()) {
    list_->AddTriangleFilled(ImVec2(c.x - s, c.y + s * 0.55f), ImVec2(c.x + s, c.y + s * 0.55f),
                             ImVec2(c.x, c.y - s * 0.6f), col);
  } else {
    list_->AddTriangleFilled(ImVec2(c.x - s, c.y - s * 0.55f), ImVec2(c.x + s, c.y - s * 0.55f),
                             ImVec2(c.x, c.y + s * 0.6f), col);
  }
  float textPx = toPx(24.0f, n);
  // With a caption object, only its size is needed here, for the list's rows. Without one, the
  // shown text is drawn on the spot at 24 units.
  if (d.captionText != nullptr) {
    textPx = toPx(d.captionText->fontSize, n);
  } else {
    const std::vector<engine::TextRun> runs = {{d.shownText(), {24.0f, false, theme_.text}, false}};
    const TextLayout layout =
        layoutRichText(runs, fonts_, k_ * std::abs(n.scale.y), r.width(), false, 1.0f);
    drawTextLayout(*list_, layout, ImVec2(r.x0 + toPx(18.0f, n), r.y0), hi(r),
                   engine::TextAnchor::MiddleLeft, a, false);
  }
  // A control that cannot be operated gets no list, even while it is expanded.
  if (d.expanded() && live) openLists_.push_back({&d, r, n.alpha, textPx});
}

// While the field is edited, an ImGui text box sits inside the frame drawn here; at other times
// the text or the placeholder is drawn as a plain layout. Nothing is written to the field during
// painting: changes go through actions_.
void UiPainter::drawInputField(engine::InputField& f, const PxRect& r, const engine::UiNode& n) {
  const bool live = operable(f, n);
  const float a = n.alpha * (live ? 1.0f : 0.5f);
  const float round = rounding(r, toPx(14.0f, n));
  const bool edit = f.isEditing() && live;
  if (edit) {
    drawGlow(r, round, theme_.highlight, a);
  } else if (live && hovered(&f)) {
    drawGlow(r, round, theme_.accent, a);
  }
  list_->AddRectFilled(lo(r), hi(r), packColor(theme_.track, a), round);
  list_->AddRect(lo(r), hi(r),
                 packColor(edit ? theme_.highlight : theme_.accent, a * (edit ? 1.0f : 0.75f)),
                 round, 0, edit ? 2.5f : 2.0f);
  const float pad = toPx(18.0f, n);
  const float px = toPx(f.fontSize, n);
  ImFont* font = fonts_.pick(px, false);
  if (font == nullptr) return;

  if (edit) {
    editing_ = &f;
    // Each field uses the same label, so its address keeps the ImGui ids apart.
    ImGui::PushID(&f);
    // The faces come in fixed sizes: one of 26 must be scaled by 1.5 to give 39. The scale belongs
    // to the window that all widgets share, so it is set back to 1 below.
    const float scale = px / font->FontSize;
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(scale);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, a);
    ImGui::SetCursorScreenPos(ImVec2(r.x0 + pad, (r.y0 + r.y1) * 0.5f - px * 0.5f));
    ImGui::SetNextItemWidth(std::max(10.0f, r.width() - 2.0f * pad));
    // Asked for only on the first frame of an edit; doing it each frame would keep pulling the
    // focus back to this field.
    if (editingSeen_ != &f) ImGui::SetKeyboardFocusHere();
    // ImGui edits a copy. A difference is queued as setText ahead of endEdit, so the last typing
    // is stored before the edit ends.
    std::string buffer = f.text();
    const bool enter = ImGui::InputText("##text", &buffer, ImGuiInputTextFlags_EnterReturnsTrue);
    const bool left = ImGui::IsItemDeactivated();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(3);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::PopID();
    engine::InputField* field = &f;
    if (buffer != f.text()) actions_.push_back([field, buffer] { field->setText(buffer); });
    if (enter || left) actions_.push_back([field] { field->endEdit(); });
    return;
  }
  const bool empty = f.text().empty();
  const std::vector<engine::TextRun> runs = {
      {empty ? f.placeholder : f.text(),
       {f.fontSize, false, empty ? theme_.textDim : theme_.text},
       false}};
  const TextLayout layout =
      layoutRichText(runs, fonts_, k_ * std::abs(n.scale.y), r.width(), false, 1.0f);
  // Long text is cut at the padding and does not run over the frame.
  list_->PushClipRect(ImVec2(r.x0 + pad, r.y0), ImVec2(r.x1 - pad, r.y1), true);
  drawTextLayout(*list_, layout, ImVec2(r.x0 + pad, r.y0), ImVec2(r.x1 - pad, r.y1),
                 engine::TextAnchor::MiddleLeft, a, false);
  list_->PopClipRect();
}

// Places ImGui's own picker beside a swatch of the colour. A picker that cannot be operated is
// still drawn, but faded and disabled.
void UiPainter::drawColorPicker(engine::ColorPicker& p, const PxRect& r, const engine::UiNode& n) {
  const bool live = operable(p, n);
  const float a = n.alpha * (live ? 1.0f : 0.5f);
  const float round = rounding(r, toPx(16.0f, n));
  list_->AddRectFilled(lo(r), hi(r), packColor(theme_.track, a), round);
  list_->AddRect(lo(r), hi(r), packColor(theme_.outline, a * 0.7f), round, 0, 2.0f);
  const float pad = toPx(12.0f, n);
  const PxRect area = inset(r, pad);
  const float swatch = toPx(44.0f, n);
  const float bar = ImGui::GetFrameHeight();
  const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
  // ImGui puts a hue bar, and an alpha bar if shown, beside its colour square; each takes one
  // frame height plus the spacing.
  const float bars = (p.showAlpha ? 2.0f : 1.0f) * (bar + spacing);
  // The square's side is the width less the bars, so the area's height plus the bars is the widest
  // picker that fits the height. An area of 400 by 200 with a swatch of 44, a pad of 12 and bars
  // of 30 gives the smaller of 344 and 230, hence a square of 200.
  const float width = std::max(40.0f, std::min(area.width() - swatch - pad, area.height() + bars));

  ImGui::PushID(&p);
  ImGui::PushStyleVar(ImGuiStyleVar_Alpha, a);
  ImGui::SetCursorScreenPos(lo(area));
  ImGui::SetNextItemWidth(width);
  if (!live) ImGui::BeginDisabled();
  glm::vec4 c = p.color();
  float rgba[4] = {c.r, c.g, c.b, c.a};
  ImGuiColorEditFlags flags = ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoInputs |
                              ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoSmallPreview |
                              ImGuiColorEditFlags_PickerHueBar | ImGuiColorEditFlags_NoOptions |
                              ImGuiColorEditFlags_NoTooltip;
  flags |= p.showAlpha ? ImGuiColorEditFlags_AlphaBar : ImGuiColorEditFlags_NoAlpha;
  const bool changed = ImGui::ColorPicker4("##picker", rgba, flags);
  if (!live) ImGui::EndDisabled();
  ImGui::PopStyleVar();
  ImGui::PopID();
  if (changed) {
    engine::ColorPicker* picker = &p;
    // Without an alpha bar the widget keeps the alpha it had.
    const glm::vec4 next(rgba[0], rgba[1], rgba[2], p.showAlpha ? rgba[3] : c.a);
    actions_.push_back([picker, next] { picker->setColor(next); });
  }
  // The chosen colour as a tall swatch beside the picker.
  const PxRect sw{area.x0 + width + pad, area.y0, area.x1, area.y1};
  if (sw.width() > 4.0f) {
    const float sr = rounding(sw, toPx(12.0f, n));
    // c was read before the picker ran, so a change made in this frame shows in the swatch from
    // the next one.
    drawGlow(sw, sr, glm::vec4(glm::vec3(c), 1.0f), a);
    list_->AddRectFilled(lo(sw), hi(sw), packColor(glm::vec4(glm::vec3(c), 1.0f), a), sr);
    list_->AddRect(lo(sw), hi(sw), packColor({1, 1, 1, 0.35f}, a), sr, 0, 1.5f);
  }
}

// The bars only show the position and leave no hits of their own. An axis gets one if it may
// scroll and its content is more than half a unit too long.
void UiPainter::drawScrollbars(const engine::ScrollRect& s, const PxRect& r,
                               const engine::UiNode& n) {
  const glm::vec2 over = s.overflow();
  const glm::vec2 view = s.viewportSize();
  // A position outside 0 to 1 would push the handle out of its track.
  const glm::vec2 pos = glm::clamp(s.normalizedPosition(), glm::vec2(0.0f), glm::vec2(1.0f));
  const float w = std::max(3.0f, toPx(5.0f, n));
  const float m = toPx(6.0f, n);
  if (s.vertical && over.y > 0.5f && view.y > 0.0f) {
    const PxRect track{r.x1 - m - w, r.y0 + m, r.x1 - m, r.y1 - m};
    // The handle takes the same share of the track as the view takes of the content: 300 visible
    // and 300 hidden give half the track. Three times the bar's width is the least, so that it
    // stays visible in long lists.
    const float len = std::max(track.height() * view.y / (view.y + over.y), w * 3.0f);
    // Position 1 is the top, hence the reversal: at 1 the handle sits at the start of the track.
    const float y = track.y0 + (track.height() - len) * (1.0f - pos.y);
    list_->AddRectFilled(lo(track), hi(track), packColor(theme_.outline, n.alpha * 0.18f),
                         w * 0.5f);
    list_->AddRectFilled(ImVec2(track.x0, y), ImVec2(track.x1, y + len),
                         packColor(theme_.outline, n.alpha * 0.9f), w * 0.5f);
  }
  if (s.horizontal && over.x > 0.5f && view.x > 0.0f) {
    const PxRect track{r.x0 + m, r.y1 - m - w, r.x1 - m, r.y1 - m};
    const float len = std::max(track.width() * view.x / (view.x + over.x), w * 3.0f);
    const float x = track.x0 + (track.width() - len) * pos.x;
    list_->AddRectFilled(lo(track), hi(track), packColor(theme_.outline, n.alpha * 0.18f),
                         w * 0.5f);
    list_->AddRectFilled(ImVec2(x, track.y0), ImVec2(x + len, track.y1),
                         packColor(theme_.outline, n.alpha * 0.9f), w * 0.5f);
  }
}

// Draws the rows of the open list and adds their hits. The backdrop's hit goes in first and the
// rows after it, so a row wins where both contain the pointer. Sizes are already in window units,
// which is why the texts are laid out at scale 1.
void UiPainter::drawOpenList(const OpenList& open, glm::vec2 screen) {
  engine::Dropdown& d = *open.dropdown;
  const int count = static_cast<int>(d.options.size());
  if (count == 0) return;
  // Everything outside the list closes it.
  UiHit backdrop;
  backdrop.rect = {0.0f, 0.0f, screen.x, screen.y};
  backdrop.dismiss = true;
  hits_->hits.push_back(backdrop);

  const float rowH = std::max(open.rect.height() * 0.9f, open.textPx * 1.7f);
  // At most seven rows show; a longer list is seen through a window that starts at listOffset.
  const int shown = std::min(count, 7);
  const float pad = 6.0f;
  const float height = static_cast<float>(shown) * rowH + 2.0f * pad;
  // Opens downwards if it fits there, or if it does not fit above either. On a screen 720 high, a
  // control from 600 to 650 with a list 327 high would end at 983, so the list goes above it, from
  // 267 to 594.
  const bool below =
      open.rect.y1 + 6.0f + height <= screen.y || open.rect.y0 - 6.0f - height < 0.0f;
  const float top = below ? open.rect.y1 + 6.0f : open.rect.y0 - 6.0f - height;
  const PxRect box{open.rect.x0, top, open.rect.x1, top + height};

  // Done only when the choice has changed, so an offset moved by other means is not pulled back in
  // each frame.
  if (d.highlighted() != lastHighlight_) {
    // Keep the keyboard's choice in view.
    lastHighlight_ = d.highlighted();
    if (d.highlighted() < d.listOffset) d.listOffset = d.highlighted();
    // With 7 rows, offset 0 and choice 9, the offset becomes 3 and rows 3 to 9 show, the choice
    // last.
    if (d.highlighted() >= d.listOffset + shown) d.listOffset = d.highlighted() - shown + 1;
  }
  // Also brings the offset back in range when the options have become fewer; shown never exceeds
  // count, so the upper limit is at least 0.
  d.listOffset = std::clamp(d.listOffset, 0, count - shown);

  ImDrawList* fg = list_;
  const float a = open.alpha;
  const float round = 14.0f;
  fg->AddRectFilled(ImVec2(box.x0 + 4, box.y0 + 8), ImVec2(box.x1 + 4, box.y1 + 8),
                    packColor({0, 0, 0, 0.45f}, a), round);
  drawGlow(box, round, theme_.accent, a);
  fg->AddRectFilled(lo(box), hi(box), packColor(theme_.panelRaised, a), round);
  fg->AddRect(lo(box), hi(box), packColor(theme_.accent, a), round, 0, 2.0f);
  for (int row = 0; row < shown; ++row) {
    const int i = d.listOffset + row;
    const PxRect rr{box.x0 + pad, box.y0 + pad + static_cast<float>(row) * rowH, box.x1 - pad,
                    box.y0 + pad + static_cast<float>(row + 1) * rowH};
    // The row under the pointer and the one chosen by keyboard can both be lit at the same time.
    const bool hot = (hoveredList_ == &d && hoveredOption_ == i) ||
                     (frame_.focusVisible && d.highlighted() == i);
    if (hot) fg->AddRectFilled(lo(rr), hi(rr), packColor(theme_.button, a), 10.0f);
    const bool chosen = i == d.value();
    const std::vector<engine::TextRun> runs = {
        {d.options[static_cast<size_t>(i)],
         {open.textPx, chosen, chosen ? theme_.accent : theme_.text},
         false}};
    const TextLayout layout = layoutRichText(runs, fonts_, 1.0f, rr.width(), false, 1.0f);
    drawTextLayout(*fg, layout, ImVec2(rr.x0 + 14.0f, rr.y0), hi(rr),
                   engine::TextAnchor::MiddleLeft, a, false);
    if (chosen) {
      const float h = rr.height();
      const ImVec2 pts[3] = {ImVec2(rr.x1 - h * 0.62f, rr.y0 + h * 0.52f),
                             ImVec2(rr.x1 - h * 0.48f, rr.y0 + h * 0.66f),
                             ImVec2(rr.x1 - h * 0.24f, rr.y0 + h * 0.36f)};
      fg->AddPolyline(pts, 3, packColor(theme_.accent, a), 0, 3.0f);
    }
    // Each row names its list and option, from which the next paint takes the hovered row.
    UiHit hit;
    hit.rect = rr;
    hit.widget = &d;
    hit.list = &d;
    hit.option = i;
    hits_->hits.push_back(hit);
  }
  hits_->widgetRects[&d] = open.rect;
}

}  // namespace platform
