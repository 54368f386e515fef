// Audio files given to the game may be anything: only regular files are opened, nothing blocks,
// symlink loops are named, and each refusal says why. Checked on every way in: the file opener,
// the WAV decoder (whole and streamed) and a clip fetched by location.
#include "engine/audio/audio_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "engine/audio/audio_clip_request.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/wav_decoder.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;

// One sort of path a game may be handed. make builds it in a fresh folder, and reason is the text
// that every way in must give when refusing it.
struct Kind {
  const char* name;
  std::function<std::string(const testing_support::TempDir&)> make;  // returns the path
  const char* reason;                                                // empty: a usable file
};

// A valid mono file of 800 frames at 8000 Hz, a tenth of a second, so a refusal can only come from
// how it is reached.
std::string goodWav(const testing_support::TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  audio_test::writeFile(path, audio_test::wav16(audio_test::steady({0.25f}, 800), 1, 8000));
  return path;
}

// In UTF-8 the byte e7 must be followed by continuation bytes, and f3 is not one, so that name
// cannot be valid text. It still has to open, because file names here are plain bytes.
const Kind kKinds[] = {
    {"regular file", [](const auto& d) { return goodWav(d, "song.wav"); }, ""},
    {"name that is not UTF-8", [](const auto& d) { return goodWav(d, "can\xe7\xf3n.wav"); }, ""},
    {"symlink to a regular file",
     [](const auto& d) {
       fs::create_symlink(goodWav(d, "real.wav"), d.file("link.wav"));
       return d.file("link.wav");
     },
     ""},
    {"FIFO named .wav",
     [](const auto& d) {
       // The ASSERT macros return without a value, so a lambda that returns a string has to use
       // EXPECT.
       EXPECT_EQ(::mkfifo(d.file("pipe.wav").c_str(), 0600), 0);
       return d.file("pipe.wav");
     },
     "not a regular file"},
    {"FIFO named .ogg",
     [](const auto& d) {
       // The same refusal under another extension shows that the file type decides, not the name.
       EXPECT_EQ(::mkfifo(d.file("pipe.ogg").c_str(), 0600), 0);
       return d.file("pipe.ogg");
     },
     "not a regular file"},
    {"symlink loop",
     [](const auto& d) {
       // A link may be created before its target exists, which is what allows the two to point at
       // each other.
       fs::create_symlink(d.file("b.wav"), d.file("a.wav"));
       fs::create_symlink(d.file("a.wav"), d.file("b.wav"));
       return d.file("a.wav");
     },
     "symbolic link loop"},
    {"dangling symlink",
     [](const auto& d) {
       // gone.wav is never created, so following the link ends at a missing file and gives that
       // reason.
       fs::create_symlink(d.file("gone.wav"), d.file("dangling.wav"));
       return d.file("dangling.wav");
     },
     "no such file"},
    {"folder named .wav",
     [](const auto& d) {
       fs::create_directory(d.file("folder.wav"));
       return d.file("folder.wav");
     },
     "folder"},
    {"character device", [](const auto&) { return std::string("/dev/zero"); },
     "not a regular file"},
};

// Runs fn with a deadline; a call stuck on a FIFO is freed by opening its other end.
template <typename Fn>
auto withoutBlocking(const std::string& path, Fn fn) {
  // The async policy forces a new thread. A deferred call would not start until get(), and the
  // deadline would measure nothing.
  auto future = std::async(std::launch::async, fn);
  if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << path << ": the call blocked";
    // A writer lets a reader stuck in open() continue. O_NONBLOCK makes this open fail, rather
    // than hang in turn, when nobody is reading.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
    }
  }
  // Waits without a limit, so a stuck call has to be freed before this point.
  return future.get();
}

void expectReason(const std::string& error, const Kind& kind, const char* via) {
  if (kind.reason[0] == '\0') {
    EXPECT_TRUE(error.empty()) << kind.name << " via " << via << ": " << error;
  } else {
    EXPECT_NE(error.find(kind.reason), std::string::npos)
        << kind.name << " via " << via << ": \"" << error << "\"";
  }
}

TEST(AudioFiles, OnlyRegularFilesOpenAndNothingBlocks) {
  for (const Kind& kind : kKinds) {
    testing_support::TempDir dir;
    const std::string path = kind.make(dir);

    const std::string opened = withoutBlocking(path, [&] {
      std::string error;
      const engine::AudioFile file = engine::AudioFile::open(path, &error);
      // A file is either open with no message or closed with one, never both or neither.
      EXPECT_EQ(file.isOpen(), error.empty()) << kind.name;
      return error;
    });
    expectReason(opened, kind, "the opener");

    // The first limit is far beyond this short file and the second below it, so the same path goes
    // through whole and streamed decoding.
    for (const double streamAbove : {1e9, 0.0}) {
      const std::string decoded =
          withoutBlocking(path, [&] { return engine::decodeWavFile(path, streamAbove).error; });
      expectReason(decoded, kind, streamAbove > 0 ? "the whole decoder" : "the stream decoder");
    }
    std::string streamError;
    const bool streams =
        withoutBlocking(path, [&] { return engine::openWavStream(path, &streamError) != nullptr; });
    EXPECT_EQ(streams, kind.reason[0] == '\0') << kind.name;
    expectReason(streamError, kind, "the stream opener");

    testing_support::HeadlessEngine h;
    auto& backend = engine::HeadlessAudioBackend::install(h.engine());
    // Sending and finishing both run under the deadline, since either the check of the path or the
    // background decode could block.
    const std::string fetched = withoutBlocking(path, [&] {
      engine::AudioClipRequest request(&backend, "file:///" + path);
      request.send();
      backend.finishLoading();
      EXPECT_TRUE(request.isDone()) << kind.name;
      return request.error();
    });
    expectReason(fetched, kind, "a clip request");
  }
}

// A huge WAV (a sparse file, so the test writes almost nothing) is streamed instead of read in:
// it loads at once and plays from its start and from far in.
TEST(AudioFiles, AHugeWavIsStreamedNotLoaded) {
  testing_support::TempDir dir;
  const std::string path = dir.file("huge.wav");
  auto header = audio_test::wav16({}, 2, 44100);
  // Just under the 32-bit limit of the size field, and a multiple of 4, so it holds whole frames
  // of two 16-bit channels.
  constexpr std::uint32_t kDataBytes = 0xFFFFFFF0u;  // about 6.8 hours of 16-bit stereo
  // Without samples the file is only its 44-byte header, where the size of the data chunk sits at
  // bytes 40 to 43.
  std::memcpy(&header[40], &kDataBytes, 4);
  audio_test::writeFile(path, header);
  // Grows the file to match the size in its header. The added part reads as zeros, which are
  // silent samples.
  fs::resize_file(path, header.size() + kDataBytes);

  testing_support::HeadlessEngine h;
  auto& backend = engine::HeadlessAudioBackend::install(h.engine());
  auto clip = engine::AudioClip::fromFile(backend, path);
  backend.finishLoading();
  ASSERT_TRUE(clip->isLoaded()) << clip->error();
  EXPECT_TRUE(clip->isStreamed());
  // Four bytes per frame give 1073741820 frames, about 24347.9 seconds.
  EXPECT_NEAR(clip->length(), kDataBytes / 4.0 / 44100.0, 0.01);
  h.scene().beginBuild();
  auto& source = h.scene().createObject("music").addComponent<engine::AudioSource>();
  source.setClip(clip);
  h.scene().endBuild();
  source.play();
  h.frames(3);
  // Three frames of 1/60 second each.
  EXPECT_NEAR(source.time(), 0.05f, 1e-3f);
  source.setTime(clip->length() - 0.5f);
  h.frames(3);
  // Starting 0.5 seconds before the end and playing 0.05 leaves 0.45. The tolerance is wider here
  // because floats of this size are about 0.002 apart.
  EXPECT_NEAR(source.time(), clip->length() - 0.45f, 1e-2f);
  EXPECT_TRUE(source.isPlaying());
}

}  // namespace
