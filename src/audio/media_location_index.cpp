/*
 * A linear-probing hash table whose size is a power of two and which stays at most half full, so
 * every probe reaches an empty slot and stops. Slots refer to texts by position, so each call
 * needs the same list, with its indexed entries unmoved.
 */
#include "audio/media_location_index.h"

#include <functional>

namespace {

size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

// A slot keeps the entry's index + 1 in its low half and the high half of the entry's hash in
// its high half: a probe that meets another text is told apart without reading that text.
constexpr uint64_t tagOf(size_t hash) { return static_cast<uint64_t>(hash >> 32) << 32; }
// The index + 1 must fit these 32 bits, or it would spill into the tag.
constexpr uint64_t kIndexBits = 0xFFFFFFFFull;

}  // namespace

void MediaLocationIndex::rebuild(const std::vector<std::string>& list) {
  // A list of 100 entries gets 256 slots, as 128 is still below 200.
  size_t size = 64;
  while (size < list.size() * 2) {
    size *= 2;
  }
  slots_.assign(size, 0);
  count_ = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    add(list, i);
  }
}

bool MediaLocationIndex::contains(const std::vector<std::string>& list,
                                  std::string_view text) const {
  // Also covers a table never built, where size() - 1 would wrap around.
  if (count_ == 0) {
    return false;
  }
  const size_t hash = hashOf(text);
  const uint64_t tag = tagOf(hash);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const uint64_t slot = slots_[at];
    // Entries are never removed singly, so a gap proves the text is absent.
    if (slot == 0) {
      return false;
    }
    if ((slot & ~kIndexBits) == tag && list[(slot & kIndexBits) - 1] == text) {
      return true;
    }
  }
}

void MediaLocationIndex::add(const std::vector<std::string>& list, size_t index) {
  if (slots_.empty() || (count_ + 1) * 2 > slots_.size()) {
    grow(list);
  }
  place(list, static_cast<uint32_t>(index));
  ++count_;
}

// A slot lacks the low hash bits that choose its position, so each text is hashed again from the
// list. count_ stays as it is.
void MediaLocationIndex::grow(const std::vector<std::string>& list) {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
  for (uint64_t slot : old) {
    if (slot != 0) {
      place(list, static_cast<uint32_t>((slot & kIndexBits) - 1));
    }
  }
}

// Does not look for duplicates: equal texts take a slot each.
void MediaLocationIndex::place(const std::vector<std::string>& list, uint32_t index) {
  const size_t hash = hashOf(list[index]);
  const size_t mask = slots_.size() - 1;
  size_t at = hash & mask;
  while (slots_[at] != 0) {
    at = (at + 1) & mask;
  }
  slots_[at] = tagOf(hash) | (static_cast<uint64_t>(index) + 1);
}
