#include "platform/ui/flat_colour_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "platform/ui/disc_mesh.h"

namespace {

using platform::flatRuns;
using platform::TriangleRun;

const ImVec2 kWhite{0.25f, 0.75f};

// A square of side `side` as two triangles; UV the white texel or a glyph's.
void square(std::vector<ImDrawVert>& v, std::vector<ImDrawIdx>& idx, float side, bool flat) {
  const ImDrawIdx base = static_cast<ImDrawIdx>(v.size());
  const ImVec2 uv = flat ? kWhite : ImVec2(0.5f, 0.5f);
  for (const ImVec2 p : {ImVec2(0, 0), ImVec2(side, 0), ImVec2(side, side), ImVec2(0, side)}) {
    v.push_back({p, uv, 0xffffffffu});
  }
  for (const int k : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<ImDrawIdx>(base + k));
}

struct Shape {
  float side;
  bool flat;
};

std::vector<TriangleRun> runsOf(const std::vector<Shape>& shapes, float minArea = 1000.0f) {
  std::vector<ImDrawVert> v;
  std::vector<ImDrawIdx> idx;
  for (const Shape& s : shapes) square(v, idx, s.side, s.flat);
  return flatRuns(v.data(), v.size(), idx.data(), static_cast<unsigned>(idx.size()), kWhite,
                  minArea);
}

TEST(FlatColourRuns, LargeFlatShapesGetTheirOwnRunsAndSmallOnesStayTextured) {
  struct Case {
    const char* what;
    std::vector<Shape> shapes;
    std::vector<TriangleRun> expected;
  };
  const Case cases[] = {
      {"one large flat panel", {{100, true}}, {{0, 6, true}}},
      {"text only", {{100, false}, {10, false}}, {{0, 12, false}}},
      {"panel, text, panel",
       {{100, true}, {8, false}, {50, true}},
       {{0, 6, true}, {6, 6, false}, {12, 6, true}}},
      // An outline of 20x20 between two glyphs is not worth two shader switches.
      {"small flat shape between glyphs", {{8, false}, {20, true}, {8, false}}, {{0, 18, false}}},
      // Small flat pieces in a row add up: a disc's fringe next to its inside.
      {"adjacent small flat pieces",
       {{8, false}, {25, true}, {25, true}},
       {{0, 6, false}, {6, 12, true}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TriangleRun> runs = runsOf(c.shapes);
    ASSERT_EQ(runs.size(), c.expected.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].firstIndex, c.expected[i].firstIndex) << i;
      EXPECT_EQ(runs[i].indexCount, c.expected[i].indexCount) << i;
      EXPECT_EQ(runs[i].flat, c.expected[i].flat) << i;
    }
  }
}

TEST(FlatColourRuns, BrokenIndicesAndAPartialTriangleAreLeftToTheTexturedShader) {
  std::vector<ImDrawVert> v;
  std::vector<ImDrawIdx> idx;
  square(v, idx, 100, true);
  idx[4] = 99;       // past the vertices
  idx.push_back(0);  // a stray index
  const auto runs =
      flatRuns(v.data(), v.size(), idx.data(), static_cast<unsigned>(idx.size()), kWhite, 1000.0f);
  // The first triangle alone covers 5000 px and stays flat; the broken one and the stray index
  // are drawn as they are.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(runs[0].flat);
  EXPECT_EQ(runs[0].indexCount, 3u);
  EXPECT_FALSE(runs[1].flat);
  EXPECT_EQ(runs[1].firstIndex, 3u);
  EXPECT_EQ(runs[1].indexCount, 4u);
}

TEST(DiscMesh, TrianglesTileThePolygonOnceEach) {
  for (const int n : {3, 4, 5, 7, 16, 64, 100}) {
    SCOPED_TRACE(n);
    const auto triangles = platform::discTriangles(n);
    ASSERT_EQ(triangles.size(), static_cast<size_t>(n - 2));
    // Corners on the unit circle: the triangles' areas add up to the polygon's exactly when
    // they neither overlap nor leave gaps (every one of them lies inside the convex polygon).
    auto corner = [n](int i) {
      const double a = 6.283185307179586 * i / n;
      return std::pair<double, double>(std::cos(a), std::sin(a));
    };
    double sum = 0.0;
    for (const auto& t : triangles) {
      for (const int i : t) ASSERT_TRUE(i >= 0 && i < n);
      const auto [ax, ay] = corner(t[0]);
      const auto [bx, by] = corner(t[1]);
      const auto [cx, cy] = corner(t[2]);
      const double area = std::abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) * 0.5;
      EXPECT_GT(area, 1e-9);
      sum += area;
    }
    const double polygon = 0.5 * n * std::sin(6.283185307179586 / n);
    EXPECT_NEAR(sum, polygon, 1e-9);
  }
  EXPECT_TRUE(platform::discTriangles(2).empty());
}

}  // namespace

namespace {

// A draw list as ImGui leaves it after Render, without a context: one command per texture.
struct ListFixture {
  ImDrawList list{nullptr};
  ImDrawList* lists[1] = {&list};
  ImDrawData data;
  engine::Log log;
  ImTextureID atlas = reinterpret_cast<ImTextureID>(7);

  ListFixture() {
    data.CmdLists = lists;
    data.CmdListsCount = 1;
  }
  void command(ImTextureID texture, const std::vector<Shape>& shapes) {
    std::vector<ImDrawVert> v;
    std::vector<ImDrawIdx> idx;
    for (const Shape& s : shapes) square(v, idx, s.side, s.flat);
    ImDrawCmd cmd;
    cmd.TextureId = texture;
    cmd.VtxOffset = static_cast<unsigned>(list.VtxBuffer.Size);
    cmd.IdxOffset = static_cast<unsigned>(list.IdxBuffer.Size);
    cmd.ElemCount = static_cast<unsigned>(idx.size());
    for (const ImDrawVert& x : v) list.VtxBuffer.push_back(x);
    for (const ImDrawIdx i : idx) list.IdxBuffer.push_back(i);
    list.CmdBuffer.push_back(cmd);
  }
};

TEST(FlatColourPass, SplitsTheAtlasCommandsAndSwitchesBackBeforeOthers) {
  ListFixture f;
  f.command(f.atlas, {{100, true}, {8, false}});
  const ImTextureID picture = reinterpret_cast<ImTextureID>(9);
  f.command(picture, {{100, true}});
  f.command(f.atlas, {{100, true}});
  platform::FlatColourPass pass;
  pass.split(f.data, f.atlas, kWhite, f.log);

  // flat panel | glyph | a picture (left alone) | flat panel, then back for the next list.
  const ImVector<ImDrawCmd>& out = f.list.CmdBuffer;
  ASSERT_EQ(out.Size, 8);
  EXPECT_NE(out[0].UserCallback, nullptr);
  EXPECT_NE(out[0].UserCallback, ImDrawCallback_ResetRenderState);
  EXPECT_EQ(out[1].IdxOffset, 0u);
  EXPECT_EQ(out[1].ElemCount, 6u);
  EXPECT_EQ(out[2].UserCallback, ImDrawCallback_ResetRenderState);
  EXPECT_EQ(out[3].IdxOffset, 6u);
  EXPECT_EQ(out[3].ElemCount, 6u);
  EXPECT_EQ(out[4].TextureId, picture);
  EXPECT_EQ(out[4].ElemCount, 6u);
  EXPECT_NE(out[5].UserCallback, nullptr);
  EXPECT_EQ(out[6].IdxOffset, 18u);
  EXPECT_EQ(out[6].VtxOffset, 12u);
  EXPECT_EQ(out[7].UserCallback, ImDrawCallback_ResetRenderState);
  int drawn = 0;
  for (const ImDrawCmd& c : out) drawn += c.UserCallback == nullptr ? c.ElemCount : 0;
  EXPECT_EQ(drawn, 24) << "every index is still drawn once";
}

TEST(FlatColourPass, LeavesCommandsAloneWhenOffOrWhenTheirOffsetsAreBroken) {
  ListFixture f;
  f.command(f.atlas, {{100, true}});
  f.command(f.atlas, {{100, true}});
  f.list.CmdBuffer[1].VtxOffset = 1000;  // past the vertices
  f.command(f.atlas, {{100, true}});
  f.list.CmdBuffer[2].ElemCount = 600;  // past the indices
  platform::FlatColourPass pass;
  pass.enabled = false;
  pass.split(f.data, f.atlas, kWhite, f.log);
  EXPECT_EQ(f.list.CmdBuffer.Size, 3);

  pass.enabled = true;
  pass.split(f.data, f.atlas, kWhite, f.log);
  // Only the first is split; the broken ones go to ImGui's backend as they were, textured.
  const ImVector<ImDrawCmd>& out = f.list.CmdBuffer;
  ASSERT_EQ(out.Size, 5);
  EXPECT_NE(out[0].UserCallback, nullptr);
  EXPECT_EQ(out[2].UserCallback, ImDrawCallback_ResetRenderState);
  EXPECT_EQ(out[3].VtxOffset, 1000u);
  EXPECT_EQ(out[4].ElemCount, 600u);
}

}  // namespace
