/*
 * Checks a registry that holds one service for each type, either owned or borrowed from the
 * caller. The first test goes through setting, replacing and clearing on one thread; the second
 * reads one type on a loading thread while the main thread adds others, and counts wrong answers.
 */
#include "engine/service_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct Audio {
  int id = 0;
};
// Gives each N its own type, and so its own entry in the registry.
template <int N>
struct Other {};

TEST(ServiceRegistry, OwnedBorrowedAndMissingServices) {
  engine::ServiceRegistry services;
  EXPECT_EQ(services.get<Audio>(), nullptr);
  EXPECT_THROW(services.require<Audio>(), std::logic_error);
  services.set(std::make_unique<Audio>(Audio{1}));
  EXPECT_EQ(services.require<Audio>().id, 1);
  Audio borrowed{2};
  services.setBorrowed(&borrowed);
  EXPECT_EQ(services.get<Audio>(), &borrowed);
  services.clear();
  EXPECT_EQ(services.get<Audio>(), nullptr);
}

// A scene building on a loading thread looks a service up while the main thread's first
// interface frame adds its own (ThreadSanitizer sees any unguarded access).
TEST(ServiceRegistry, LookUpsOnALoadingThreadWhileTheMainThreadAddsServices) {
  engine::ServiceRegistry services;
  services.set(std::make_unique<Audio>(Audio{7}));
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::atomic<long> wrong{0};
  std::thread loader([&] {
    while (!done) {
      const Audio* audio = services.get<Audio>();
      wrong += audio == nullptr || audio->id != 7 ? 1 : 0;
      started = true;
    }
  });
  // Waits for the first lookup, so that the additions overlap the reading loop.
  while (!started) {
    std::this_thread::yield();
  }
  for (int round = 0; round < 200; ++round) {
    services.set(std::make_unique<Other<1>>());
    services.set(std::make_unique<Other<2>>());
    services.set(std::make_unique<Other<3>>());
    services.setBorrowed<Other<4>>(nullptr);
  }
  done = true;
  loader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(services.get<Other<3>>(), nullptr);
}

}  // namespace
