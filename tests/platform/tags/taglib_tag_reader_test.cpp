/*
 * Tests a tag reader on real files: a fixture writes a short WAV into a temporary directory,
 * command-line encoders turn it into MP3 or Ogg, and tags are put in by TagLib, by the encoder or
 * byte by byte. Each file is then read back, and the returned TagInfo is checked; the error cases
 * also count the lines left in the headless engine's log. Tests that need an encoder skip
 * themselves when it gives no file. The last tests check the UTF-8 helpers alone and the reader as
 * fetched from the engine's services.
 */
#include "platform/tags/taglib_tag_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tfile.h>
#include <taglib/tpropertymap.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_test_util.h"
#include "platform/tags/utf8_text.h"
#include "support/headless_engine.h"

namespace {

using platform::isValidUtf8;

class TagLibTags : public ::testing::Test {
 protected:
  TagLibTags() : reader(h.engine().log()) {
    audio_test::writeFile(
        wav, audio_test::wav16(audio_test::sine(330.0f, 0.5f, 4410, 2, 44100), 2, 44100));
  }
  // Encodes the test WAV with a command-line encoder; false when the tool is missing.
  bool encode(const std::string& command) { return std::system(command.c_str()) == 0; }
  // The command goes through the shell, so extra may hold several options and must quote its own
  // values. An empty result means the encoder failed, and callers test for it before they use the
  // path.
  std::string mp3(const std::string& name, const std::string& extra = "") {
    const std::string path = dir.file(name);
    return encode("lame --quiet " + extra + " '" + wav + "' '" + path + "'") ? path : "";
  }
  std::string ogg(const std::string& name) {
    const std::string path = dir.file(name);
    return encode("oggenc -Q '" + wav + "' -o '" + path + "'") ? path : "";
  }
  static void writeTags(const std::string& path, const std::string& title, const std::string& album,
                        const std::vector<std::string>& artists) {
    TagLib::FileRef file(path.c_str());
    // A failed ASSERT returns from this helper only, which is why it must be void; the calling
    // test carries on and reports its own failures as well.
    ASSERT_FALSE(file.isNull()) << path;
    TagLib::PropertyMap map;
    // The encoding is named because TagLib takes a std::string as Latin-1 by default, which would
    // turn each byte of "ñ" into a character of its own.
    map["TITLE"] = TagLib::StringList(TagLib::String(title, TagLib::String::UTF8));
    map["ALBUM"] = TagLib::StringList(TagLib::String(album, TagLib::String::UTF8));
    TagLib::StringList list;
    for (const auto& a : artists) {
      list.append(TagLib::String(a, TagLib::String::UTF8));
    }
    map["ALBUMARTIST"] = list;
    file.file()->setProperties(map);
    ASSERT_TRUE(file.save()) << path;
  }
  // Counts matching lines, not matches: a line that holds the fragment twice adds one.
  int logLinesWith(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : h.logLines()) {
      n += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return n;
  }

  // The order of these members matters: reader is built from the log of h, and wav from dir, so
  // each must stand below what it uses. They are destroyed in reverse, so reader goes before the
  // engine whose log it was given.
  testing_support::TempDir dir;
  testing_support::HeadlessEngine h;
  platform::TagLibTagReader reader;
  std::string wav = dir.file("source.wav");
};

TEST_F(TagLibTags, ReadsTitleAlbumAndEveryAlbumArtistInEachFormat) {
  const std::string mp3Path = mp3("song.mp3");
  const std::string oggPath = ogg("song.ogg");
  if (mp3Path.empty() || oggPath.empty()) {
    GTEST_SKIP() << "lame or oggenc missing";
  }
  const std::string wavPath = dir.file("tagged.wav");
  // Tagging rewrites a file in place, so it is done on a copy and the encoders' source stays
  // untagged.
  std::filesystem::copy_file(wav, wavPath);
  for (const std::string& path : {mp3Path, oggPath, wavPath}) {
    writeTags(path, "Señal ★", "Álbum", {"Ana", "Bea Ñ"});
    const engine::TagInfo info = reader.read(path);
    EXPECT_TRUE(info.hasTags) << path;
    EXPECT_EQ(info.title, "Señal ★") << path;
    EXPECT_EQ(info.album, "Álbum") << path;
    EXPECT_EQ(info.albumArtists, (std::vector<std::string>{"Ana", "Bea Ñ"})) << path;
    EXPECT_FALSE(info.noAudio) << path;
  }
}

TEST_F(TagLibTags, ReadsTagsWrittenByAnotherTagger) {
  // Title, album and artist come from lame's own options, while TPE2 is set as a raw frame. The
  // expected album artist is "The Band", so a reader that took the track artist "Someone" would
  // fail.
  const std::string path = mp3("lame.mp3",
                               "--id3v2-only --tt 'Night Drive' --tl 'Tubes' --ta 'Someone' "
                               "--tv 'TPE2=The Band'");
  if (path.empty()) {
    GTEST_SKIP() << "lame missing";
  }
  const engine::TagInfo info = reader.read(path);
  EXPECT_TRUE(info.hasTags);
  EXPECT_EQ(info.title, "Night Drive");
  EXPECT_EQ(info.album, "Tubes");
  EXPECT_EQ(info.albumArtists, (std::vector<std::string>{"The Band"}));
}

TEST_F(TagLibTags, AnUntaggedFileHasNoTagsAndIsNoError) {
  const std::string path = mp3("plain.mp3");
  if (path.empty()) {
    GTEST_SKIP() << "lame missing";
  }
  const engine::TagInfo info = reader.read(path);
  EXPECT_FALSE(info.hasTags);
  EXPECT_FALSE(info.noAudio);
  EXPECT_TRUE(info.title.empty());
  EXPECT_TRUE(info.albumArtists.empty());
  // Having no tags is an ordinary result, so it must stay silent, unlike the broken files in the
  // next test, which log one line each.
  EXPECT_EQ(logLinesWith("Tags:"), 0);
}

TEST_F(TagLibTags, BrokenOrForeignFilesGiveAnEmptyResultAndALogLine) {
  std::filesystem::create_directory(dir.file("Album.mp3"));
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // reader that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(dir.file("stream.mp3").c_str(), 0600), 0);
  std::string noise;
  for (int i = 0; i < 5000; ++i) {
    // Repeatable noise: the bytes start 13, 151, 38 and stay within 0 to 250. The value 0xFF never
    // occurs, so no MPEG frame sync can turn up by chance.
    noise.push_back(static_cast<char>((i * 7919 + 13) % 251));
  }
  audio_test::writeFile(dir.file("noise.mp3"), noise);
  audio_test::writeFile(dir.file("notes.ogg"), std::string("OggS but then just some words"));
  audio_test::writeFile(dir.file("empty.flac"), std::string());
  audio_test::writeFile(dir.file("readme.txt"), std::string("not audio"));
  // The explicit length keeps the zero bytes, at which a plain literal would end. The RIFF size
  // claims 16 bytes but only 8 follow it, and the fmt chunk stops after its name.
  audio_test::writeFile(dir.file("cut.wav"), std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16));
  audio_test::writeFile(dir.file("empty.mp3"), std::string());
  // A file that was read is marked when it holds no audio; one that could not be read is not
  // known to hold none.
  const struct {
    std::string path;
    bool noAudio;
  } cases[] = {
      {dir.file("noise.mp3"), true},
      {dir.file("notes.ogg"), true},
      {dir.file("empty.flac"), true},
      {dir.file("readme.txt"), true},
      {dir.file("cut.wav"), true},
      {dir.file("empty.mp3"), true},
      {dir.file("missing.mp3"), false},
      {dir.file("Album.mp3"), false},
      {dir.file("stream.mp3"), false},
      {"relative/song.mp3", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const std::string& path = c.path;
    // Clearing here makes the count below belong to this path alone.
    h.clearLog();
    const engine::TagInfo info = reader.read(path);
    EXPECT_FALSE(info.hasTags) << path;
    EXPECT_TRUE(info.title.empty() && info.album.empty() && info.albumArtists.empty()) << path;
    EXPECT_EQ(info.noAudio, c.noAudio) << path;
    EXPECT_EQ(logLinesWith("Tags:"), 1) << "no single log line for \"" << path << "\"";
  }
}

// An ID3v2.4 tag made by hand: TIT2 claims UTF-8 but holds a broken sequence; TALB is fine;
// TPE2 is UTF-16 with an unpaired surrogate.
std::string handMadeId3() {
  // Builds one frame: a four-character id, the body size in four bytes, two zero flag bytes, then
  // the body. ID3v2.4 sizes carry 7 bits per byte with the top bit clear, so a body of 200 bytes
  // would be written as 0, 0, 1, 72.
  auto frame = [](const char* id, const std::string& body) {
    std::string f(id, 4);
    const auto n = static_cast<uint32_t>(body.size());
    f += static_cast<char>((n >> 21) & 0x7F);
    f += static_cast<char>((n >> 14) & 0x7F);
    f += static_cast<char>((n >> 7) & 0x7F);
    f += static_cast<char>(n & 0x7F);
    f += std::string(2, '\0');
    return f + body;
  };
  // The first body byte names the encoding: 3 is UTF-8, 1 is UTF-16 with a byte order mark. The
  // literals are split because a hex escape swallows following hex digits, such as the "ab" after
  // \x03. Each length must match its bytes, as the UTF-16 body contains zeros.
  std::string frames = frame("TIT2", std::string("\x03"
                                                 "ab\xC3\x28\xFF"
                                                 "cd",
                                                 8)) +
                       frame("TALB", std::string("\x03"
                                                 "Fine \xC3\xA1",
                                                 8)) +
                       frame("TPE2", std::string("\x01\xFF\xFE\x00\xD8\x41\x00", 7));
  // The tag size leaves out the 10-byte tag header but counts the frame headers: 18 + 18 + 17 = 53
  // here.
  const auto n = static_cast<uint32_t>(frames.size());
  std::string tag = std::string("ID3\x04\x00\x00", 6);
  tag += static_cast<char>((n >> 21) & 0x7F);
  tag += static_cast<char>((n >> 14) & 0x7F);
  tag += static_cast<char>((n >> 7) & 0x7F);
  tag += static_cast<char>(n & 0x7F);
  return tag + frames;
}

TEST_F(TagLibTags, MalformedTextNeverLeavesTheReaderAsInvalidUtf8) {
  const std::string plain = mp3("plain.mp3");
  if (plain.empty()) {
    GTEST_SKIP() << "lame missing";
  }
  std::ifstream in(plain, std::ios::binary);
  const std::string audio((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = dir.file("odd.mp3");
  // An ID3v2 tag stands in front of the audio, so the handmade one is put before a real encoded
  // stream.
  audio_test::writeFile(path, handMadeId3() + audio);
  const engine::TagInfo info = reader.read(path);
  // Only validity is asked of the damaged title, so dropping or replacing the bad bytes both pass.
  // The intact album must come through exactly, despite its broken neighbours.
  EXPECT_TRUE(isValidUtf8(info.title)) << info.title;
  EXPECT_EQ(info.album, "Fine á");
  for (const auto& artist : info.albumArtists) {
    EXPECT_TRUE(isValidUtf8(artist)) << artist;
  }
}

TEST(Utf8Text, AcceptsWellFormedTextOnly) {
  // The rejected sequences would decode to something if only the bit patterns were checked: C0 AF
  // and E0 80 AF both give 0x2F, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives
  // 0x110000, one past the last code point.
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii", true},
      {"Señal ★ 𝄞", true},
      {"\xC3", false},              // cut short
      {"\xC3\x28", false},          // bad continuation
      {"\x80", false},              // stray continuation
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
  }
  // The length of 4 keeps both zero bytes in the input, so one inside the text and one at its end
  // are covered.
  EXPECT_EQ(platform::withoutNuls(std::string("a\0b\0", 4)), "ab");
}

TEST(TagReaderInstall, TheEngineReadsTagsThroughItsService) {
  testing_support::HeadlessEngine h;
  platform::installTagLibReader(h.engine());
  auto* tags = h.engine().services().get<engine::TagReader>();
  // This has to be an ASSERT, since the next line dereferences the pointer.
  ASSERT_NE(tags, nullptr);
  EXPECT_FALSE(tags->read("/no/such/file.mp3").hasTags);
  EXPECT_TRUE(h.logContains("no such file"));
}

}  // namespace
