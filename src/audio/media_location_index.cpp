#include "audio/media_location_index.h"

#include <functional>

namespace {
size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }
}  // namespace

void MediaLocationIndex::rebuild(const std::vector<std::string>& list) {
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
  if (slots_.empty()) {
    return false;
  }
  const size_t mask = slots_.size() - 1;
  for (size_t at = hashOf(text) & mask;; at = (at + 1) & mask) {
    const uint32_t slot = slots_[at];
    if (slot == 0) {
      return false;
    }
    if (list[slot - 1] == text) {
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

void MediaLocationIndex::grow(const std::vector<std::string>& list) {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
  for (uint32_t slot : old) {
    if (slot != 0) {
      place(list, slot - 1);
    }
  }
}

void MediaLocationIndex::place(const std::vector<std::string>& list, uint32_t index) {
  const size_t mask = slots_.size() - 1;
  size_t at = hashOf(list[index]) & mask;
  while (slots_[at] != 0) {
    at = (at + 1) & mask;
  }
  slots_[at] = index + 1;
}
