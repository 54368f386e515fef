#include "engine/player_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(PlayerNotices, EachProblemIsToldOncePerSessionInThePlayersLanguage) {
  engine::PlayerNotices notices;
  EXPECT_TRUE(notices.post({"prefs-unreadable", "Cannot read", "No se puede leer"}));
  EXPECT_TRUE(notices.post({"data-folder-busy", "Busy", "Ocupada"}));
  // Refusal goes by the id: the wording differs here, yet nothing is added.
  EXPECT_FALSE(notices.post({"prefs-unreadable", "again", "otra vez"}));
  ASSERT_EQ(notices.pending().size(), 2u);
  EXPECT_EQ(notices.pending()[0].text("Spanish"), "No se puede leer");
  EXPECT_EQ(notices.pending()[0].text("English"), "Cannot read");
  // A language without its own text gets the English one.
  EXPECT_EQ(notices.pending()[0].text("Klingon"), "Cannot read");

  const auto shown = notices.take();
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(notices.pending().empty());
  // Taken is not forgotten: the same problem later in the session is not told again.
  EXPECT_FALSE(notices.post({"data-folder-busy", "Busy", "Ocupada"}));
  EXPECT_TRUE(notices.pending().empty());
}

}  // namespace

namespace {

// The preferences and the save file post from a loading thread while the menu takes them.
TEST(PlayerNoticesThreads, PostsFromALoadingThreadWhileTheMainThreadTakes) {
  engine::PlayerNotices notices;
  constexpr int kPosts = 200;
  std::thread loader([&] {
    for (int i = 0; i < kPosts; ++i) {
      notices.post({"notice-" + std::to_string(i), "en", "es"});
    }
  });
  size_t taken = 0;
  while (taken < kPosts) {
    if (notices.hasPending()) {
      taken += notices.take().size();
    }
  }
  loader.join();
  EXPECT_EQ(taken, static_cast<size_t>(kPosts));
  EXPECT_TRUE(notices.pending().empty());
}

}  // namespace
