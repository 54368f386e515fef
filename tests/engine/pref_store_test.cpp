/*
 * Exercises engine::PrefStore through real files: a test puts something at a path, opens a store
 * on it, sets values, saves, and then reads the file or opens a second store to see what lasted.
 * The main split is in what open finds. An unreadable file is left alone and the values stay in
 * memory, a corrupt one is moved aside and replaced, and a good one is loaded with odd entries
 * corrected or kept. Log lines and player notices are captured, since how often a problem is told
 * is part of what is checked.
 */
#include "engine/pref_store.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/io/json.h"
#include "engine/log.h"
#include "engine/player_notices.h"
#include "support/headless_engine.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the text is flushed and the file closed when the statement ends,
// and a store can open it right after.
void writeAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A store with its log lines and player notices captured.
struct Harness {
  Harness() {
    log.setEcho(false);
    // The sink keeps this, so a Harness must not be copied or moved.
    log.addSink([this](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  }
  // Searches all captured lines, so a test need not know the order in which they were logged.
  bool logged(const std::string& fragment) const {
    for (const auto& l : lines) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  engine::Log log;
  engine::PlayerNotices notices;
  // Built after log and notices and destroyed before them, so the two pointers are valid for the
  // store's whole life. Keep this order of members.
  engine::PrefStore store{&log, &notices};
  std::vector<std::string> lines;
};

// Root reads every file whatever its mode; with the file-system uid of "nobody" the calling
// thread is refused like a player would be (the capabilities that bypass modes are dropped).
class ActAsNobody {
 public:
  // Does nothing for an ordinary user, whom the file mode already stops. The change holds for the
  // calling thread alone, so the store has to be used on the thread that made this object.
  ActAsNobody() {
    if (::geteuid() == 0) {
      setfsgid(65534);
      setfsuid(65534);
      active_ = true;
    }
  }
  // Going back to uid 0 also restores the dropped capabilities, which the checks after the scope
  // need to read the file again.
  ~ActAsNobody() {
    if (active_) {
      setfsuid(0);
      setfsgid(0);
    }
  }

 private:
  bool active_ = false;
};

// A valid file with one known value. Where a case built on it is refused, the cause is the mode or
// the size and not the contents.
const std::string kGoodFile =
    R"({"format": "torusonic-prefs/1", "prefs": {"Level1": {"type": "int", "value": 812}}})";

// ---- Files that are there but cannot be read: never written, the player told once. ----

struct UnreadableCase {
  const char* name;
  // Puts something unreadable at path (the folder is writable by anyone).
  std::function<void(const std::string& path)> make;
  const char* why;  // in the log line
  // Needed where the refusal comes from the file mode, which root would pass.
  bool asNobody = false;
};

class PrefStoreUnreadableFile : public testing::TestWithParam<UnreadableCase> {};

// Records the path's state, runs a store on it inside a scope, and compares the state afterwards.
// In between, two rounds of set and save must both fail while the value stays readable.
TEST_P(PrefStoreUnreadableFile, IsLeftAloneAndTheValuesLiveInMemory) {
  TempDir dir;
  // With a folder open to all, even "nobody" could rename or replace the file, so an untouched
  // file shows that the store held back by itself.
  fs::permissions(dir.path(), fs::perms::all);
  const std::string path = dir.file("prefs.json");
  GetParam().make(path);
  // lstat describes the path itself, so a link loop can be recorded; stat would fail on it.
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  const auto listing = [&dir] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().string());
    // Directory order is unspecified, so the names are sorted before two listings are compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto namesBefore = listing();
  // Read before the switch to "nobody", and for regular files only: opening a FIFO here would wait
  // for a writer.
  const std::string bytesBefore = S_ISREG(before.st_mode) ? readAll(path) : "";
  {
    // Declared before the harness, so the store is also destroyed under the changed identity, and
    // the checks after the block run under the original one.
    std::optional<ActAsNobody> nobody;
    if (GetParam().asNobody) nobody.emplace();
    Harness h;
    h.store.open(path);  // must return at once, even for a FIFO without a writer
    EXPECT_EQ(h.store.fileState(), engine::PrefStore::FileState::Unreadable);
    EXPECT_FALSE(h.store.writable());
    ASSERT_EQ(h.lines.size(), 1u);
    EXPECT_TRUE(h.logged("left alone")) << h.lines[0];
    EXPECT_TRUE(h.logged(GetParam().why)) << h.lines[0];
    ASSERT_EQ(h.notices.pending().size(), 1u);
    EXPECT_EQ(h.notices.pending()[0].id, "prefs-unreadable");
    EXPECT_NE(h.notices.pending()[0].english, h.notices.pending()[0].spanish);

    h.store.setInt("Level2", 40);
    EXPECT_FALSE(h.store.save());
    EXPECT_EQ(h.store.getInt("Level2"), 40);  // the session still sees it
    h.store.setInt("Level2", 41);
    EXPECT_FALSE(h.store.save());
    EXPECT_EQ(h.notices.pending().size(), 1u);  // told once
  }
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  // A rewrite through a temporary file and a rename would show as a new inode even if the bytes
  // were equal.
  EXPECT_EQ(after.st_ino, before.st_ino);
  if (S_ISREG(after.st_mode)) {
    EXPECT_EQ(readAll(path), bytesBefore);
  }
  EXPECT_EQ(listing(), namesBefore);  // nothing moved aside, no temporary file left
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreUnreadableFile,
    testing::Values(
        UnreadableCase{"PermissionDenied",
                       [](const std::string& p) {
                         writeAll(p, kGoodFile);
                         fs::permissions(p, fs::perms::none);
                       },
                       "Permission denied", true},
        UnreadableCase{"Fifo",
                       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); },
                       "a FIFO"},
        UnreadableCase{"Folder", [](const std::string& p) { fs::create_directory(p); }, "a folder"},
        UnreadableCase{"SymlinkLoop",
                       [](const std::string& p) {
                         // Two links that point at each other, so following either never reaches a
                         // file.
                         fs::create_symlink(p + ".b", p);
                         fs::create_symlink(p, p + ".b");
                       },
                       "symlink loop"},
        UnreadableCase{"Huge",
                       [](const std::string& p) {
                         writeAll(p, kGoodFile);
                         // One byte over the limit. The good JSON at the start must not be enough
                         // to get the file loaded.
                         fs::resize_file(p, engine::PrefStore::kMaxFileBytes + 1);
                       },
                       "too large"},
        UnreadableCase{"NewerFormat",
                       [](const std::string& p) {
                         // Well-formed JSON, but with version 2 where the good file has 1. It
                         // counts as unreadable and not as corrupt, so it stays in place for the
                         // build that wrote it.
                         writeAll(p, R"({"format": "torusonic-prefs/2", "prefs": {}})");
                       },
                       "torusonic-prefs/2"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- Corrupt files: moved aside (a copy is kept), the store starts empty and writes. ----

TEST(PrefStoreCorruptFile, IsMovedAsideAndLogged) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  // Different kinds of damage: broken syntax, an array at the top, a number in place of the prefs
  // object, and a key given twice, which a lenient parser would accept.
  const std::vector<std::string> bad = {"{not json", "[1,2]", "{\"prefs\": 3}", "",
                                        "{\"prefs\": {\"a\": 1, \"a\": 2}}"};
  for (const auto& content : bad) {
    writeAll(path, content);
    Harness h;
    h.store.open(path);
    EXPECT_EQ(h.store.fileState(), engine::PrefStore::FileState::MovedAside) << content;
    EXPECT_EQ(h.store.size(), 0u) << content;
    // The move happens during open. The path stays free until the save below writes a new file
    // there.
    EXPECT_FALSE(fs::exists(path)) << content;
    ASSERT_EQ(h.lines.size(), 1u) << content;
    EXPECT_NE(h.lines[0].find("moved to"), std::string::npos);
    // Unlike an unreadable file, this is told in the log only, as the store can go on saving.
    EXPECT_TRUE(h.notices.pending().empty());
    h.store.setInt("x", 1);
    EXPECT_TRUE(h.store.save());
    // Removes the newly saved file, so that what remains in the folder is the copies moved aside.
    fs::remove(path);
  }
  // Each bad file is kept under its own name, even several within one second.
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
      kept.push_back(readAll(e.path().string()));
    }
  }
  std::sort(kept.begin(), kept.end());
  auto expected = bad;
  std::sort(expected.begin(), expected.end());
  // Compares whole contents, so a copy overwritten by a later one of the same name would be missed
  // here.
  EXPECT_EQ(kept, expected);
}

// Opens the store through a link to a broken file. Moving the link would leave the broken target
// in place and put a plain file where the link was, so the move and the next save must both act on
// the target.
TEST(PrefStoreCorruptFile, ASymlinkedFileIsMovedAsideAtItsTargetAndTheLinkStays) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  const std::string target = dir.file("real/prefs.json");
  const std::string link = dir.file("prefs.json");
  writeAll(target, "{broken");
  fs::create_symlink(target, link);
  Harness h;
  h.store.open(link);
  ASSERT_EQ(h.store.fileState(), engine::PrefStore::FileState::MovedAside);
  h.store.setInt("Level1", 3);
  ASSERT_TRUE(h.store.save());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(readAll(target).find("Level1"), std::string::npos);
}

// ---- What a file holds: numbers beyond their type, and entries that cannot be read. ----

struct ReadCase {
  const char* entry;  // the JSON entry of key "k"
  // The type held here also chooses the getter and the expected type, so a float case needs 3.0f
  // and not 3.
  engine::PrefValue expected;
  bool noted;  // a warning says what was changed
};

class PrefStoreReadsValues : public testing::TestWithParam<ReadCase> {};

TEST_P(PrefStoreReadsValues, AsTheNearestValueOfTheirTypeAndSaysSo) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  // The entry is pasted in as raw JSON text, so numbers too large for any C++ literal type can be
  // tried. There is no "format" member, and such a file must still load.
  writeAll(path, std::string(R"({"prefs": {"k": )") + GetParam().entry + "}}");
  Harness h;
  h.store.open(path);
  ASSERT_EQ(h.store.fileState(), engine::PrefStore::FileState::Loaded);
  const auto& expected = GetParam().expected;
  if (const int* i = std::get_if<int>(&expected)) {
    EXPECT_EQ(h.store.typeOf("k"), engine::PrefStore::Type::Int);
    EXPECT_EQ(h.store.getInt("k"), *i);
  } else if (const float* f = std::get_if<float>(&expected)) {
    EXPECT_EQ(h.store.typeOf("k"), engine::PrefStore::Type::Float);
    EXPECT_EQ(h.store.getFloat("k"), *f);
  } else {
    EXPECT_EQ(h.store.typeOf("k"), engine::PrefStore::Type::String);
    EXPECT_EQ(h.store.getString("k"), std::get<std::string>(expected));
  }
  // Works both ways: a changed value must be noted, and a value taken as it stands must not cause
  // a warning.
  EXPECT_EQ(h.logged("preferences: k: "), GetParam().noted) << (h.lines.empty() ? "" : h.lines[0]);
}

// Out of range goes to the nearest limit, so 99999999999 becomes INT_MAX, and a fraction is cut,
// so 2.75 becomes 2; both are noted. 500.0 and -7e2 are whole numbers and pass silently.
// 18446744073709551615 does not fit a signed 64-bit integer either and must not wrap to -1. As a
// double, 3.4028235e38 lies just above FLT_MAX but rounds to it, so it is not reported as changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreReadsValues,
    testing::Values(ReadCase{R"({"type": "int", "value": 812})", 812, false},
                    ReadCase{R"({"type": "int", "value": 500.0})", 500, false},
                    ReadCase{R"({"type": "int", "value": -7e2})", -700, false},
                    ReadCase{R"({"type": "int", "value": 99999999999})", INT_MAX, true},
                    ReadCase{R"({"type": "int", "value": -99999999999})", INT_MIN, true},
                    ReadCase{R"({"type": "int", "value": 18446744073709551615})", INT_MAX, true},
                    ReadCase{R"({"type": "int", "value": 1e300})", INT_MAX, true},
                    ReadCase{R"({"type": "int", "value": 2.75})", 2, true},
                    ReadCase{R"({"type": "float", "value": 2.3})", 2.3f, false},
                    ReadCase{R"({"type": "float", "value": 3})", 3.0f, false},
                    ReadCase{R"({"type": "float", "value": 1e300})", FLT_MAX, true},
                    ReadCase{R"({"type": "float", "value": 3.4028235e38})", FLT_MAX, false},
                    ReadCase{R"({"type": "float", "value": -1e300})", -FLT_MAX, true},
                    ReadCase{R"({"type": "string", "value": "Spanish"})", std::string("Spanish"),
                             false},
                    ReadCase{R"({"type": "string", "base64": "6XTpLm9nZw=="})",
                             std::string("\xe9t\xe9.ogg"), false}));

// Loads one good entry among five unreadable ones, saves, and looks for the unreadable ones in the
// new file. They are hidden from size and hasKey but must survive the save, or opening a file once
// would lose data the store does not understand.
TEST(PrefStoreKeepsEntries, ThatItCannotReadAsTheyWereInTheFile) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  // A float saved as null by an old build, a string where an int belongs, a type we do not
  // know, base64 that is not base64, an entry that is not an object.
  const std::vector<std::pair<std::string, std::string>> kept = {
      {"Nul", R"({"type":"float","value":null})"},
      {"Str", R"({"type":"int","value":"x"})"},
      {"New", R"({"type":"colour","value":[1,2,3]})"},
      {"B64", R"({"type":"string","base64":"***"})"},
      {"Raw", "7"},
  };
  // Left open on purpose: the loop appends the other entries, and the final "}}" closes prefs and
  // the document.
  std::string file = R"({"prefs": {"Level1": {"type": "int", "value": 5})";
  for (const auto& [key, entry] : kept) file += ", \"" + key + "\": " + entry;
  writeAll(path, file + "}}");
  {
    Harness h;
    h.store.open(path);
    EXPECT_EQ(h.store.size(), 1u);
    for (const auto& [key, entry] : kept) {
      EXPECT_FALSE(h.store.hasKey(key)) << key;
      EXPECT_TRUE(h.logged("preferences: " + key + ": ")) << key;
    }
    h.store.setInt("Level1", 6);
    h.store.setInt("Str", 9);  // a value set now replaces the kept entry
    ASSERT_TRUE(h.store.save());
  }
  std::string error;
  // Compared as parsed JSON, so a change in spacing or layout during the save does not matter.
  const auto doc = engine::io::parseJson(readAll(path), error);
  ASSERT_TRUE(doc) << error;
  const auto& prefs = (*doc)["prefs"];
  for (const auto& [key, entry] : kept) {
    // Str was set to 9 above, so its old entry must be gone; the reopened store checks the new
    // value.
    if (key == "Str") continue;
    EXPECT_EQ(prefs[key], *engine::io::parseJson(entry, error)) << key;
  }
  engine::PrefStore again;
  again.open(path);
  EXPECT_EQ(again.getInt("Level1"), 6);
  EXPECT_EQ(again.getInt("Str"), 9);
}

TEST(PrefStoreSetsFloats, KeepsThemFiniteAndExactAcrossASave) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  Harness h;
  h.store.open(path);
  // Pairs of the value set and the value expected back. The edges are the smallest normal float,
  // the smallest denormal (1e-45f) and negative zero; infinities become the largest finite value
  // of their sign.
  const std::vector<std::pair<float, float>> cases = {
      {2.3f, 2.3f},        {0.1f, 0.1f},          {FLT_MAX, FLT_MAX},
      {FLT_MIN, FLT_MIN},  {-0.0f, -0.0f},        {1e-45f, 1e-45f},
      {INFINITY, FLT_MAX}, {-INFINITY, -FLT_MAX}, {123456.789f, 123456.789f}};
  for (size_t i = 0; i < cases.size(); ++i) {
    h.store.setFloat("f" + std::to_string(i), cases[i].first);
  }
  h.store.setFloat("kept", 0.5f);
  for (int frame = 0; frame < 100; ++frame) {
    h.store.setFloat("kept", NAN);  // refused: the key keeps its value
  }
  EXPECT_EQ(h.store.getFloat("kept"), 0.5f);
  EXPECT_EQ(std::count_if(h.lines.begin(), h.lines.end(),
                          [](const std::string& l) {
                            return l.find("kept was given NaN") != std::string::npos;
                          }),
            1);  // said once, not on every frame
  EXPECT_TRUE(h.logged("was given infinity"));
  ASSERT_TRUE(h.store.save());
  // JSON cannot express NaN or infinity, and a null in a float entry would be unreadable at the
  // next start.
  EXPECT_EQ(readAll(path).find("null"), std::string::npos);
  // 2.3f widened to double is about 2.29999995, so the short form shows that the fewest digits
  // that give the same float are written. The newline in the pattern rules out further digits.
  EXPECT_NE(readAll(path).find("\"value\": 2.3\n"), std::string::npos) << readAll(path);
  engine::PrefStore again;
  again.open(path);
  for (size_t i = 0; i < cases.size(); ++i) {
    // NaN as the fallback makes a missing key fail the comparison, as NaN equals nothing.
    const float got = again.getFloat("f" + std::to_string(i), NAN);
    EXPECT_EQ(got, cases[i].second) << i;
    // -0.0f == 0.0f is true, so the sign has to be compared on its own.
    EXPECT_EQ(std::signbit(got), std::signbit(cases[i].second)) << i;
  }
  EXPECT_EQ(again.getFloat("kept"), 0.5f);
}

TEST(PrefStoreSetsInts, KeepsTheWholeRangeAcrossASave) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  {
    engine::PrefStore p;
    p.open(path);
    p.setInt("min", INT_MIN);
    p.setInt("max", INT_MAX);
    p.setInt("zero", 0);
    ASSERT_TRUE(p.save());
  }
  engine::PrefStore again;
  again.open(path);
  EXPECT_EQ(again.getInt("min"), INT_MIN);
  EXPECT_EQ(again.getInt("max"), INT_MAX);
  // Checks the type because a 0 read back could also be a fallback for a key that was lost.
  EXPECT_EQ(again.typeOf("zero"), engine::PrefStore::Type::Int);
}

// ---- Texts are bytes: any bytes go in and come back exactly. ----

struct TextCase {
  const char* name;
  std::string bytes;
  bool plainInFile;  // valid UTF-8: a plain JSON string, readable by older builds
};

class PrefStoreTexts : public testing::TestWithParam<TextCase> {};

// Saves one text and then looks at it from two sides: which field the file uses for it, and which
// bytes a new store reads back.
TEST_P(PrefStoreTexts, SurviveASaveAndReloadExactly) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  const std::string& bytes = GetParam().bytes;
  {
    Harness h;
    h.store.open(path);
    h.store.setString("TToUse", bytes);
    ASSERT_TRUE(h.store.save());
    EXPECT_TRUE(h.lines.empty()) << h.lines[0];
  }
  const std::string file = readAll(path);
  std::string error;
  const auto doc = engine::io::parseJson(file, error);
  ASSERT_TRUE(doc) << error;  // always a valid UTF-8 JSON document
  const auto& entry = (*doc)["prefs"]["TToUse"];
  EXPECT_EQ(entry.contains("value"), GetParam().plainInFile);
  // With the line above, this requires exactly one of the two fields, so a reader never has to
  // choose between them.
  EXPECT_EQ(entry.contains("base64"), !GetParam().plainInFile);
  if (GetParam().plainInFile) {
    EXPECT_EQ(entry["value"].get<std::string>(), bytes);
  }
  engine::PrefStore again;
  again.open(path);
  EXPECT_EQ(again.getString("TToUse"), bytes);
}

// Contains NUL and lone bytes from 0x80 up, so the result is not valid UTF-8 and has to take the
// base64 path.
std::string allBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// The surrogate bytes encode U+D800 and the overlong pair spells "/" in two bytes; UTF-8 forbids
// both, so a check of lead and trail bytes alone is not enough. The embedded NUL is valid UTF-8,
// but needs the explicit length 3 or the text would end after "a". One and two bytes test base64
// padding: ff gives "/w==" and ff fe gives "//4=".
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreTexts,
    testing::Values(TextCase{"Empty", "", true}, TextCase{"Ascii", "Default", true},
                    TextCase{"Utf8", "file:///m\xc3\xbasica/Canci\xc3\xb3n \xe2\x98\x85.ogg", true},
                    TextCase{"Latin1Name", "file:///m\xfasica/Canci\xf3n.ogg", false},
                    TextCase{"Surrogate", "\xed\xa0\x80", false},
                    TextCase{"Overlong", "\xc0\xaf", false},
                    TextCase{"EmbeddedNul", std::string("a\0b", 3), true},
                    TextCase{"EveryByte", allBytes(), false},
                    TextCase{"OneByteShort", "\xff", false},
                    TextCase{"TwoBytesShort", "\xff\xfe", false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PrefStoreTexts, KeysThatAreNotUtf8AndOverlongTextsAreRefusedWithoutThrowing) {
  Harness h;
  h.store.setString("bad\xff", "x");
  EXPECT_FALSE(h.store.hasKey("bad\xff"));
  EXPECT_TRUE(h.logged("not UTF-8"));
  h.store.setString("TToUse", "kept");
  // One byte over the limit. The text is refused whole, not shortened, so the earlier value
  // remains.
  h.store.setString("TToUse", std::string(engine::PrefStore::kMaxTextBytes + 1, 'a'));
  EXPECT_EQ(h.store.getString("TToUse"), "kept");
  EXPECT_TRUE(h.logged("was refused"));
}

// ---- Where the writes go. ----

TEST(PrefStoreSymlink, ASymlinkedFileStaysALinkAndItsTargetGetsTheValues) {
  TempDir dir;
  fs::create_directory(dir.path() / "dotfiles");
  // The second pass uses a link whose target does not exist yet. Opening it gives no values, hence
  // the fallback -1, and the save has to create the target instead of replacing the link.
  for (const bool targetExists : {true, false}) {
    const std::string target =
        dir.file(std::string("dotfiles/prefs") + (targetExists ? "1" : "2") + ".json");
    const std::string link = dir.file(std::string("prefs") + (targetExists ? "1" : "2") + ".json");
    if (targetExists) writeAll(target, kGoodFile);
    fs::create_symlink(target, link);
    engine::PrefStore p;
    p.open(link);
    EXPECT_EQ(p.getInt("Level1", -1), targetExists ? 812 : -1);
    p.setInt("Level2", 9);
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(fs::is_symlink(link)) << targetExists;
    engine::PrefStore again;
    // Opened by its real path, so the value is known to be in the target itself.
    again.open(target);
    EXPECT_EQ(again.getInt("Level2"), 9) << targetExists;
  }
}

TEST(PrefStoreReadOnly, ReadsTheFileAndNeverWritesIt) {
  TempDir dir;
  const std::string path = dir.file("prefs.json");
  writeAll(path, kGoodFile);
  Harness h;
  // Set before open, so the store is already read-only when it first meets the file.
  h.store.setReadOnly();
  h.store.open(path);
  EXPECT_EQ(h.store.getInt("Level1"), 812);
  h.store.setInt("Level1", 900);
  // Fails although the file could be written; the new value is still readable for the session.
  EXPECT_FALSE(h.store.save());
  EXPECT_EQ(h.store.getInt("Level1"), 900);
  EXPECT_EQ(readAll(path), kGoodFile);
}

TEST(PrefStore, TypedValuesWithFallbacks) {
  engine::PrefStore p;
  EXPECT_FALSE(p.hasKey("Acel"));
  EXPECT_EQ(p.getInt("Acel", 5), 5);
  p.setInt("Acel", 2);
  p.setFloat("PVal", 0.25f);
  p.setString("Language", "Spanish");
  EXPECT_TRUE(p.hasKey("Acel"));
  EXPECT_EQ(p.getInt("Acel"), 2);
  EXPECT_EQ(p.getFloat("PVal"), 0.25f);
  EXPECT_EQ(p.getString("Language"), "Spanish");
  // Reading a key as another type gives the fallback, never a converted value.
  EXPECT_EQ(p.getInt("Language", -1), -1);
  EXPECT_EQ(p.getString("Acel", "none"), "none");
  EXPECT_EQ(p.typeOf("PVal"), engine::PrefStore::Type::Float);
  // A store that was never opened reports success, unlike a read-only one.
  EXPECT_TRUE(p.save());  // in memory: nothing to write
}

TEST(PrefStore, PersistsAcrossInstancesAndReplacesAtomically) {
  TempDir dir;
  // The config folder does not exist yet, so the first save has to create it.
  const std::string path = dir.file("config/prefs.json");
  {
    engine::PrefStore p;
    p.open(path);
    EXPECT_EQ(p.fileState(), engine::PrefStore::FileState::Missing);
    p.setInt("Level3", 120);
    p.setFloat("Mat1_I", 2.3f);
    p.setString("TToUse", "file:///music/a b.ogg");
    ASSERT_TRUE(p.save());
    EXPECT_FALSE(p.dirty());
  }
  // Counts the folder's entries; a second one would be a temporary file left behind by the save.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "config"), {}), 1);
  engine::PrefStore q;
  q.open(path);
  EXPECT_EQ(q.fileState(), engine::PrefStore::FileState::Loaded);
  EXPECT_EQ(q.getInt("Level3"), 120);
  EXPECT_EQ(q.getFloat("Mat1_I"), 2.3f);
  EXPECT_EQ(q.getString("TToUse"), "file:///music/a b.ogg");
  q.setInt("Level3", 121);
  ASSERT_TRUE(q.save());
  engine::PrefStore r;
  r.open(path);
  EXPECT_EQ(r.getInt("Level3"), 121);
  // Changing Level3 must carry the other two loaded values over into the rewritten file.
  EXPECT_EQ(r.size(), 3u);
}

TEST(PrefStore, UnwritableFolderKeepsValuesInMemoryWithOneWarningAndOneNotice) {
  TempDir dir;
  // A plain file where the folder should be: not writable even for root.
  std::ofstream(dir.path() / "ro") << "x";
  Harness h;
  h.store.open((dir.path() / "ro" / "prefs.json").string());
  h.store.setInt("a", 1);
  EXPECT_FALSE(h.store.save());
  h.store.setInt("a", 2);
  EXPECT_FALSE(h.store.save());
  EXPECT_EQ(h.store.getInt("a"), 2);
  // Two failed saves give one line and one notice, so a game that saves often does not flood the
  // log.
  EXPECT_EQ(h.lines.size(), 1u);
  ASSERT_EQ(h.notices.pending().size(), 1u);
  EXPECT_EQ(h.notices.pending()[0].id, "prefs-unsaved");
}

// A scene building on a loading thread stores and reads values (the first launch's language)
// while the main thread reads them and writes the file (ThreadSanitizer sees any unguarded
// access); every value the loader stored reaches the file.
TEST(PrefStoreThreads, ALoadingThreadStoresWhileTheMainThreadReadsAndSaves) {
  TempDir dir;
  engine::PrefStore prefs;
  prefs.open(dir.file("prefs.json"));
  constexpr int kKeys = 200;
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int i = 0; i < kKeys; ++i) {
      prefs.setInt("Key" + std::to_string(i), i);
      // Rewrites one shared key on each pass. The last pass has i = 199, which is odd, so the
      // final value is "English".
      prefs.setString("Language", i % 2 == 0 ? "Spanish" : "English");
      EXPECT_EQ(prefs.getInt("Key" + std::to_string(i), -1), i);
    }
    done = true;
  });
  // Saves overlap the loader's writes. A value stored during a save must leave the store dirty or
  // be in the file already.
  while (!done) {
    prefs.getString("Language");
    prefs.hasKey("Key0");
    if (prefs.dirty()) {
      EXPECT_TRUE(prefs.save());
    }
  }
  loader.join();
  // Picks up what the loader stored after the loop's last save. If nothing is left to write, it
  // must still return true.
  EXPECT_TRUE(prefs.save());
  engine::PrefStore reread;
  reread.open(dir.file("prefs.json"));
  // 200 numbered keys and Language make 201.
  EXPECT_EQ(reread.size(), static_cast<size_t>(kKeys) + 1);
  EXPECT_EQ(reread.getInt("Key" + std::to_string(kKeys - 1)), kKeys - 1);
  EXPECT_EQ(reread.getString("Language"), "English");
}

}  // namespace
