/*
 * Checks the registry that maps names to shared textures, the pixel storage of a texture and the
 * generators for procedural images. Each engine owns a separate registry, filled with built-ins
 * from the start, and one thread may add to it while another lists its names.
 */
#include "engine/texture_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/procedural_textures.h"
#include "engine/random.h"

namespace {

TEST(TextureRegistry, StartsWithBuiltInsAndAddsReplacesRemoves) {
  engine::TextureRegistry r;
  for (const char* name : {"white", "black", "particle_dot"}) {
    EXPECT_TRUE(r.has(name)) << name;
  }
  EXPECT_EQ(r.find("white")->getPixel(0, 0), glm::vec4(1.0f));
  EXPECT_EQ(r.find("missing"), nullptr);

  auto a = std::make_shared<engine::Texture>(2, 2, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  auto b = std::make_shared<engine::Texture>(4, 4);
  r.add("tube", a);
  EXPECT_EQ(r.find("tube"), a);
  // Adding under a name in use replaces the entry; adding null, as below, removes it.
  r.add("tube", b);
  EXPECT_EQ(r.find("tube"), b);
  r.add("tube", nullptr);
  EXPECT_FALSE(r.has("tube"));
  r.add("tube", a);
  r.remove("tube");
  EXPECT_FALSE(r.has("tube"));
}

// Each engine has its registry from construction on; a loading thread may fill it while the
// main thread reads.
TEST(TextureRegistry, EveryEngineOwnsOneThatThreadsMayFill) {
  engine::Engine a;
  engine::Engine b;
  EXPECT_NE(&a.textures(), &b.textures());
  EXPECT_TRUE(a.textures().has("particle_dot"));
  EXPECT_EQ(a.services().get<engine::TextureRegistry>(), nullptr);  // not a late service

  std::thread loader([&a] {
    for (int i = 0; i < 200; ++i) {
      a.textures().add("t" + std::to_string(i), std::make_shared<engine::Texture>(1, 1));
    }
  });
  size_t seen = 0;
  for (int i = 0; i < 200; ++i) {
    // Runs against the loader on purpose. How many names a pass sees depends on timing, so only
    // the upper limit is checked later.
    seen = std::max(seen, a.textures().names().size());
  }
  // Join first: the exact checks below hold only once all additions are done.
  loader.join();
  EXPECT_TRUE(a.textures().has("t199"));
  // The 200 added textures plus the three built-ins.
  EXPECT_EQ(a.textures().names().size(), 203u);
  EXPECT_LE(seen, 203u);
  EXPECT_FALSE(b.textures().has("t0"));
}

TEST(Texture, PixelsClampAndEveryChangeBumpsTheVersion) {
  engine::Texture t(3, 2, glm::vec4(0.0f));
  // Four bytes per pixel, so 3 × 2 pixels take 24.
  EXPECT_EQ(t.pixels().size(), 3u * 2u * 4u);
  const auto v0 = t.version();
  // Channels are clamped to 0..1 and stored as bytes: 2.0 becomes 1 and -1.0 becomes 0, while 0.5
  // falls between two byte values and needs a tolerance of 1/255.
  t.setPixel(2, 1, glm::vec4(2.0f, 0.5f, -1.0f, 1.0f));
  EXPECT_GT(t.version(), v0);
  const glm::vec4 p = t.getPixel(2, 1);
  EXPECT_FLOAT_EQ(p.r, 1.0f);
  EXPECT_NEAR(p.g, 0.5f, 1.0f / 255.0f);
  EXPECT_FLOAT_EQ(p.b, 0.0f);
  // Row 1 is the top row: the last four bytes.
  EXPECT_EQ(t.pixels()[(1 * 3 + 2) * 4], 255);
  const auto v1 = t.version();
  t.setPixel(5, 5, glm::vec4(1.0f));  // outside: ignored
  // An ignored write must not bump the version, or an unchanged texture would look changed.
  EXPECT_EQ(t.version(), v1);
  EXPECT_EQ(t.getPixel(-1, 0), glm::vec4(0.0f));
  // Sizes below one are raised to one, so a texture has at least one pixel.
  engine::Texture tiny(0, -3);
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_EQ(tiny.height(), 1);
}

TEST(ProceduralTextures, ShapesHaveTheirColoursWhereExpected) {
  const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 blue(0.0f, 0.0f, 1.0f, 1.0f);
  // Two cells across 8 pixels are 4 pixels each. Pixel (7, 0) is in cell (1, 0), whose odd sum
  // gives the second colour; (7, 7) is in cell (1, 1), even again, so the first.
  auto checker = engine::makeCheckerTexture(8, 2, red, blue);
  EXPECT_EQ(checker->getPixel(0, 0), red);
  EXPECT_EQ(checker->getPixel(7, 0), blue);
  EXPECT_EQ(checker->getPixel(7, 7), red);

  // The fill colour comes first and the border colour second, so a high red value marks the
  // border.
  auto panel = engine::makePanelTexture(32, blue, red, 0.2f);
  EXPECT_GT(panel->getPixel(0, 16).r, 0.8f);                   // border
  EXPECT_LT(panel->getPixel(16, 16).r, 0.05f);                 // inside
  EXPECT_EQ(panel->getPixel(0, 16), panel->getPixel(31, 16));  // tiles

  auto dot =
      engine::makeRadialTexture(16, glm::vec4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 2.0f);
  // The true centre of 16 pixels lies between 7 and 8, so this pixel is slightly off it and its
  // alpha may be a little under 1.
  EXPECT_GT(dot->getPixel(8, 8).a, 0.9f);
  EXPECT_LT(dot->getPixel(0, 0).a, 0.05f);
  EXPECT_EQ(dot->wrap, engine::WrapMode::Clamp);

  engine::Random r1(9);
  // A second generator with the same seed is needed, because making a texture advances the one it
  // draws from.
  engine::Random r2(9);
  auto n1 = engine::makeNoiseTexture(16, r1, glm::vec4(0.0f), glm::vec4(1.0f));
  auto n2 = engine::makeNoiseTexture(16, r2, glm::vec4(0.0f), glm::vec4(1.0f));
  EXPECT_EQ(n1->pixels(), n2->pixels());
  // Two flat images would also be equal, so this makes sure that the noise differs along a row.
  bool varies = false;
  for (int x = 1; x < 16; ++x) {
    varies = varies || n1->getPixel(x, 3) != n1->getPixel(0, 3);
  }
  EXPECT_TRUE(varies);

  // The gradient runs over the rows, with the first colour in row 0 at the bottom and the second
  // in row 4 at the top.
  auto g = engine::makeGradientTexture(5, red, blue);
  EXPECT_EQ(g->getPixel(0, 0), red);
  EXPECT_EQ(g->getPixel(0, 4), blue);
}

}  // namespace
