/*
 * Takes a clip request from its location string to a loaded clip or an error, and checks what
 * becomes of the decoded samples when nobody waits for them. The fixture tests call send() and
 * then finishLoading() on the headless backend, so the outcome is settled before it is read. The
 * later tests swap in a decoder that waits on a condition variable, which lets them act while a
 * decode is in progress. There the gate has to be released before finishLoading(), or that wait
 * would never end.
 */
#include "engine/audio/audio_clip_request.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/wav_decoder.h"
#include "support/headless_engine.h"

namespace {

using engine::AudioClipRequest;

std::string location(const std::string& path) { return "file:///" + path; }

class ClipRequest : public ::testing::Test {
 protected:
  ClipRequest() {
    // One level per channel and 22050 frames at 22050 Hz make exactly one second of stereo, which
    // the fetch test relies on.
    audio_test::writeFile(dir.file("song.wav"),
                          audio_test::wav16(audio_test::steady({0.25f, -0.25f}, 22050), 2, 22050));
  }
  // Sends and waits for the background decode, as a routine polling once per frame would.
  static void fetch(AudioClipRequest& request, engine::HeadlessAudioBackend& backend) {
    // send() comes first because finishLoading() can only wait for work that is already queued.
    request.send();
    backend.finishLoading();
  }

  // Members are destroyed in reverse order, so the engine goes before the folder its clips are
  // read from.
  testing_support::TempDir dir;
  testing_support::HeadlessEngine h;
  engine::HeadlessAudioBackend& audio = engine::HeadlessAudioBackend::install(h.engine());
};

TEST_F(ClipRequest, FetchesAFileLocationInTheBackground) {
  const std::string path = dir.file("song.wav");
  // The expected text below cuts off the first character, which is right only if that character is
  // the root slash.
  ASSERT_EQ(path.front(), '/');
  AudioClipRequest request(h.engine(), location(path));
  // Four slashes plus the path without its own slash equal location(path); spelling it this way
  // checks the slash count itself.
  EXPECT_EQ(request.location(), "file:////" + path.substr(1));
  EXPECT_FALSE(request.isDone());
  fetch(request, audio);
  ASSERT_TRUE(request.isDone());
  ASSERT_FALSE(request.hasError()) << request.error();
  auto clip = request.clip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "song");
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_TRUE(request.error().empty());
}

TEST_F(ClipRequest, RefusesEverythingButExistingFilesByAbsolutePath) {
  std::filesystem::create_directory(dir.file("folder"));
  // A plain open of a FIFO for reading blocks until a writer appears, so a request that tried it
  // would hang here instead of failing.
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const std::string song = dir.file("song.wav");
  const struct {
    std::string location;
    const char* fragment;
  } cases[] = {
      {"", "unsupported location"},
      {"Default", "unsupported location"},
      {"http://example.com/song.wav", "unsupported location"},
      {"FILE:///" + song, "unsupported location"},
      {"file://" + song, "absolute path"},  // three slashes in all: the path lost its root
      {"file:///", "absolute path"},
      {"file:///music/../song.wav", "absolute path"},
      {song, "unsupported location"},
      {location(dir.file("missing.wav")), "no such file"},
      {location(dir.file("folder")), "is a folder"},
      {location(dir.file("folder") + "/"), "is a folder"},
      {location(dir.file("pipe")), "not a regular file"},
      {location(song + std::string(1, '\0') + "x"), "NUL"},
  };
  for (const auto& c : cases) {
    AudioClipRequest request(h.engine(), c.location);
    // No finishLoading() follows: these locations have to fail inside send(), so the request is
    // already done on the next line.
    request.send();
    EXPECT_TRUE(request.isDone()) << c.location;
    EXPECT_TRUE(request.hasError()) << c.location;
    EXPECT_EQ(request.clip(), nullptr) << c.location;
    EXPECT_NE(request.error().find(c.fragment), std::string::npos)
        << c.location << " -> " << request.error();
  }
}

TEST_F(ClipRequest, UndecodableFilesReportTheDecodersMessage) {
  // Both files exist and are regular, so the location is accepted and the failure has to come from
  // the decoder in the background.
  audio_test::writeFile(dir.file("notes.mp3"), std::string("shopping list: milk, eggs"));
  audio_test::writeFile(dir.file("empty.wav"), std::string());
  const struct {
    const char* file;
    const char* fragment;
  } cases[] = {{"notes.mp3", "unrecognised audio format"}, {"empty.wav", "unrecognised"}};
  for (const auto& c : cases) {
    AudioClipRequest request(h.engine(), location(dir.file(c.file)));
    fetch(request, audio);
    ASSERT_TRUE(request.isDone()) << c.file;
    EXPECT_TRUE(request.hasError()) << c.file;
    EXPECT_EQ(request.clip(), nullptr);
    // The message must say that decoding failed and also carry the decoder's own reason.
    EXPECT_NE(request.error().find("cannot decode"), std::string::npos) << request.error();
    EXPECT_NE(request.error().find(c.fragment), std::string::npos) << request.error();
  }
}

TEST_F(ClipRequest, WithoutABackendTheRequestFails) {
  // The fixture's engine has a backend, so a second engine without one is needed. The file exists,
  // which leaves the backend as the only cause of failure.
  testing_support::HeadlessEngine bare;
  AudioClipRequest request(bare.engine(), location(dir.file("song.wav")));
  request.send();
  EXPECT_TRUE(request.isDone());
  EXPECT_NE(request.error().find("no audio backend"), std::string::npos);
}

// A decoder that blocks until the test lets it go, and counts what it hands out and frees.
struct GatedDecoder {
  // Guards open. The counters are atomic, so a test can poll them while a decode is waiting.
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  // Raised on entry, before the wait, so a non-zero value means that a decode has begun.
  std::atomic<int> calls{0};
  std::atomic<int> freed{0};

  engine::AudioData decode() {
    ++calls;
    std::unique_lock lock(mutex);
    // The predicate lets the call straight through if the gate is already open, and sends a
    // spurious wake-up back to waiting.
    cv.wait(lock, [this] { return open; });
    auto* samples = new float[4]{0.1f, 0.1f, 0.1f, 0.1f};
    engine::AudioData data;
    // The deleter keeps a raw pointer to the gate, so the gate must outlive the samples. The tests
    // declare it before the engine, which is therefore destroyed first.
    data.samples = std::shared_ptr<const float>(samples, [this](const float* p) {
      delete[] p;
      ++freed;
    });
    data.frames = 4;
    data.channels = 1;
    data.frequency = 4;
    return data;
  }
  void release() {
    std::lock_guard lock(mutex);
    // The gate never closes again, so later decodes pass without waiting.
    open = true;
    cv.notify_all();
  }
};

TEST(ClipRequestRelease, AnAbandonedRequestFreesItsResultAndSkipsQueuedWork) {
  testing_support::TempDir dir;
  // The content is irrelevant because the gated decoder ignores the path, but the file must exist
  // for the location to be accepted.
  audio_test::writeFile(dir.file("a.wav"), std::string("x"));
  audio_test::writeFile(dir.file("b.wav"), std::string("x"));
  GatedDecoder gate;
  testing_support::HeadlessEngine h;
  engine::HeadlessAudioConfig config;
  config.decoder = [&gate](const std::string&) { return gate.decode(); };
  auto& audio = engine::HeadlessAudioBackend::install(h.engine(), config);
  {
    AudioClipRequest running(h.engine(), location(dir.file("a.wav")));
    AudioClipRequest queued(h.engine(), location(dir.file("b.wav")));
    running.send();
    queued.send();
    // Once the count rises, a.wav is inside the decoder and cannot finish until the gate opens, so
    // the isDone() check below has no race.
    while (gate.calls.load() == 0) {
      std::this_thread::yield();
    }
    EXPECT_FALSE(running.isDone());
    // b.wav is still queued behind the blocked decode, so releasing it now means its decoder call
    // never happens.
    queued.release();
    EXPECT_TRUE(queued.isDone());
    EXPECT_TRUE(queued.hasError());
    EXPECT_NE(queued.error().find("released"), std::string::npos);
  }  // the running request is abandoned mid-decode
  // The decode may end only now, when its request is gone. finishLoading() then waits for it,
  // which makes both counters final.
  gate.release();
  audio.finishLoading();
  EXPECT_EQ(gate.calls.load(), 1);  // the queued job never ran
  EXPECT_EQ(gate.freed.load(), 1);  // the abandoned result did not outlive the load
}

// The track-loading routine pattern: a request held by a routine, polled once per frame.
struct TrackLoader : engine::Component {
  std::string path;
  // Set on success and on failure alike; error tells the two apart.
  bool finished = false;
  std::string error;
  engine::Routine load() {
    // The request lives in the coroutine frame. It survives each suspension and is destroyed with
    // the frame, whether the routine runs to its end or its owner goes first.
    AudioClipRequest request(scene().engine(), "file:///" + path);
    request.send();
    while (!request.isDone()) {
      co_await engine::nextFrame();
    }
    if (request.hasError()) {
      error = request.error();
    } else {
      // Needs an AudioSource on the same object, which the tests add before the loader.
      auto* source = gameObject().getComponent<engine::AudioSource>();
      source->setClip(request.clip());
      source->play();
    }
    finished = true;
  }
  // The routine reads path when it runs, so the tests fill it in before endBuild().
  void start() override { startRoutine(load()); }
};

TEST(ClipRequestRoutine, ARoutineLoadsAndStartsTheTrackOrIsDestroyedHoldingTheRequest) {
  testing_support::TempDir dir;
  audio_test::writeFile(dir.file("t.wav"),
                        audio_test::wav16(audio_test::steady({0.5f}, 4410), 1, 44100));
  GatedDecoder gate;
  testing_support::HeadlessEngine h;
  engine::HeadlessAudioConfig config;
  config.decoder = [&gate](const std::string& p) {
    // Used only for its delay: the four samples are dropped, and the real decoder supplies the
    // clip.
    gate.decode();
    return engine::decodeWavFile(p);
  };
  auto& audio = engine::HeadlessAudioBackend::install(h.engine(), config);
  auto& scene = h.scene();
  scene.beginBuild();
  auto& object = scene.createObject("Player");
  auto& source = object.addComponent<engine::AudioSource>();
  auto& loader = object.addComponent<TrackLoader>();
  loader.path = dir.file("t.wav");
  scene.endBuild();
  // The routine starts and polls during these frames, but the gate is closed, so it has to be
  // waiting still.
  h.frames(3);
  EXPECT_FALSE(loader.finished);
  EXPECT_FALSE(source.isPlaying());
  gate.release();
  audio.finishLoading();
  // The result is ready by now, but the routine notices it only when a frame resumes its loop.
  h.frames(2);
  ASSERT_TRUE(loader.finished) << loader.error;
  EXPECT_TRUE(source.isPlaying());
  // 4410 frames at 44100 Hz last 0.1 seconds.
  EXPECT_NEAR(source.clip()->length(), 0.1f, 1e-6);
}

TEST(ClipRequestRoutine, DestroyingTheOwnerMidLoadReleasesTheRequest) {
  testing_support::TempDir dir;
  audio_test::writeFile(dir.file("t.wav"), std::string("x"));
  GatedDecoder gate;
  testing_support::HeadlessEngine h;
  engine::HeadlessAudioConfig config;
  config.decoder = [&gate](const std::string&) { return gate.decode(); };
  auto& audio = engine::HeadlessAudioBackend::install(h.engine(), config);
  auto& scene = h.scene();
  scene.beginBuild();
  auto& object = scene.createObject("Player");
  object.addComponent<engine::AudioSource>();
  object.addComponent<TrackLoader>().path = dir.file("t.wav");
  scene.endBuild();
  h.frames(2);
  while (gate.calls.load() == 0) {
    std::this_thread::yield();  // the decode is under way
  }
  scene.destroy(object);
  // Runs a frame after destroy() and before the gate opens, so the routine and its request are
  // gone when the decode ends.
  h.frames(1);
  gate.release();
  audio.finishLoading();
  // The one buffer handed out was freed again, so nothing kept the late result.
  EXPECT_EQ(gate.freed.load(), 1);
}

}  // namespace
