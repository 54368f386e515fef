/*
 * Turns a fingerprint into a 64-bit identity, measures how far two fingerprints differ, and
 * converts identities to and from hex text. The functions keep no state between calls. The
 * identity gives a plain equality test, while the bit comparison is slower but still works when
 * one recording starts a few values later than the other.
 */
#include "engine/audio/song_fingerprint.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>

#include "engine/random.h"

namespace engine {
namespace {

// Values an encoder's delay may shift the start by (one value is ~0.124 s).
constexpr int kMaxShift = 4;
// Fewer values in common than this are no basis for a match (~4 s).
constexpr std::size_t kMinOverlap = 32;

// Counts one bit column at a time. A bit needs a strict majority: 3 of 5 values set it (6 > 5), 2
// of 4 do not (4 > 4 fails), and an empty range gives 0.
uint32_t majorityBits(const Fingerprint& values, std::size_t from, std::size_t to) {
  uint32_t bits = 0;
  const std::size_t count = to - from;
  for (int b = 0; b < 32; ++b) {
    std::size_t set = 0;
    for (std::size_t i = from; i < to; ++i) {
      set += (values[i] >> b) & 1u;
    }
    if (set * 2 > count) {
      bits |= 1u << b;
    }
  }
  return bits;
}

}  // namespace

uint64_t songIdentityOf(const Fingerprint& fingerprint) {
  // With an odd size the second half takes the extra value: 5 values split into 0..1 and 2..4.
  const std::size_t half = fingerprint.size() / 2;
  const uint64_t first = majorityBits(fingerprint, 0, half);
  const uint64_t second = majorityBits(fingerprint, half, fingerprint.size());
  uint64_t state = (first << 32) | second;
  return splitMix64(state);
}

double fingerprintMismatch(const Fingerprint& a, const Fingerprint& b) {
  double best = 1.0;
  for (int shift = -kMaxShift; shift <= kMaxShift; ++shift) {
    // A positive shift skips leading values of a, a negative one those of b: at shift 2, a[2] is
    // compared with b[0].
    const std::size_t startA = shift > 0 ? static_cast<std::size_t>(shift) : 0;
    const std::size_t startB = shift < 0 ? static_cast<std::size_t>(-shift) : 0;
    if (startA >= a.size() || startB >= b.size()) {
      continue;
    }
    const std::size_t overlap = std::min(a.size() - startA, b.size() - startB);
    if (overlap < kMinOverlap) {
      continue;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < overlap; ++i) {
      differing += static_cast<std::size_t>(std::popcount(a[startA + i] ^ b[startB + i]));
    }
    // The share of all compared bits: 256 differing bits over 32 values is 256 / 1024 = 0.25.
    best = std::min(best, static_cast<double>(differing) / (32.0 * static_cast<double>(overlap)));
  }
  return best;
}

std::string identityHex(uint64_t identity) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(identity));
  return text;
}

std::optional<uint64_t> parseIdentityHex(const std::string& text) {
  if (text.size() != 16) {
    return std::nullopt;
  }
  uint64_t v = 0;
  for (const char c : text) {
    int d = -1;
    // Upper-case digits are refused, so each identity has exactly one accepted text. Sixteen
    // digits of four bits fill v without overflow.
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    v = v * 16 + static_cast<uint64_t>(d);
  }
  return v;
}

}  // namespace engine
