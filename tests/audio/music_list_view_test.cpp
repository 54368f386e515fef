/*
 * Feeds hand-built inputs to prepareMusicListView and checks the row order, lowercased search
 * names, tag-read paths and stored-track index it returns. Media and names are parallel lists, so
 * one index means the same entry throughout.
 */
#include "audio/music_list_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace {

// The help entry goes last, so songs keep indices 0 to songs - 1.
MusicListViewInput lists(int songs, bool helpEntry) {
  MusicListViewInput in;
  for (int i = 0; i < songs; ++i) {
    in.media.push_back("file:////m/" + std::to_string(i) + ".mp3");
    in.names.push_back("Song " + std::to_string(i));
  }
  if (helpEntry) {
    in.media.push_back("NOS");
    in.names.push_back("Help");
  }
  return in;
}

TEST(MusicListView, TheHelpEntryHasARowOnlyInAShortList) {
  struct Case {
    int songs;
    bool helpRow;
  };
  // 13 songs plus help make 14 entries and keep the row; 14 plus help make 15 and lose it.
  for (const Case c : {Case{13, true}, Case{14, false}, Case{3000, false}}) {
    SCOPED_TRACE(c.songs);
    const MusicListView view = prepareMusicListView(lists(c.songs, true));
    ASSERT_EQ(view.shown.size(), static_cast<size_t>(c.songs + (c.helpRow ? 1 : 0)));
    for (size_t p = 0; p < view.shown.size(); ++p) {
      EXPECT_EQ(view.shown[p], static_cast<int>(p));
    }
    // The help entry is searched by its name either way and never has its tags read.
    ASSERT_EQ(view.searchNames.size(), static_cast<size_t>(c.songs + 1));
    EXPECT_EQ(view.searchNames.back(), "help");
    EXPECT_EQ(view.tagFiles.size(), static_cast<size_t>(c.songs));
  }
}

TEST(MusicListView, NamesForTheSearchTagReadsAndTheStoredTrack) {
  MusicListViewInput in = lists(3, false);
  in.names[1] = "ÁRBOL Ñandú × Two";
  // The flags stop short of entry 2, which is still expected in tagFiles: a missing flag counts as
  // untagged.
  in.tagNamed = {false, true};  // entry 1 already carries its tags
  in.storedTrack = "file:////m/2.mp3";
  MusicListView view = prepareMusicListView(in);
  EXPECT_EQ(view.searchNames, (std::vector<std::string>{"song 0", "árbol ñandú × two", "song 2"}));
  const std::vector<std::pair<int, std::string>> files = {{0, "/m/0.mp3"}, {2, "/m/2.mp3"}};
  EXPECT_EQ(view.tagFiles, files);
  EXPECT_EQ(view.storedTrack, 2);
  // An unmatched stored track gives -1, while an absent one gives an empty optional.
  in.storedTrack = "Default";
  EXPECT_EQ(prepareMusicListView(in).storedTrack, -1);
  in.storedTrack.reset();
  EXPECT_FALSE(prepareMusicListView(in).storedTrack.has_value());
}

TEST(MusicListView, ACancelledViewStopsEarly) {
  const std::atomic<bool> cancel{true};
  const MusicListView view = prepareMusicListView(lists(10000, false), &cancel);
  EXPECT_LT(view.searchNames.size(), 10000u);
}

}  // namespace
