#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Which texts a list already holds, for the scanner's duplicate test: an open-addressing table
// of indices into the list itself, so no text is copied and a look-up is one hash.
class MediaLocationIndex {
 public:
  // Indexes every entry of list (which must stay unchanged but for push_back through add).
  void rebuild(const std::vector<std::string>& list);
  bool contains(const std::vector<std::string>& list, std::string_view text) const;
  // Records that list[index] was just appended.
  void add(const std::vector<std::string>& list, size_t index);

 private:
  void grow(const std::vector<std::string>& list);
  void place(const std::vector<std::string>& list, uint32_t index);
  std::vector<uint64_t> slots_;  // hash tag | (index + 1); 0 = empty
  size_t count_ = 0;
};
