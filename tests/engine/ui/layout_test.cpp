/*
 * Checks where the interface layout puts rectangles and which objects it shows, orders or skips.
 * Anchoring and canvas scaling are tables of inputs and expected results; the Tree fixture builds
 * small interfaces with UiBuilder and asks UiTree for the laid out nodes. Rectangles are given by
 * their lower left corner with y growing upward, which is why positions near the top are written
 * as 720 minus a distance. Several tests change a built tree in place and ask again, so a stale
 * result would fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_tree.h"
#include "support/headless_engine.h"

namespace {

using engine::UiPlace;
using engine::UiRect;
using testing_support::HeadlessEngine;

void expectRect(const UiRect& got, const UiRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct AnchorCase {
  const char* name;
  UiPlace place;
  UiRect expected;
};

class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, PlacesTheRectangleInItsParent) {
  HeadlessEngine h;
  auto& o = h.scene().createObject("o");
  auto& rt = o.addComponent<engine::RectTransform>();
  GetParam().place.applyTo(rt);
  expectRect(rt.rectIn({0.0f, 0.0f, 1280.0f, 720.0f}), GetParam().expected);
}

// With a corner anchor the offset moves that same corner of the rectangle: in the top left case
// the top edge is 720 - 140 = 580 and the bottom 580 - 72 = 508. fill takes its insets as left,
// right, top and bottom, so the width is 1280 - 10 - 20 = 1250. The strip's anchors span the whole
// width and its size of -20 is added to that: 1260.
INSTANTIATE_TEST_SUITE_P(
    Places, Anchoring,
    ::testing::Values(
        AnchorCase{"centred", UiPlace::centered({200, 100}), {540, 310, 200, 100}},
        AnchorCase{
            "centred with offset", UiPlace::centered({200, 100}, {10, -20}), {550, 290, 200, 100}},
        AnchorCase{"stretched with insets", UiPlace::fill(10, 20, 30, 40), {10, 40, 1250, 650}},
        AnchorCase{
            "top left corner", UiPlace::at({0, 1}, {30, -140}, {380, 72}), {30, 508, 380, 72}},
        AnchorCase{
            "bottom right corner", UiPlace::at({1, 0}, {-10, 10}, {100, 50}), {1170, 10, 100, 50}},
        AnchorCase{"bottom strip",
                   UiPlace{{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 50}},
                   {10, 10, 1260, 50}}),
    [](const auto& param) {
      // GoogleTest accepts no spaces in the names of parameter cases, so "bottom strip" becomes
      // "bottom_strip".
      std::string n = param.param.name;
      for (char& ch : n) {
        if (ch == ' ') ch = '_';
      }
      return n;
    });

struct ScaleCase {
  glm::vec2 screen;
  engine::CanvasScaleMode mode;
  float match;
  float expected;
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, ScalesFromTheReferenceResolution) {
  HeadlessEngine h;
  auto& c = h.scene().createObject("c").addComponent<engine::Canvas>();
  c.scaleMode = GetParam().mode;
  c.matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(c.scaleFactor(GetParam().screen), GetParam().expected, 1e-4f);
}

constexpr auto kExpand = engine::CanvasScaleMode::Expand;
constexpr auto kShrink = engine::CanvasScaleMode::Shrink;
constexpr auto kMatch = engine::CanvasScaleMode::MatchWidthOrHeight;

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScaleCase{{1280, 720}, kExpand, 0, 1.0f},
                                           ScaleCase{{1920, 1080}, kExpand, 0, 1.5f},
                                           ScaleCase{{640, 360}, kExpand, 0, 0.5f},
                                           ScaleCase{{800, 600}, kExpand, 0, 0.625f},
                                           ScaleCase{{2560, 720}, kExpand, 0, 1.0f},
                                           ScaleCase{{2560, 720}, kShrink, 0, 2.0f},
                                           ScaleCase{{2560, 720}, kMatch, 0.5f, 1.41421f},
                                           ScaleCase{{2560, 720}, kMatch, 0.0f, 2.0f},
                                           ScaleCase{{2560, 720}, kMatch, 1.0f, 1.0f},
                                           ScaleCase{{0, 0}, kExpand, 0, 1.0f},
                                           ScaleCase{{-5, 720}, kMatch, 0.5f, 1.0f}));

// The root is the window divided by the scale: 800 by 600 at 0.625 gives 1280 by 960. An empty
// window falls back to the reference size.
TEST(CanvasRoot, CoversTheWindowInReferenceUnits) {
  HeadlessEngine h;
  auto& c = h.scene().createObject("c").addComponent<engine::Canvas>();
  expectRect(c.rootRect({1920, 1080}), {0, 0, 1280, 720});
  expectRect(c.rootRect({2560, 720}), {0, 0, 2560, 720});
  expectRect(c.rootRect({800, 600}), {0, 0, 1280, 960});
  expectRect(c.rootRect({0, 0}), {0, 0, 1280, 720});
}

// Members are initialised in the order declared, which matters here: the builder takes the
// engine's scene, and the canvas comes from the builder. The screen equals the reference size, so
// the scale is 1 and the expected numbers need no conversion.
class Tree : public ::testing::Test {
 protected:
  HeadlessEngine h;
  engine::UiBuilder b{h.scene()};
  engine::Canvas& canvas = b.canvas("Canvas");
  const glm::vec2 screen{1280, 720};

  // An object without a node fails the test under its name, and the zero rectangle lets the test
  // go on to its other checks.
  UiRect rectOf(const engine::GameObject& o) {
    auto n = engine::UiTree::nodeOf(o, screen);
    EXPECT_TRUE(n.has_value()) << o.name();
    return n ? n->rect : UiRect{};
  }
};

TEST_F(Tree, ChildrenFollowTheirParentAndItsScale) {
  auto& panel = b.node(canvas.gameObject(), "Panel", UiPlace::centered({400, 200}));
  auto& child = b.node(panel, "Child", UiPlace::at({0, 0}, {0, 0}, {100, 50}));
  expectRect(rectOf(child), {440, 260, 100, 50});
  // Half scale about the panel's centre pulls the child towards it.
  panel.transform().setLocalScale({0.5f, 0.5f, 1.0f});
  expectRect(rectOf(panel), {540, 310, 200, 100});
  // The child's corner lies (-200, -100) from the panel's centre at (640, 360); halved, that puts
  // it at (540, 310).
  expectRect(rectOf(child), {540, 310, 50, 25});
  // A bar scaled along x from its left pivot, as a progress fill is.
  auto& fill = b.node(panel, "Fill", UiPlace{{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
  fill.transform().setLocalScale({0.25f, 1.0f, 1.0f});
  // A quarter of the panel's 400 is 100, halved again by the panel's own scale to 50, with the
  // left edge in place.
  expectRect(rectOf(fill), {540, 310, 50, 100});
}

TEST_F(Tree, ObjectsWithoutRectTransformFillTheirParent) {
  auto& panel = b.node(canvas.gameObject(), "Panel", UiPlace::centered({400, 200}));
  auto& bare = h.scene().createObject("Bare", &panel.transform());
  expectRect(rectOf(bare), rectOf(panel));
}

TEST_F(Tree, GridLaysOutActiveChildrenAndGrowsToFit) {
  // The height of 0 is replaced by what the grid needs. The place hangs from its top left corner,
  // so the area grows downward.
  auto& area = b.node(canvas.gameObject(), "Area", UiPlace::at({0, 1}, {0, 0}, {500, 0}));
  auto& grid = area.addComponent<engine::GridLayout>();
  grid.cellSize = {100, 40};
  grid.spacing = {10, 5};
  grid.columns = 2;
  grid.paddingLeft = 20;
  grid.paddingTop = 8;
  std::vector<engine::GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(&b.node(area, "c" + std::to_string(i), UiPlace{}));
  cells[1]->setActive(false);
  // Active children c0 c2 c3 c4 fill cells 0..3.
  expectRect(rectOf(*cells[0]), {20, 720 - 8 - 40, 100, 40});
  // Cell 1 starts after the padding, one cell and one gap: 20 + 100 + 10 = 130. The inactive c1
  // leaves no hole.
  expectRect(rectOf(*cells[2]), {130, 720 - 8 - 40, 100, 40});
  expectRect(rectOf(*cells[3]), {20, 720 - 8 - 85, 100, 40});
  // Two rows of 40 with a gap of 5 plus the top padding.
  expectRect(rectOf(area), {0, 720 - 93, 500, 93});
}

TEST_F(Tree, GridChildrenStartAtTheFirstCellAndTheEmptyCellsCountForItsSize) {
  auto& area = b.node(canvas.gameObject(), "Area", UiPlace::at({0, 1}, {0, 0}, {500, 0}));
  auto& grid = area.addComponent<engine::GridLayout>();
  grid.cellSize = {100, 40};
  grid.spacing = {10, 5};
  grid.columns = 2;
  grid.paddingTop = 8;
  grid.firstCell = 5;
  auto& c0 = b.node(area, "c0", UiPlace{});
  auto& c1 = b.node(area, "c1", UiPlace{});
  // Cells 5 and 6: the right one of the third row, the left one of the fourth.
  expectRect(rectOf(c0), {110, 720 - 8 - 2 * 45 - 40, 100, 40});
  expectRect(rectOf(c1), {0, 720 - 8 - 3 * 45 - 40, 100, 40});
  // Four rows of 40 with three gaps of 5 below the padding.
  expectRect(rectOf(area), {0, 720 - 183, 500, 183});
}

TEST(Grid, FlexibleColumnsFitTheWidth) {
  engine::GridLayout g;
  g.columns = 0;
  g.cellSize = {100, 10};
  g.spacing = {10, 0};
  // n columns need n * 100 + (n - 1) * 10: three need 320, so 319 leaves two. Padding counts on
  // both sides, 340 - 20 = 320, and a width below one cell still gives one column.
  const struct {
    float width, padding;
    int columns;
  } cases[] = {{320, 0, 3}, {319, 0, 2}, {440, 0, 4}, {50, 0, 1}, {340, 10, 3}, {339, 10, 2}};
  for (const auto& c : cases) {
    g.paddingLeft = g.paddingRight = c.padding;
    EXPECT_EQ(g.gridShape(7, c.width).x, c.columns) << c.width << " " << c.padding;
  }
}

TEST(Grid, RowsOnlyFillsColumnByColumn) {
  engine::GridLayout g;
  g.columns = 0;
  g.rows = 2;
  g.cellSize = {50, 20};
  const UiRect area{0, 0, 1000, 40};
  // Five cells in two rows need three columns. Index 1 goes below index 0, and index 2 starts the
  // next column at its top, y = 20.
  EXPECT_EQ(g.gridShape(5, 1000), glm::ivec2(3, 2));
  expectRect(g.cellRect(1, 5, area), {0, 0, 50, 20});
  expectRect(g.cellRect(2, 5, area), {50, 20, 50, 20});
  EXPECT_EQ(g.preferredSize(5, 1000), glm::vec2(150, 40));
}

TEST_F(Tree, ScrollViewShiftsItsContent) {
  auto& scroll = b.scrollList(canvas.gameObject(), "List", UiPlace::at({0, 1}, {0, 0}, {400, 200}),
                              {380, 50}, {0, 10}, 1);
  std::vector<engine::GameObject*> rows;
  for (int i = 0; i < 6; ++i) {
    rows.push_back(
        &b.button(scroll.content->gameObject(), "Row" + std::to_string(i), "r", UiPlace{})
             .gameObject());
  }
  // 6 rows of 50, 5 gaps of 10, 10 padding each side: 370 tall in a 200 view.
  const float top = 720 - 10 - 50;
  expectRect(rectOf(*rows[0]), {10, top, 380, 50});
  EXPECT_NEAR(scroll.overflow().y, 170, 1e-3f);
  scroll.setVerticalNormalizedPosition(0.0f);  // the bottom is shown
  // The content moves up by the whole overflow, which takes the row to 830, above the view's top
  // at 720; nodeOf still returns its node, with the view as the clip.
  expectRect(rectOf(*rows[0]), {10, top + 170, 380, 50});
  auto node = engine::UiTree::nodeOf(*rows[0], screen);
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->clipped);
  expectRect(node->clip, {0, 520, 400, 200});
  // Positions past the ends are kept as set and laid out clamped.
  scroll.setVerticalNormalizedPosition(-0.02f);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), -0.02f);
  expectRect(rectOf(*rows[0]), {10, top + 170, 380, 50});
  // The move starts from the clamped position 0, not from -0.02: 85 of the 170 overflow gives 0.5,
  // where -0.02 would lead to 0.48.
  scroll.scrollBy({0, -85});  // back up half-way
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(Tree, DisabledCanvasesAndInactiveObjectsAreNotShown) {
  auto& settings = b.screen(canvas.gameObject(), "Settings");
  auto& caption = b.label(settings.gameObject(), "Graphics", "Graphics", UiPlace{});
  EXPECT_TRUE(engine::UiTree::isShown(caption.gameObject()));
  settings.setEnabled(false);
  EXPECT_FALSE(engine::UiTree::isShown(caption.gameObject()));
  EXPECT_FALSE(engine::UiTree::nodeOf(caption.gameObject(), screen));
  settings.setEnabled(true);
  settings.gameObject().setActive(false);
  EXPECT_FALSE(engine::UiTree::isShown(caption.gameObject()));
  auto& loose = h.scene().createObject("Loose");
  EXPECT_FALSE(engine::UiTree::isShown(loose));  // no canvas above it
}

TEST_F(Tree, CanvasGroupsMultiplyAlphaAndLockWidgets) {
  auto& outer = b.node(canvas.gameObject(), "Outer", UiPlace{});
  auto& og = outer.addComponent<engine::CanvasGroup>();
  og.alpha = 0.5f;
  auto& inner = b.node(outer, "Inner", UiPlace{});
  inner.addComponent<engine::CanvasGroup>().alpha = 0.5f;
  auto& button = b.button(inner, "Ok", "OK", UiPlace{});
  auto n = engine::UiTree::nodeOf(button.gameObject(), screen);
  ASSERT_TRUE(n);
  EXPECT_FLOAT_EQ(n->alpha, 0.25f);
  EXPECT_TRUE(button.isInteractable());
  og.interactable = false;
  EXPECT_FALSE(button.isInteractable());
  EXPECT_FALSE(engine::UiTree::nodeOf(button.gameObject(), screen)->interactable);
}

// Overlay is made before Hud, so the order of creation would not pass. Off is left out because it
// is disabled.
TEST_F(Tree, RootCanvasesDrawInSortingOrder) {
  auto& overlay = b.canvas("Overlay", 10);
  auto& hud = b.canvas("Hud", -1);
  auto& off = b.canvas("Off", 0);
  off.setEnabled(false);
  const auto roots = engine::UiTree::rootCanvases(h.engine());
  EXPECT_EQ(roots, (std::vector<engine::Canvas*>{&hud, &canvas, &overlay}));
}

TEST_F(Tree, RootCanvasesFollowChangesOfTheTrees) {
  auto roots = [this] { return engine::UiTree::rootCanvases(h.engine()); };
  EXPECT_EQ(roots(), (std::vector<engine::Canvas*>{&canvas}));
  auto& top = b.canvas("Top", 5);
  EXPECT_EQ(roots(), (std::vector<engine::Canvas*>{&canvas, &top}));
  top.sortingOrder = -5;  // a plain field: the order is taken at every call
  EXPECT_EQ(roots(), (std::vector<engine::Canvas*>{&top, &canvas}));
  top.setEnabled(false);
  EXPECT_EQ(roots(), (std::vector<engine::Canvas*>{&canvas}));
  top.setEnabled(true);
  top.gameObject().transform().setParent(&canvas.transform());  // now a screen inside
  EXPECT_EQ(roots(), (std::vector<engine::Canvas*>{&canvas}));
  top.gameObject().transform().setParent(nullptr);
  canvas.gameObject().setActive(false);
  EXPECT_EQ(roots(), (std::vector<engine::Canvas*>{&top}));
  h.scene().destroy(top.gameObject());
  EXPECT_TRUE(roots().empty());
  // The destroyed canvas must be gone from the list at once, and still be gone after a frame has
  // passed.
  h.frames(1);
  EXPECT_TRUE(roots().empty());
}

TEST_F(Tree, ACullingWalkSkipsTheRowsOutsideTheScrollView) {
  auto& scroll = b.scrollList(canvas.gameObject(), "List", UiPlace::at({0, 1}, {0, 0}, {400, 200}),
                              {380, 50}, {0, 10}, 1);
  for (int i = 0; i < 100; ++i) {
    b.button(scroll.content->gameObject(), "Row" + std::to_string(i), "r", UiPlace{});
  }
  auto visitedRows = [&](bool cull) {
    std::vector<std::string> rows;
    engine::UiTree::walk(
        canvas, screen,
        [&rows](const engine::UiNode& n) {
          // rfind from position 0 can match only at the start, so this tests for the prefix and
          // leaves out the other nodes of the list.
          if (n.object->name().rfind("Row", 0) == 0) rows.push_back(n.object->name());
          return true;
        },
        {}, cull);
    return rows;
  };
  EXPECT_EQ(visitedRows(false).size(), 100u);
  // Padding 10, rows of 50 every 60: rows 0 to 3 reach into the 200 tall view.
  EXPECT_EQ(visitedRows(true), (std::vector<std::string>{"Row0", "Row1", "Row2", "Row3"}));
  scroll.setVerticalNormalizedPosition(0.0f);
  // The content is 6010 tall, so the view shows 5810 to 6010 of it; row 96 spans 5770 to 5820 and
  // reaches in, while row 95 ends at 5760.
  EXPECT_EQ(visitedRows(true), (std::vector<std::string>{"Row96", "Row97", "Row98", "Row99"}));
  // A scaled row may reach past its cell: it is walked wherever it is.
  scroll.content->transform().child(0)->setLocalScale({2.0f, 2.0f, 1.0f});
  const auto scaled = visitedRows(true);
  EXPECT_EQ(scaled.size(), 5u);
  EXPECT_EQ(scaled.front(), "Row0");
  // Inactive rows leave the layout: the view shows the rows that take their cells.
  for (int i = 96; i < 100; ++i)
    scroll.content->transform().child(i)->gameObject().setActive(false);
  // With 96 rows left the content is 5770 tall and position 0 still means its bottom, so Row95
  // comes last. Row0 is still scaled and walked, so only the end of the list is compared.
  EXPECT_EQ(visitedRows(true).back(), "Row95");
}

}  // namespace
