/*
 * Checks that files get their identity from what they contain, and that a file is fingerprinted no
 * more often than needed. BytesFingerprinter hashes the bytes of a file and counts its calls, so a
 * test can tell a remembered answer from fresh work. wait blocks until the file has a result,
 * while find returns what is known now and leaves the rest to a background thread. The counter is
 * therefore atomic, and each test declares it before the SongIdentities that uses it, so that it
 * is destroyed later.
 */
#include "engine/audio/song_identities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/audio/song_fingerprint.h"
#include "support/headless_engine.h"

namespace {

using engine::Fingerprint;
using engine::SongIdentities;
using testing_support::TempDir;

// Fingerprints a file from its bytes: files with the same contents are one song. A file
// holding "noise" is no audio. Counts its calls.
class BytesFingerprinter : public engine::AudioFingerprinter {
 public:
  explicit BytesFingerprinter(std::atomic<int>* calls) : calls_(calls) {}
  std::optional<Fingerprint> fingerprint(const std::string& path, std::string* error) override {
    // Counted before the file is read, so a failed fingerprint counts as a call too.
    ++*calls_;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text == "noise") {
      *error = path + ": not audio";
      return std::nullopt;
    }
    Fingerprint values(64);
    // An FNV-1a hash that is not reset between values: each value hashes the text again, starting
    // from the one before, so two different texts part over the whole fingerprint and not in one
    // value only.
    uint32_t h = 2166136261u;
    for (auto& v : values) {
      for (const char c : text) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
      }
      v = h;
    }
    return values;
  }

 private:
  // Not owned: it points to the counter in the test.
  std::atomic<int>* calls_;
};

TEST(SongIdentities, OneSongInTwoPlacesHasOneIdentityAndIsCachedAcrossLaunches) {
  TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before anything looks at it.
  std::ofstream(dir.file("a.ogg")) << "song one";
  std::filesystem::create_directory(dir.file("elsewhere"));
  std::ofstream(dir.file("elsewhere/renamed.ogg")) << "song one";
  std::ofstream(dir.file("b.ogg")) << "song two";
  const std::string cache = dir.file("cache.json");
  std::atomic<int> calls{0};
  uint64_t one = 0;
  {
    // The inner scope ends this object before the second one opens the same cache file, as a
    // restart of the program would.
    SongIdentities songs(std::make_unique<BytesFingerprinter>(&calls), cache, true, nullptr);
    const auto a = songs.wait(dir.file("a.ogg"));
    ASSERT_TRUE(a.identity.has_value()) << a.error;
    one = *a.identity;
    EXPECT_EQ(songs.wait(dir.file("elsewhere/renamed.ogg")).identity, one);
    EXPECT_NE(songs.wait(dir.file("b.ogg")).identity, one);
    // One call for each path: that the renamed file is the same song shows only once it has been
    // fingerprinted as well.
    EXPECT_EQ(calls.load(), 3);
  }
  SongIdentities again(std::make_unique<BytesFingerprinter>(&calls), cache, true, nullptr);
  EXPECT_EQ(again.find(dir.file("a.ogg")), one);  // known at once, no fingerprint
  EXPECT_EQ(again.wait(dir.file("elsewhere/renamed.ogg")).identity, one);
  EXPECT_EQ(calls.load(), 3);
  // A changed file is fingerprinted again.
  std::ofstream(dir.file("a.ogg")) << "song one, remastered and longer";
  // The new text is longer, so the size of the file differs even if the clock of the file system
  // has not moved on since the first write.
  EXPECT_NE(again.wait(dir.file("a.ogg")).identity, one);
  EXPECT_EQ(calls.load(), 4);
}

TEST(SongIdentities, FindAnswersAtOnceAndQueuesTheFileForTheBackground) {
  TempDir dir;
  std::ofstream(dir.file("a.ogg")) << "song";
  std::atomic<int> calls{0};
  SongIdentities songs(std::make_unique<BytesFingerprinter>(&calls), "", true, nullptr);
  std::optional<uint64_t> found = songs.find(dir.file("a.ogg"));
  // Polls for about two seconds at least before giving up. The file is asked for again on each
  // turn, and the single call counted below shows that this does not queue it anew.
  for (int i = 0; i < 2000 && !found; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    found = songs.find(dir.file("a.ogg"));
  }
  EXPECT_TRUE(found.has_value());
  EXPECT_EQ(calls.load(), 1);
}

TEST(SongIdentities, WhatIsNoAudioHasNoIdentityAndAReason) {
  TempDir dir;
  std::ofstream(dir.file("noise.ogg")) << "noise";
  std::filesystem::create_directory(dir.file("folder.ogg"));
  std::atomic<int> calls{0};
  SongIdentities songs(std::make_unique<BytesFingerprinter>(&calls), "", true, nullptr);
  // Three ways to fail: the fingerprinter refuses the content, the path is a folder, or nothing is
  // there. Each reason has to name the file it is about.
  for (const char* name : {"noise.ogg", "folder.ogg", "gone.ogg"}) {
    SCOPED_TRACE(name);
    const auto result = songs.wait(dir.file(name));
    EXPECT_FALSE(result.identity.has_value());
    EXPECT_NE(result.error.find(name), std::string::npos) << result.error;
  }
  EXPECT_FALSE(songs.wait(dir.file("noise.ogg")).identity.has_value());
  EXPECT_EQ(calls.load(), 1);  // the failure is remembered, the folder and the gone file never read
}

TEST(SongIdentities, ManyThreadsWaitingForOneFileFingerprintItOnce) {
  TempDir dir;
  std::ofstream(dir.file("a.ogg")) << "song";
  std::atomic<int> calls{0};
  SongIdentities songs(std::make_unique<BytesFingerprinter>(&calls), "", true, nullptr);
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::vector<std::optional<uint64_t>> results;
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&] {
      const auto r = songs.wait(dir.file("a.ogg"));
      // The lock guards only the results vector; the wait above runs outside it, so that the
      // threads can overlap there.
      const std::lock_guard lock(mutex);
      results.push_back(r.identity);
    });
  }
  for (auto& t : threads) {
    // The threads use the locals of this test by reference, and results is read without the lock
    // below, so all of them must have ended first.
    t.join();
  }
  ASSERT_EQ(results.size(), 6u);
  for (const auto& r : results) {
    EXPECT_EQ(r, results.front());
    EXPECT_TRUE(r.has_value());
  }
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace

namespace {

// Look-ups of a library larger than the cache stop queueing before the cache is full, so the
// songs do not push each other out and get fingerprinted again and again.
TEST(SongIdentities, LookUpsAloneLeaveRoomInTheCache) {
  TempDir dir;
  std::atomic<int> calls{0};
  SongIdentities songs(std::make_unique<BytesFingerprinter>(&calls), "", true, nullptr);
  const std::size_t files = engine::SongIdentityCache::kMaxEntries + 20;
  for (std::size_t i = 0; i < files; ++i) {
    const std::string path = dir.file(std::to_string(i) + ".ogg");
    std::ofstream(path) << "song " << i;
    // The answer is ignored: the call is made for its side effect of queueing the file. Each file
    // has its own text, so none is a copy of another.
    songs.find(path);
  }
  // The last one asked for by a run is fingerprinted all the same.
  EXPECT_TRUE(songs.wait(dir.file(std::to_string(files - 1) + ".ogg")).identity.has_value());
  // Until the background thread has gone through its queue.
  for (int before = -1; before != calls.load();) {
    // The queue counts as done when the number of calls stays the same over 100 ms. Starting from
    // -1 makes the loop run at least once.
    before = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Look-ups may fill three quarters of the cache, and the one extra is for the file that was
  // waited for. With room for 1000 songs the limit would be 751.
  EXPECT_LE(static_cast<std::size_t>(calls.load()),
            engine::SongIdentityCache::kMaxEntries * 3 / 4 + 1);
}

}  // namespace
