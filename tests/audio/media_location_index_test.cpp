/*
 * Checks a lookup index over a list of strings that the caller keeps: every call is handed that
 * list, and the index must still find its entries after it has grown.
 */
#include "audio/media_location_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MediaLocationIndex, FindsEveryEntryAddedOrRebuiltAcrossGrowth) {
  std::vector<std::string> list = {"file:////a.mp3", "NOS", "file:////a.mp3"};
  MediaLocationIndex index;
  index.rebuild(list);
  EXPECT_TRUE(index.contains(list, "NOS"));
  EXPECT_TRUE(index.contains(list, "file:////a.mp3"));
  EXPECT_FALSE(index.contains(list, "file:////b.mp3"));
  // Enough appends to grow the table several times.
  for (int i = 0; i < 3000; ++i) {
    // The string goes into the list first, because add is told only its position; the first one
    // lands at 3.
    list.push_back("file:////music/" + std::to_string(i) + ".ogg");
    index.add(list, list.size() - 1);
  }
  for (int i = 0; i < 3000; i += 7) {
    EXPECT_TRUE(index.contains(list, "file:////music/" + std::to_string(i) + ".ogg")) << i;
    EXPECT_FALSE(index.contains(list, "file:////music/" + std::to_string(i) + ".mp3")) << i;
  }
  MediaLocationIndex empty;
  EXPECT_FALSE(empty.contains(list, "NOS"));
  empty.rebuild({});
  EXPECT_FALSE(empty.contains(list, "NOS"));
}

}  // namespace
