#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the track list needs to show a scanner's lists, worked out in one pass that may run on
// a worker thread (a list of tens of thousands of songs), so the menu's frames only bind the
// few rows in view.
struct MusicListView {
  // Indices into Media of the entries that get a row, in list order: every entry, but the help
  // entry only in a list short enough to show it.
  std::vector<int> shown;
  // By index of Media: the display name as the search compares it (searchName).
  std::vector<std::string> searchNames;
  // Row index and plain path (the location without "file:///") of every file whose tags are
  // still to be read.
  std::vector<std::pair<int, std::string>> tagFiles;
  // Index of the stored track in Media; -1 when it is not listed. Only set when asked for.
  std::optional<int> storedTrack;
};

// A copy of the lists as they were when the view was asked for.
struct MusicListViewInput {
  std::vector<std::string> media;
  std::vector<std::string> names;
  std::vector<bool> tagNamed;              // by index of Media: the name already carries its tags
  std::optional<std::string> storedTrack;  // the location "TToUse" holds, when it is looked for
};

// Lists this short show the help entry's row.
constexpr size_t kHelpRowUpTo = 14;

// The view of input; stops early (and returns what it has) when cancel turns true.
MusicListView prepareMusicListView(const MusicListViewInput& input,
                                   const std::atomic<bool>* cancel = nullptr);

// Lower case for the search: ASCII letters and the Latin-1 capitals (UTF-8 "\xC3\x80".."\xC3\x9E"
// but the multiplication sign), which cover the accented names of Spanish and English tags.
std::string searchName(const std::string& text);
