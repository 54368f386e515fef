/*
 * Lower-cases names for the search and turns copied lists into the data the track list shows. The
 * pass touches only its arguments and local values, so a worker can run it while the caller keeps
 * the cancel flag alive. Both halves share the index into media, which ties rows, search names and
 * tag files together.
 */
#include "audio/music_list_view.h"

#include <algorithm>

#include "audio/ame.h"

std::string searchName(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // Both letters of a pair differ only in the second byte: "É" (C3 89) becomes "é" (C3 A9), so
      // the text keeps its length.
      const auto d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) {
        out[i + 1] = static_cast<char>(d + 0x20);
      }
      ++i;
    }
  }
  return out;
}

MusicListView prepareMusicListView(const MusicListViewInput& input,
                                   const std::atomic<bool>* cancel) {
  constexpr size_t kCancelCheck = 4096;
  const size_t n = std::min(input.media.size(), input.names.size());
  MusicListView view;
  view.shown.reserve(n);
  view.searchNames.reserve(n);
  const bool helpRow = n <= kHelpRowUpTo;
  for (size_t i = 0; i < n; ++i) {
    // Checked at entries 0, 4096, 8192 and so on; a cancelled view is partial and has no
    // storedTrack.
    if (cancel != nullptr && i % kCancelCheck == 0 && cancel->load(std::memory_order_relaxed)) {
      return view;
    }
    const std::string& entry = input.media[i];
    const bool marker = entry == AME::kMarker;
    if (!marker || helpRow) {
      view.shown.push_back(static_cast<int>(i));
    }
    view.searchNames.push_back(searchName(input.names[i]));
    // An index past the end of tagNamed counts as not yet named, so its file is queued for
    // reading.
    if (!marker && (i >= input.tagNamed.size() || !input.tagNamed[i])) {
      const size_t prefix = std::char_traits<char>::length(AME::kLocationPrefix);
      view.tagFiles.emplace_back(static_cast<int>(i),
                                 entry.size() > prefix ? entry.substr(prefix) : "");
    }
  }
  if (input.storedTrack) {
    const auto it = std::find(input.media.begin(), input.media.end(), *input.storedTrack);
    view.storedTrack = it == input.media.end() ? -1 : static_cast<int>(it - input.media.begin());
  }
  return view;
}
