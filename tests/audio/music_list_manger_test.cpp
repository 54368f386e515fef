/*
 * Drives the menu's song browser without a window: a small scene is wired by hand, the scanner's
 * lists are filled, and the tests look at rows, tick, stored track, search, file picker, dropped
 * files and records. Media and MediaNames run in parallel, and slot i of o is the row of entry i,
 * or null while that entry has no row. A tap goes from the row's toggle to the static nClip, and
 * useTrack turns nClip into the preferences TToUse and TToUseName. Tag reads and folder scans take
 * their own time, so tests call finishTagReads or loop over frames before checking.
 */
#include "audio/music_list_manger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "audio/ame.h"
#include "audio/music_panel.h"
#include "audio/music_texts.h"
#include "engine/animator/animator.h"
#include "engine/audio/song_identities.h"
#include "engine/audio/tag_reader.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/file_picker.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "menu/loading_overlay.h"
#include "menu/settings_manager.h"
#include "progression/song_records.h"
#include "support/headless_game.h"

namespace {

namespace fs = std::filesystem;

using testing_support::HeadlessGame;

// Sets hasTags even when all the strings are empty, so a case can tell a file with blank tags from
// a default TagInfo.
engine::TagInfo tags(std::string title, std::vector<std::string> artists, std::string album) {
  engine::TagInfo t;
  t.hasTags = true;
  t.title = std::move(title);
  t.albumArtists = std::move(artists);
  t.album = std::move(album);
  return t;
}

// Artists and title replace the file name only as a pair, while the album is appended either way:
// title T and album L without artists give "song (L)". A field of nothing but white space counts
// as missing, so the title " \t" leaves "song".
TEST(MusicNames, TagsRewriteTheNameOnlyWhenTitleAndArtistsAreThere) {
  struct Case {
    engine::TagInfo info;
    const char* expected;
  };
  const Case cases[] = {
      {tags("T", {"A", "B"}, "L"), "A,B - T (L)"},
      {tags("T", {"A"}, ""), "A - T"},
      {tags("T", {}, ""), "song"},
      {tags("T", {}, "L"), "song (L)"},
      {tags("", {"A"}, "L"), "song (L)"},
      {tags(" \t", {"A"}, ""), "song"},
      {tags("T", {"  "}, ""), "song"},
      {tags("T", {"A"}, " \n"), "A - T"},
      {tags("Señal ★", {"Ana", "Bea Ñ"}, "Álbum"), "Ana,Bea Ñ - Señal ★ (Álbum)"},
      {engine::TagInfo{}, "song"},  // a file the reader could not open keeps its name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MusicListManger::displayName("song", c.info), c.expected) << c.expected;
  }
}

// A menu with a scanner whose lists the test fills, the browser and its widgets.
struct MusicBrowser : ::testing::Test {
  HeadlessGame h;
  // The scene owns the objects behind these pointers. build() sets them, and a second build() in
  // the same test points them at the newer objects.
  AME* ame = nullptr;
  MusicListManger* mlm = nullptr;
  // Owned by the engine's services. A test that installs a tag reader of its own must use that one
  // and leave this pointer alone.
  engine::HeadlessTagReader* reader = nullptr;
  engine::HeadlessFilePicker* picker = nullptr;
  engine::GridLayout* grid = nullptr;
  engine::Text* panelText = nullptr;
  // The active flags of these two objects tell which question is on screen: easy goes with the
  // difficulty, storage with the choice of the music source.
  engine::GameObject* easy = nullptr;
  engine::GameObject* storage = nullptr;

  // The fakes are installed before any browser exists, so its first frame already finds them. Each
  // raw pointer is taken before the move, which leaves the unique_ptr empty.
  void SetUp() override {
    auto r = std::make_unique<engine::HeadlessTagReader>();
    reader = r.get();
    h.engine().services().set<engine::TagReader>(std::move(r));
    auto p = std::make_unique<engine::HeadlessFilePicker>();
    picker = p.get();
    h.engine().services().set<engine::FilePicker>(std::move(p));
    // nClip is static and outlives the scene, so a choice made in one test would otherwise be the
    // starting selection of the next.
    MusicListManger::nClip = -1;
  }
  void TearDown() override { MusicListManger::nClip = -1; }

  // Builds the menu with these entries; the scanner does not scan by itself.
  void build(std::vector<std::string> media, std::vector<std::string> names) {
    // All objects are created and wired between beginBuild and endBuild, so the browser's fields
    // are complete when the frame at the end starts it.
    engine::Scene& s = h.scene();
    s.beginBuild();
    ame = &s.createObject("AME").addComponent<AME>();
    ame->setEnabled(false);
    ame->Media = std::move(media);
    ame->MediaNames = std::move(names);
    engine::GameObject& holder = s.createObject("MusicListManger");
    mlm = &holder.addComponent<MusicListManger>();
    engine::GameObject& view = s.createObject("scroll");
    view.addComponent<engine::RectTransform>().sizeDelta = {400.0f, 200.0f};
    engine::GameObject& content = s.createObject("Content", &view.transform());
    auto& rect = content.addComponent<engine::RectTransform>();
    grid = &content.addComponent<engine::GridLayout>();
    // Rows repeat every 80 + 10 = 90 units after a padding of 20, so entry i begins at 20 + 90 *
    // i. The search and scrolling tests calculate with these numbers and must change with them.
    grid->cellSize = {400.0f, 80.0f};
    grid->spacing = {0.0f, 10.0f};
    grid->paddingTop = 20.0f;
    // The content's height covers entries that have no row object, so the browser sets it; a grid
    // that fitted the content to its children would make the list too short.
    grid->fitContent = false;
    auto& scroll = view.addComponent<engine::ScrollRect>();
    scroll.content = &rect;
    auto& group = holder.addComponent<engine::ToggleGroup>();
    // Allows a state with no row ticked, which a second tap on the ticked row and the choice of
    // the built-in music both need.
    group.allowSwitchOff = true;
    panelText = &s.createObject("PanelText").addComponent<engine::Text>();
    easy = &s.createObject("Easy");
    storage = &s.createObject("FoldersMusic");
    // Rows are made from this template. The tests count on its layout: child 0 holds the name and
    // child 1 the record line.
    mlm->MusicPanel = MusicPanel::rowTemplate();
    mlm->AME = ame;
    mlm->Content = &rect;
    mlm->contentPanel = &rect;
    mlm->scrollRect = &scroll;
    mlm->toggleGroup = &group;
    mlm->PanelText = panelText;
    mlm->Easy = easy;
    mlm->FoldersMusic = storage;
    mlm->SceneNames = {"Level1", "Level2"};
    s.endBuild();
    h.frames(1);  // the browser's start builds the rows
  }
  // Reads the text of the row's first child. The row must exist: an entry out of view has a null
  // slot in o.
  static std::string label(engine::GameObject* row) {
    return row->transform().child(0)->gameObject().getComponent<engine::Text>()->text;
  }
  // at() guards against an index past the list, but the slot itself can be null, so the entry must
  // have a row when this is called.
  engine::Toggle* toggle(size_t i) { return mlm->o.at(i)->getComponent<engine::Toggle>(); }
};

// A tag reader that answers only once the test lets it, as a slow disk would.
class GatedTagReader : public engine::TagReader {
 public:
  explicit GatedTagReader(std::shared_future<void> gate) : gate_(std::move(gate)) {}
  engine::TagInfo read(const std::string& path) override {
    // Blocks the calling thread until the promise is kept. The reads must therefore run apart from
    // the thread that runs the frames, or h.frames would never return.
    gate_.wait();
    return inner.read(path);
  }
  // Public so that a test can fill in tags and look at the count of reads after the reader has
  // been handed over.
  engine::HeadlessTagReader inner;

 private:
  std::shared_future<void> gate_;
};

TEST_F(MusicBrowser, RowsShowFileNamesAtOnceAndTagNamesAsTheyArrive) {
  // If an ASSERT ends the test early, this promise is destroyed before the fixture. That makes its
  // future ready as well, so a waiting reader is let go instead of blocking the teardown.
  std::promise<void> open;
  auto gated = std::make_unique<GatedTagReader>(open.get_future().share());
  GatedTagReader* slow = gated.get();
  h.engine().services().set<engine::TagReader>(std::move(gated));
  slow->inner.set("/m/a.mp3", tags("Title", {"Ann", "Bo"}, "Disc"));
  slow->inner.set("/m/b.ogg", tags("", {}, ""));
  engine::Text& loading = h.scene().createObject("Loading").addComponent<engine::Text>();
  build({"file:////m/a.mp3", "file:////m/b.ogg", "NOS"}, {"a", "b", "help"});
  mlm->LoadingText = &loading;
  h.frames(3);
  // The reader is held up: the menu goes on with the file names and a loading line.
  ASSERT_EQ(mlm->o.size(), 3u);
  EXPECT_EQ(label(mlm->o[0]), "a");
  EXPECT_TRUE(mlm->readingTags());
  EXPECT_TRUE(loading.gameObject().activeSelf());
  // The total is 2 for three entries, because the NOS marker is not a file and is left out of the
  // count.
  EXPECT_NE(loading.text.find("Reading tags 0/2"), std::string::npos) << loading.text;
  // The gate has to open before finishTagReads, which waits for the reads; the other way round the
  // test would hang.
  open.set_value();
  mlm->finishTagReads();
  h.frames(1);
  EXPECT_FALSE(loading.gameObject().activeSelf());
  EXPECT_EQ(slow->inner.reads, 2);  // the marker is never given to the tag reader
  EXPECT_EQ(label(mlm->o[0]), "Ann,Bo - Title (Disc)");
  // The object's name is the label in lower case and has to change together with it when the tags
  // arrive.
  EXPECT_EQ(mlm->o[0]->name(), "ann,bo - title (disc)");
  EXPECT_EQ(ame->MediaNames[0], "Ann,Bo - Title (Disc)");
  EXPECT_EQ(label(mlm->o[1]), "b");
  EXPECT_EQ(label(mlm->o[2]), "help");
  // The marker's row is a line of help and no song, so it can be neither tapped nor ticked.
  EXPECT_FALSE(toggle(2)->interactable);
  EXPECT_FALSE(toggle(2)->isOn());
  // MusicIndex ties a row to its entry. It must still match the slot after the names have been
  // rewritten.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mlm->o[i]->getComponent<MusicPanel>()->MusicIndex, static_cast<int>(i));
  }
  EXPECT_FALSE(mlm->readingTags());
}

// A tag reader that finds nothing it can read and says so for every file, as TagLib's does for
// a folder of broken files.
class ComplainingTagReader : public engine::TagReader {
 public:
  // Keeps a reference, so the log must outlive the reader.
  explicit ComplainingTagReader(engine::Log& log) : log_(log) {}
  // Warns on every call and returns an empty TagInfo, so each of the files adds one line to
  // whatever the browser lets through to the log.
  engine::TagInfo read(const std::string& path) override {
    log_.warning("Tags: \"" + path + "\" holds no audio that can be read");
    return {};
  }

 private:
  engine::Log& log_;
};

TEST_F(MusicBrowser, TagReadsOfManyBrokenFilesLogAFewOfThemAndACount) {
  // The reader has to be in place before build, whose frame starts the tag reads.
  h.engine().services().set<engine::TagReader>(
      std::make_unique<ComplainingTagReader>(h.engine().log()));
  std::vector<std::string> media, names;
  for (int i = 0; i < 200; ++i) {
    media.push_back("file:////m/" + std::to_string(i) + ".mp3");
    names.push_back(std::to_string(i));
  }
  build(media, names);
  // The counting line can only be complete when the last read is over, so the log is looked at
  // after this call.
  mlm->finishTagReads();
  const std::vector<std::string> lines = h.logLines();
  const auto told = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("holds no audio") != std::string::npos;
  });
  // Of the 200 warnings the first 5 appear as they are, and a single line stands for the remaining
  // 200 - 5 = 195.
  EXPECT_EQ(told, engine::RepeatLimit::kShown);
  EXPECT_TRUE(h.logContains("tag reads: 195 more lines like the 5 above were not logged"));
}

TEST_F(MusicBrowser, TheHelpRowIsShownUpToFourteenEntries) {
  // The limit counts the help entry too: 13 songs and the help line make 14 entries and show it,
  // while 14 songs make 15 and hide it.
  for (int real : {13, 14}) {
    SCOPED_TRACE(real);
    std::vector<std::string> media, names;
    for (int i = 0; i < real; ++i) {
      media.push_back("file:////m/" + std::to_string(i) + ".mp3");
      names.push_back(std::to_string(i));
    }
    media.push_back("NOS");
    names.push_back("help");
    build(media, names);
    mlm->finishTagReads();
    // Rows exist for the entries in view: the end of the list is shown.
    mlm->scrollRect->setNormalizedPosition({0.0f, 0.0f});
    h.frames(1);
    // The hidden help entry still has its slot, so positions in o go on matching those in Media.
    ASSERT_EQ(mlm->o.size(), static_cast<size_t>(real + 1));
    EXPECT_EQ(mlm->o.back() != nullptr, real == 13);
    // The last song does have a row at this scroll position, so a null help slot means hidden and
    // not merely out of view.
    EXPECT_NE(mlm->o[static_cast<size_t>(real) - 1], nullptr);
  }
}

TEST_F(MusicBrowser, ContentIsOneRowTallerThanTheEntriesAndRebuildsKeepOneAlbumSuffix) {
  reader->set("/m/a.mp3", tags("", {}, "L"));
  build({"file:////m/a.mp3", "file:////m/b.mp3", "NOS"}, {"a", "b", "help"});
  mlm->finishTagReads();
  // Three entries are given the height of four rows: 4 * 80 + 4 * 10 + 20 = 380.
  EXPECT_FLOAT_EQ(mlm->Content->sizeDelta.y, 4 * 80.0f + 4 * 10.0f + 20.0f);
  EXPECT_EQ(ame->MediaNames[0], "a (L)");
  EXPECT_EQ(reader->reads, 2);
  // A rebuild starts from the names already in MediaNames. Reading the tags again would turn "a
  // (L)" into "a (L) (L)".
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    mlm->buildView();
    mlm->finishTagReads();
  }
  EXPECT_EQ(ame->MediaNames[0], "a (L)");
  EXPECT_EQ(label(mlm->o[0]), "a (L)");
  EXPECT_EQ(reader->reads, 2);  // names that carry their tags are not read again
  // A file added at the top is read; the entries below keep their names.
  mlm->ChooseInternal();
  // Closing with true stands for a confirmed choice. The picked file is already in the list and is
  // added all the same, as a second entry at the top.
  picker->close(true, "/m/a.mp3");
  h.frames(2);
  mlm->finishTagReads();
  EXPECT_EQ(ame->MediaNames, (std::vector<std::string>{"a (L)", "a (L)", "b", "help"}));
  // Only the new entry is read, which takes the count from 2 to 3, although its file was read once
  // before.
  EXPECT_EQ(reader->reads, 3);
}

// The player sees which files hold no audio before choosing one; the name itself (stored with
// the choice, searched) stays the file's, and a rebuild marks the row once again, not twice.
TEST_F(MusicBrowser, ARowWhoseFileHoldsNoAudioIsMarkedInTheLanguage) {
  engine::TagInfo silent;
  silent.noAudio = true;
  reader->set("/m/noise.mp3", silent);
  reader->set("/m/song.mp3", tags("Song", {"Band"}, ""));
  for (const char* language : {"English", "Spanish"}) {
    SCOPED_TRACE(language);
    SettingsManager::language = language;
    const std::string mark = std::string(language) == "Spanish" ? "(sin audio)" : "(no audio)";
    build({"file:////m/noise.mp3", "file:////m/song.mp3"}, {"noise", "song"});
    // The first pass sees the rows as built, the second the rows made again by buildView at the
    // end of the loop body.
    for (int pass = 0; pass < 2; ++pass) {
      mlm->finishTagReads();
      // Markup is taken off first, so the check is about the words alone: the name, two spaces and
      // the mark.
      EXPECT_EQ(engine::stripRichText(label(mlm->o[0])), "noise  " + mark);
      EXPECT_EQ(engine::stripRichText(label(mlm->o[1])), "Band - Song");
      // The mark belongs to the label only. In MediaNames it would be stored with the choice and
      // be added again at each rebuild.
      EXPECT_EQ(ame->MediaNames[0], "noise");
      EXPECT_EQ(mlm->o[0]->name(), "noise");
      mlm->buildView();
    }
  }
  SettingsManager::language = "English";
}

TEST_F(MusicBrowser, UseTrackStoresTheSelectedEntryOrTheDefault) {
  build({"file:////m/a.mp3", "file:////m/b.mp3", "NOS"}, {"a", "b", "help"});
  mlm->finishTagReads();
  struct Case {
    int nClip;
    const char* track;
    const char* name;
  };
  // No choice (-1), the help entry (2) and an index past the three entries (7) all fall back to
  // Default; only index 1 names a song.
  const Case cases[] = {{-1, "Default", "Default"},
                        {2, "Default", "Default"},
                        {1, "file:////m/b.mp3", "b"},
                        {7, "Default", "Default"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nClip);
    MusicListManger::nClip = c.nClip;
    mlm->useTrack();
    EXPECT_EQ(h.engine().prefs().getString("TToUse"), c.track);
    EXPECT_EQ(h.engine().prefs().getString("TToUseName"), c.name);
    // useTrack also leads on to the next question, whichever track it stored.
    EXPECT_EQ(panelText->text, "Trivial mode or hard mode?");
    EXPECT_TRUE(easy->activeSelf());
    EXPECT_FALSE(storage->activeSelf());
  }
}

TEST_F(MusicBrowser, ATappedRowSelectsItsEntryAndPlayLoadsTheLevel) {
  // Level2 is the second of the SceneNames given in build. It has to be registered before Play can
  // bring it in.
  h.engine().scenes().registerScene("Level2", [](engine::Scene& s) { s.createObject("run"); });
  build({"file:////m/a.mp3", "file:////m/b.mp3"}, {"a", "b"});
  mlm->finishTagReads();
  toggle(1)->setIsOn(true);  // what a tap on the row ends in
  EXPECT_EQ(MusicListManger::nClip, 1);
  // Changed after the rows were built: each question takes the language at the moment it is shown.
  SettingsManager::language = "Spanish";
  mlm->ShowOptionsMusic(1);
  EXPECT_EQ(panelText->text,
            "¿Elegir desde el almacenamiento interno o jugar con la música predeterminada?");
  EXPECT_TRUE(storage->activeSelf());
  EXPECT_FALSE(easy->activeSelf());
  mlm->useTrack();
  EXPECT_EQ(panelText->text, "¿Modo trivial o modo difícil?");
  mlm->Play(1);
  // The level comes in behind the loading overlay, which keeps the menu for a moment.
  const LoadingOverlay* overlay = LoadingOverlay::current(h.engine());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->sceneName(), "Level2");
  EXPECT_EQ(overlay->style().name, "Stock_Style_Virtual");
  // Loading spreads over several frames, so the loop gives it time between them. It stops after
  // 2000 rounds, and a level that never arrives then fails the checks below instead of hanging the
  // test.
  for (int i = 0; i < 2000 && h.engine().activeScene().name() != "Level2"; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    h.frames(1);
  }
  // The menu's objects belong to the scene that was replaced, so from here on only the engine is
  // asked, not mlm or its widgets.
  EXPECT_EQ(h.engine().prefs().getInt("D"), 1);
  EXPECT_EQ(h.engine().activeScene().name(), "Level2");
  EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:////m/b.mp3");
}

TEST_F(MusicBrowser, TheTickedRowIsAlwaysTheTrackUseStores) {
  build({"file:////m/a.mp3", "file:////m/b.mp3", "NOS"}, {"a", "b", "help"});
  mlm->finishTagReads();
  // Collects every ticked row rather than the first, so two ticks at once would show up. Entries
  // without a row are skipped.
  const auto ticked = [this] {
    std::vector<int> on;
    for (size_t i = 0; i < mlm->o.size(); ++i) {
      if (mlm->o[i] != nullptr && toggle(i)->isOn()) on.push_back(static_cast<int>(i));
    }
    return on;
  };
  // Not a plain read: it runs useTrack, which writes the preferences and shows the difficulty
  // question, but leaves the tick as it is.
  const auto stored = [this] {
    mlm->useTrack();
    return h.engine().prefs().getString("TToUse");
  };
  // What the player's taps end in: the row's toggle flips.
  const auto tap = [this](size_t i) { toggle(i)->setIsOn(!toggle(i)->isOn()); };
  tap(1);
  EXPECT_EQ(ticked(), std::vector<int>{1});
  EXPECT_EQ(stored(), "file:////m/b.mp3");
  // A second tap takes the tick away: nothing is ticked and Use stores the built-in music.
  tap(1);
  EXPECT_EQ(ticked(), std::vector<int>{});
  EXPECT_EQ(stored(), "Default");
  // Tapping another row moves the tick and the choice together.
  tap(0);
  tap(1);
  EXPECT_EQ(ticked(), std::vector<int>{1});
  EXPECT_EQ(stored(), "file:////m/b.mp3");
  // The built-in music clears the tick.
  mlm->useDefault();
  EXPECT_EQ(ticked(), std::vector<int>{});
  EXPECT_EQ(stored(), "Default");
  // A dropped file ticks its row when the list has it, and no row when it does not.
  mlm->useFile("/m/a.mp3");
  EXPECT_EQ(ticked(), std::vector<int>{0});
  EXPECT_EQ(MusicListManger::nClip, 0);
  // This file has no entry to point at, so nClip goes back to -1 and the tick on row 0 must go.
  mlm->useFile("/elsewhere/c.mp3");
  EXPECT_EQ(ticked(), std::vector<int>{});
  EXPECT_EQ(MusicListManger::nClip, -1);
}

TEST_F(MusicBrowser, TheStoredTrackShowsTickedWhenTheMenuIsOpenedAgain) {
  struct Case {
    const char* stored;  // "TToUse"; nullptr: absent
    int before;          // nClip left by an earlier visit
    int selected;        // nClip and the one ticked row after the list is built; -1: none
  };
  // A stored track decides over the old nClip: b.mp3 with -1 selects 1, and a.mp3 with 1 selects
  // 0. A stored value that no entry has, Default included, selects nothing. The old nClip counts
  // only when the key is absent, and then only for a song: 1 stays, while 2 and 9 become -1.
  const Case cases[] = {
      {"file:////m/b.mp3", -1, 1},
      {"file:////m/a.mp3", 1, 0},
      {"Default", 1, -1},
      {"file:////gone/x.mp3", 0, -1},
      {nullptr, 1, 1},
      {nullptr, 2, -1},  // the help row is never a choice
      {nullptr, 9, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored != nullptr ? c.stored : "absent") + " " +
                 std::to_string(c.before));
    if (c.stored != nullptr) {
      h.engine().prefs().setString("TToUse", c.stored);
    } else {
      // The case before may have left a value, and an absent key behaves differently from a stored
      // "Default", so the key is really removed.
      h.engine().prefs().deleteKey("TToUse");
    }
    // Set before build, because the selection is settled when the first frame makes the list.
    MusicListManger::nClip = c.before;
    build({"file:////m/a.mp3", "file:////m/b.mp3", "NOS"}, {"a", "b", "help"});
    mlm->finishTagReads();
    EXPECT_EQ(MusicListManger::nClip, c.selected);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(toggle(i)->isOn(), static_cast<int>(i) == c.selected) << i;
    }
  }
}

TEST_F(MusicBrowser, ItsOwnTextsFollowTheLanguageAtOnce) {
  SettingsManager::language = "Spanish";
  // The help text comes in through the list like any other name, so refreshTexts has to replace it
  // both in MediaNames and on the row.
  build({"file:////m/a.mp3", "NOS"}, {"a", MusicTexts::kHelp.spanish});
  mlm->finishTagReads();
  engine::Text& folderLine = h.scene().createObject("DefaultFolder").addComponent<engine::Text>();
  mlm->DefaultFolder = &folderLine;
  ame->Storage = "/m";
  mlm->ShowOptionsMusic(0);
  struct Case {
    const char* language;
    bool difficulty;  // the question on show
    const char* help;
    const char* folder;
    const char* question;
  };
  const Case cases[] = {
      {"English", false, MusicTexts::kHelp.english, "Scan songs in:\n/m",
       "Choose from internal storage or play with the default music?"},
      {"Spanish", false, MusicTexts::kHelp.spanish, "Buscar música en:\n/m",
       "¿Elegir desde el almacenamiento interno o jugar con la música predeterminada?"},
      {"English", true, MusicTexts::kHelp.english, "Scan songs in:\n/m",
       "Trivial mode or hard mode?"},
      {"Spanish", true, MusicTexts::kHelp.spanish, "Buscar música en:\n/m",
       "¿Modo trivial o modo difícil?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.difficulty ? " difficulty" : " source"));
    // The question is shown while the previous case's language is still set. refreshTexts must
    // then translate a question already on screen, not just the next one.
    if (c.difficulty) {
      mlm->ShowDifficulty();
    }
    SettingsManager::language = c.language;
    mlm->refreshTexts();
    EXPECT_EQ(label(mlm->o[1]), c.help);
    EXPECT_EQ(ame->MediaNames[1], c.help);
    EXPECT_EQ(folderLine.text, c.folder);
    EXPECT_EQ(panelText->text, c.question);
    // The search looks at the name shown.
    const bool english = std::string(c.language) == "English";
    EXPECT_NE(mlm->o[1]->name().find(english ? "looking for" : "lo que buscas"), std::string::npos);
  }
  // An empty folder gets words of its own instead of a blank second line; the language is still
  // Spanish from the last case.
  ame->Storage = "";
  mlm->refreshTexts();
  EXPECT_EQ(folderLine.text, "Buscar música en:\n(ninguna carpeta)");
}

TEST_F(MusicBrowser, SearchIgnoresCaseAndScrollsToTheFirstMatch) {
  std::vector<std::string> media, names;
  // Mixed case on both sides of the comparison. The accented "ÁRBOL" makes sure that letters
  // outside ASCII are folded too.
  const char* shown[] = {"Alpha", "beta Song", "Gamma SONG", "ÁRBOL", "delta", "epsilon"};
  for (int i = 0; i < 6; ++i) {
    media.push_back("file:////m/" + std::to_string(i) + ".mp3");
    names.push_back(shown[i]);
  }
  build(media, names);
  mlm->finishTagReads();
  const glm::vec2 viewport{400.0f, 200.0f};
  // Gives the scroll view its sizes by hand. Offsets and normalized positions are worked out from
  // them: six entries make 7 * 90 + 20 = 650 units of content, which leaves 450 to scroll.
  mlm->scrollRect->setLayoutExtent(viewport, {400.0f, mlm->Content->sizeDelta.y});
  struct Case {
    const char* query;
    int row;
  };
  // "song" is in rows 1 and 2 and finds the first of them; an empty query matches at once and
  // leads to row 0.
  const Case cases[] = {{"song", 1}, {"GAMMA", 2}, {"árbol", 3}, {"", 0}, {"EPS", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // Each query starts from the middle, so an offset left by the query before cannot pass for a
    // result.
    mlm->scrollRect->setNormalizedPosition({0.0f, 0.5f});
    mlm->Search(c.query);
    // The found row's centre lands 50 units below the top of the view (clamped to the list).
    const float centre = 20.0f + c.row * 90.0f + 40.0f;
    const float overflow = mlm->Content->sizeDelta.y - viewport.y;
    // Row 1 has its centre at 20 + 90 + 40 = 150, which gives an offset of 100. Row 5 would give
    // 510 - 50 = 460 and is held at the end of the list, 450.
    EXPECT_NEAR(mlm->scrollRect->contentOffset().y, std::clamp(centre - 50.0f, 0.0f, overflow),
                1e-3f);
  }
  mlm->scrollRect->setNormalizedPosition({0.0f, 0.5f});
  mlm->Search("zzz");
  EXPECT_FLOAT_EQ(mlm->scrollRect->verticalNormalizedPosition(), 0.5f);
}

// A list of thousands of songs: a few row objects, bound to the entries in view as it scrolls
// and laid out in their entries' cells; the tick and the search follow the entries.
struct LongMusicList : MusicBrowser {
  static constexpr int kSongs = 5000;  // above what is prepared at once
  void SetUp() override {
    // The base SetUp comes first, because build needs its tag reader and the cleared nClip.
    MusicBrowser::SetUp();
    std::vector<std::string> media, names;
    for (int i = 0; i < kSongs; ++i) {
      media.push_back("file:////m/" + std::to_string(i) + ".mp3");
      names.push_back("Song " + std::to_string(i));
    }
    build(media, names);
    mlm->finishTagReads();
    mlm->scrollRect->setLayoutExtent(viewport, {400.0f, mlm->Content->sizeDelta.y});
  }
  // The entries whose rows exist, each checked against its row.
  std::vector<int> boundEntries() {
    std::vector<int> out;
    for (size_t i = 0; i < mlm->o.size(); ++i) {
      engine::GameObject* row = mlm->o[i];
      if (row == nullptr) continue;
      out.push_back(static_cast<int>(i));
      EXPECT_EQ(label(row), "Song " + std::to_string(i));
      EXPECT_EQ(row->name(), "song " + std::to_string(i));
      EXPECT_EQ(row->getComponent<MusicPanel>()->MusicIndex, static_cast<int>(i));
    }
    // The active rows stand in their entries' cells, in order.
    int cell = grid->firstCell;
    // firstCell is the cell of the first active child, which lets a handful of rows stand far down
    // the list as if all the rows above them existed. Inactive children are spare rows and take no
    // cell.
    for (engine::Transform* child : mlm->Content->transform().children()) {
      if (!child->gameObject().activeSelf()) continue;
      EXPECT_EQ(child->gameObject().getComponent<MusicPanel>()->MusicIndex, cell++);
    }
    return out;
  }
  // The entry whose row is at the top of the view at this scroll offset (reference units).
  static int topEntryAt(float offset) { return static_cast<int>((offset - 20.0f) / 90.0f); }
  const glm::vec2 viewport{400.0f, 200.0f};
};

TEST_F(LongMusicList, HasRowsOnlyForTheEntriesInViewAsItScrolls) {
  ASSERT_EQ(mlm->o.size(), static_cast<size_t>(kSongs));
  EXPECT_FLOAT_EQ(mlm->Content->sizeDelta.y, (kSongs + 1) * 90.0f + 20.0f);
  // A view of 200 units cuts at most four rows of 90. The bound of 8 leaves room for spares and
  // still rules out one object per entry.
  EXPECT_LE(mlm->Content->transform().childCount(), 8u);
  std::vector<int> bound = boundEntries();
  ASSERT_FALSE(bound.empty());
  EXPECT_EQ(bound.front(), 0);
  EXPECT_GE(bound.back(), 2);  // the view shows rows 0 to 2
  // What the mouse wheel, a drag and the scroll bar do: the rows follow in the next frame.
  const float overflow = mlm->scrollRect->overflow().y;
  for (float position : {0.5f, 0.0f, 0.873f, 1.0f}) {
    SCOPED_TRACE(position);
    mlm->scrollRect->setNormalizedPosition({0.0f, position});
    h.frames(1);
    // Position 1 is the top and 0 the end, so the offset is the remaining share of the overflow.
    // At 0.5 that is 224955 of 449910, and (224955 - 20) / 90 gives entry 2499.
    const int top = topEntryAt((1.0f - position) * overflow);
    bound = boundEntries();
    ASSERT_FALSE(bound.empty());
    // One row above the top entry is expected too, except at the start of the list. The other
    // bound stops at the last entry, 4999, when the list is scrolled to its end.
    EXPECT_LE(bound.front(), std::max(top - 1, 0));
    EXPECT_GE(bound.back(), std::min(top + 2, kSongs - 1));
    EXPECT_LE(mlm->Content->transform().childCount(), 8u);
  }
  // scrollBy is relative, and the loop above ended at the top, so this moves to offset 90000,
  // where the entries from 999 to 1002 are in view.
  mlm->scrollRect->scrollBy({0.0f, 90.0f * 1000.0f});
  h.frames(1);
  bound = boundEntries();
  EXPECT_LE(bound.front(), 1000);
  EXPECT_GE(bound.back(), 1002);
  // A row taken away (its object destroyed) is made again when needed.
  h.scene().destroy(*mlm->o[static_cast<size_t>(bound.front())]);
  // The browser runs a frame with one of its rows gone, so a pointer still kept to that row would
  // show up here or at the next scroll.
  h.frames(1);
  mlm->scrollRect->scrollBy({0.0f, 90.0f * 7.0f});
  h.frames(1);
  bound = boundEntries();
  EXPECT_LE(bound.front(), 1007);
  EXPECT_GE(bound.back(), 1009);
}

TEST_F(LongMusicList, TheTickAndTheSearchFollowTheirEntries) {
  toggle(2)->setIsOn(true);
  EXPECT_EQ(MusicListManger::nClip, 2);
  mlm->Search("SONG 4321");
  // The found row is there at once, 50 units below the top of the view, and not ticked.
  const float centre = 20.0f + 4321 * 90.0f + 40.0f;
  // The offset is 20 + 388890 + 40 - 50 = 388900. A float moves in steps of 1/32 at that size,
  // hence a wider tolerance than in the short list.
  EXPECT_NEAR(mlm->scrollRect->contentOffset().y, centre - 50.0f, 0.5f);
  ASSERT_NE(mlm->o[4321], nullptr);
  EXPECT_EQ(label(mlm->o[4321]), "Song 4321");
  // Row objects pass from entry to entry, so a tick left behind by entry 2 would appear on one of
  // these.
  for (int entry : boundEntries()) {
    EXPECT_FALSE(toggle(static_cast<size_t>(entry))->isOn()) << entry;
  }
  // Entry 2 is far out of view and has given up its row, while nClip still remembers the choice.
  EXPECT_EQ(mlm->o[2], nullptr);
  // A tap on a row that showed other entries before chooses the entry it shows now.
  toggle(4321)->setIsOn(true);
  EXPECT_EQ(MusicListManger::nClip, 4321);
  mlm->useTrack();
  EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:////m/4321.mp3");
  // Back at the top the first choice's row is no longer ticked; at the new one it is.
  mlm->Search("song 2");
  // "song 2" is also part of "song 20" and many others; the first match in list order is entry 2.
  ASSERT_NE(mlm->o[2], nullptr);
  EXPECT_FALSE(toggle(2)->isOn());
  mlm->Search("song 4321");
  EXPECT_TRUE(toggle(4321)->isOn());
  // No match leaves the list where it is.
  const float offset = mlm->scrollRect->contentOffset().y;
  mlm->Search("zzz");
  EXPECT_FLOAT_EQ(mlm->scrollRect->contentOffset().y, offset);
}

TEST_F(MusicBrowser, APickedFileBecomesTheFirstRowAndTheTickedTrackStaysTicked) {
  build({"file:////m/a.mp3", "NOS"}, {"a", "help"});
  mlm->finishTagReads();
  toggle(0)->setIsOn(true);  // the player ticks "a"
  EXPECT_EQ(MusicListManger::nClip, 0);
  mlm->ChooseInternal();
  ASSERT_TRUE(picker->isShown());
  EXPECT_EQ(picker->mode, engine::PickerMode::Files);
  EXPECT_EQ(picker->title, "<< Load File >>");
  EXPECT_EQ(picker->loadButton, "Load");
  EXPECT_FALSE(picker->allFilesFilter);
  ASSERT_EQ(picker->filters.size(), 1u);
  EXPECT_EQ(picker->filters[0].name, "Music");
  EXPECT_EQ(picker->filters[0].extensions,
            (std::vector<std::string>{".ogg", ".mp3", ".wav", ".flac", ".opus"}));
  EXPECT_EQ(picker->excluded,
            (std::vector<std::string>{".lnk", ".tmp", ".zip", ".rar", ".exe", ".apk"}));
  EXPECT_TRUE(picker->singleClick);
  // A cancelled picker must leave the list untouched, which the count of two entries below
  // confirms.
  picker->close(false, "");
  h.frames(2);
  EXPECT_EQ(ame->Media.size(), 2u);

  mlm->ChooseInternal();
  picker->close(true, "/x/new.song.mp3");
  h.frames(2);
  mlm->finishTagReads();
  EXPECT_EQ(ame->Media,
            (std::vector<std::string>{"file:////x/new.song.mp3", "file:////m/a.mp3", "NOS"}));
  // Only the last extension is dropped: "new.song.mp3" becomes "new.song", not "new".
  EXPECT_EQ(ame->MediaNames[0], "new.song");
  ASSERT_EQ(mlm->o.size(), 3u);
  EXPECT_EQ(label(mlm->o[0]), "new.song");
  EXPECT_EQ(mlm->o[1]->getComponent<MusicPanel>()->MusicIndex, 1);
  // The selection moved with its entry: the ticked row is "a", and Use stores "a".
  EXPECT_EQ(MusicListManger::nClip, 1);
  EXPECT_FALSE(toggle(0)->isOn());
  EXPECT_TRUE(toggle(1)->isOn());
  mlm->useTrack();
  EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:////m/a.mp3");
  // Without a selection the new row is not ticked either, and Use stores the built-in music.
  MusicListManger::nClip = -1;
  mlm->ChooseInternal();
  picker->close(true, "/x/other.ogg");
  h.frames(2);
  EXPECT_EQ(MusicListManger::nClip, -1);
  // Looks through the whole list, since a tick could have stayed with any row when the new entry
  // pushed the others down.
  for (size_t i = 0; i < mlm->o.size(); ++i) {
    EXPECT_TRUE(mlm->o[i] == nullptr || !toggle(i)->isOn()) << i;
  }
}

TEST_F(MusicBrowser, APickedFolderIsScannedRememberedAndShown) {
  testing_support::TempDir dir;
  // The unnamed stream is closed at the end of the statement, so the file is on disk before the
  // scan looks for it.
  std::ofstream(dir.file("found.ogg")) << "x";
  build({"file:////m/a.mp3", "NOS"}, {"a", "help"});
  engine::Text& folderLine = h.scene().createObject("DefaultFolder").addComponent<engine::Text>();
  mlm->DefaultFolder = &folderLine;
  SettingsManager::language = "Spanish";
  mlm->ChooseInternalFolder();
  ASSERT_TRUE(picker->isShown());
  EXPECT_EQ(picker->mode, engine::PickerMode::Folders);
  EXPECT_EQ(picker->title, "<< Seleccionar carpeta >>");
  EXPECT_EQ(picker->loadButton, "Cargar");
  EXPECT_EQ(picker->excluded.back(), ".mp4");
  picker->close(true, dir.path().string());
  // The scan goes on while frames run, and the stored folder is the sign that its result has
  // arrived. After 5000 rounds of about a millisecond the loop gives up and the checks below fail.
  for (int i = 0; i < 5000 && h.engine().prefs().getString("Folder").empty(); ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  mlm->finishTagReads();
  EXPECT_EQ(h.engine().prefs().getString("Folder"), dir.path().string());
  EXPECT_EQ(folderLine.text, "Buscar música en:\n" + dir.path().string());
  // One help row, at the end.
  const std::vector<std::string> expected = {"file:////m/a.mp3", "file:///" + dir.file("found.ogg"),
                                             "NOS"};
  EXPECT_EQ(ame->Media, expected);
  ASSERT_EQ(mlm->o.size(), 3u);
  EXPECT_EQ(label(mlm->o[1]), "found");
  // The entry came in as "help". The scan puts it back behind the found files with the text of the
  // language now set.
  EXPECT_EQ(label(mlm->o[2]), MusicTexts::kHelp.spanish);
}

TEST_F(MusicBrowser, AMusicFileDroppedOnTheWindowBecomesTheTrackAndAsksTheDifficulty) {
  testing_support::TempDir dir;
  build({"file:////m/a.mp3"}, {"a"});
  for (const char* file : {"Dropped Song.MP3", "Lossless Song.flac", "Small Song.Opus"}) {
    SCOPED_TRACE(file);
    std::ofstream(dir.file(file)) << "x";
    // The round before left it active, so without this the check below would pass for a drop that
    // did nothing.
    easy->setActive(false);
    engine::Input& input = h.engine().input();
    // Dropped files last from one beginFrame to the next, so the file is added after this call and
    // is still there when the frame runs.
    input.beginFrame();
    input.addDroppedFile(dir.file(file));
    h.frames(1);
    const std::string name(file);
    // The extension is compared without regard to case, as ".MP3" and ".Opus" show, but the
    // location keeps the spelling of the file.
    EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:///" + dir.file(file));
    EXPECT_EQ(h.engine().prefs().getString("TToUseName"), name.substr(0, name.rfind('.')));
    EXPECT_EQ(panelText->text, "Trivial mode or hard mode?");
    EXPECT_TRUE(easy->activeSelf());
    EXPECT_TRUE(h.engine().notices().pending().empty());
    input.beginFrame();
    EXPECT_TRUE(input.droppedFiles().empty());
  }
}

TEST_F(MusicBrowser, EveryRefusedDropTellsThePlayerWhyInBothLanguages) {
  testing_support::TempDir dir;
  // These two files and the pipe exist. "missing.ogg" and x1 to x3 are never made, so a drop of
  // those names leads to no file.
  std::ofstream(dir.file("notes.txt")) << "x";
  std::ofstream(dir.file("b.ogg")) << "x";
  ::mkfifo(dir.file("pipe.mp3").c_str(), 0644);
  build({"file:////m/a.mp3"}, {"a"});
  easy->setActive(false);
  struct Case {
    std::vector<std::string> dropped;
    const char* english;
    const char* spanish;
  };
  const Case cases[] = {
      {{"notes.txt"},
       "\"notes.txt\" is not an .ogg, .mp3, .wav, .flac or .opus file or a folder, so it was not "
       "used.",
       "\"notes.txt\" no es un archivo .ogg, .mp3, .wav, .flac o .opus ni una carpeta, así que no "
       "se usó."},
      {{"pipe.mp3"},
       "\"pipe.mp3\" is not a regular file or a folder, so it was not used.",
       "\"pipe.mp3\" no es un archivo normal ni una carpeta, así que no se usó."},
      {{"missing.ogg"},
       "\"missing.ogg\" cannot be found or read, so it was not used.",
       "No se puede encontrar o leer \"missing.ogg\", así que no se usó."},
  };
  engine::Input& input = h.engine().input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    input.beginFrame();
    for (const std::string& name : c.dropped) {
      input.addDroppedFile(dir.file(name));
    }
    h.frames(1);
    // A refused drop must not touch the stored track or move on to the difficulty question.
    EXPECT_FALSE(h.engine().prefs().hasKey("TToUse"));
    EXPECT_FALSE(easy->activeSelf());
    // take() also empties the list of notices, so each case counts just its own.
    const std::vector<engine::PlayerNotice> told = h.engine().notices().take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].english, c.english);
    EXPECT_EQ(told[0].spanish, c.spanish);
  }
  // Several at once: the first usable one is used, each of the others is named, a few at most.
  input.beginFrame();
  // notes.txt is refused for its type and b.ogg is used. The three behind it are turned down for
  // coming later; that they do not exist is not mentioned.
  for (const char* name : {"notes.txt", "b.ogg", "x1.ogg", "x2.ogg", "x3.ogg"}) {
    input.addDroppedFile(dir.file(name));
  }
  h.frames(1);
  EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:///" + dir.file("b.ogg"));
  const std::vector<engine::PlayerNotice> told = h.engine().notices().take();
  // All refusals of one frame share one notice. Here there are four: three get a line each, the
  // fourth is only counted, and the log still names it.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].english,
            "\"notes.txt\" is not an .ogg, .mp3, .wav, .flac or .opus file or a folder, so it was "
            "not used.\n"
            "Only one file or folder is used at a time; \"x1.ogg\" was not used.\n"
            "Only one file or folder is used at a time; \"x2.ogg\" was not used.\n"
            "... and 1 more were not used.");
  EXPECT_TRUE(h.logContains("dropped \"x3.ogg\" not used"));
}

TEST_F(MusicBrowser, AFolderDroppedOnTheWindowBecomesTheMusicFolderAndTheListShows) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("found.ogg")) << "x";
  fs::create_directory(dir.path() / "Album");
  std::ofstream(dir.file("Album/deep.mp3")) << "x";
  build({"file:////m/a.mp3", "NOS"}, {"a", "help"});
  engine::Text& folderLine = h.scene().createObject("DefaultFolder").addComponent<engine::Text>();
  mlm->DefaultFolder = &folderLine;
  engine::Animator& list = h.scene().createObject("AllMusic").addComponent<engine::Animator>();
  // The parameter is declared on the animator before the browser gets it, so the browser has a
  // "Show" to set when the folder arrives.
  list.addBool("Show");
  mlm->animAllMusic = &list;
  SettingsManager::language = "English";
  engine::Input& input = h.engine().input();
  input.beginFrame();
  // The path ends in a slash on purpose: the folder is stored and shown as dropped, while the
  // locations of its files must not get a double slash.
  input.addDroppedFile(dir.path().string() + "/");
  h.frames(1);
  input.beginFrame();  // the drop belongs to one frame
  for (int i = 0; i < 5000 && !h.engine().prefs().hasKey("Folder"); ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  h.frames(1);
  mlm->finishTagReads();
  EXPECT_EQ(h.engine().prefs().getString("Folder"), dir.path().string() + "/");
  EXPECT_EQ(folderLine.text, "Scan songs in:\n" + dir.path().string() + "/");
  // A folder's own files come before those of its subfolders, and the help entry stays last.
  const std::vector<std::string> expected = {"file:////m/a.mp3", "file:///" + dir.file("found.ogg"),
                                             "file:///" + dir.file("Album/deep.mp3"), "NOS"};
  EXPECT_EQ(ame->Media, expected);
  // A dropped folder also opens the song list, so the player sees what was found without a further
  // tap.
  EXPECT_TRUE(list.getBool("Show"));
  EXPECT_TRUE(h.engine().notices().pending().empty());
}

}  // namespace

namespace {

// Fingerprints a file from its bytes: files with the same contents are one song.
class BytesFingerprinter : public engine::AudioFingerprinter {
 public:
  // A file that cannot be opened reads as empty text, so it takes the same way out as an empty
  // one: an error message and no fingerprint.
  std::optional<engine::Fingerprint> fingerprint(const std::string& path,
                                                 std::string* error) override {
    std::ifstream in(path);
    // The extra brackets around the first argument keep this from being parsed as the declaration
    // of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) {
      *error = "empty";
      return std::nullopt;
    }
    engine::Fingerprint values(64);
    // An FNV-1a hash that is carried on from one value to the next instead of being restarted. The
    // 64 values thus differ among themselves, yet equal contents give the same 64.
    uint32_t hash = 2166136261u;
    for (auto& v : values) {
      for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
      }
      v = hash;
    }
    return values;
  }
};

// A row shows its song's records once the song's identity is known: a copy of a song with a
// record shows that record too; a song without one shows nothing.
TEST_F(MusicBrowser, ARowShowsItsSongsRecordsInEachDifficulty) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("song.flac")) << "one song";
  std::ofstream(dir.file("copy.mp3")) << "one song";
  std::ofstream(dir.file("other.ogg")) << "another song";
  auto identities = std::make_unique<engine::SongIdentities>(std::make_unique<BytesFingerprinter>(),
                                                             "", true, nullptr);
  // Records are filed under the song's identity, so it is worked out here first. copy.mp3 has the
  // same bytes and will lead to the same number.
  const uint64_t song = *identities->wait(dir.file("song.flac")).identity;
  h.engine().services().set(std::move(identities));
  auto records = std::make_unique<SongRecords>("", true, nullptr, nullptr);
  // The flag is false for the normal and true for the hard difficulty. Of the three numbers the
  // row shows the first as metres and the last as stars out of five.
  records->update(song, false, {1234, 5000, 3});
  records->update(song, true, {800, 100, 2});
  h.engine().services().set(std::move(records));
  build({"file:///" + dir.file("song.flac"), "file:///" + dir.file("copy.mp3"),
         "file:///" + dir.file("other.ogg")},
        {"song", "copy", "other"});
  const auto recordOf = [&](size_t i) {
    return mlm->o.at(i)->transform().child(1)->gameObject().getComponent<engine::Text>()->text;
  };
  // Waits for the copy, because its identity is not known yet when the rows are built; song.flac
  // was fingerprinted above.
  for (int i = 0; i < 500 && recordOf(1).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    h.frames(1);
  }
  EXPECT_EQ(recordOf(0), "Best 1234 m ★★★✩✩ · Hard 800 m ★★✩✩✩");
  EXPECT_EQ(recordOf(1), "Best 1234 m ★★★✩✩ · Hard 800 m ★★✩✩✩");
  EXPECT_EQ(recordOf(2), "");
  // A difficulty without a record drops out together with the separating dot, and a record of no
  // stars shows five hollow ones.
  EXPECT_EQ(MusicListManger::recordText(true, SongRecords::Record{10, 0, 0}, std::nullopt),
            "Mejor 10 m ✩✩✩✩✩");
  EXPECT_EQ(MusicListManger::recordText(false, std::nullopt, SongRecords::Record{7, 0, 5}),
            "Hard 7 m ★★★★★");
}

}  // namespace
