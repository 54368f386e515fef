/*
 * Checks how two fingerprints are compared bit by bit, how one is folded into a 64-bit identity,
 * and how that identity turns into hex text and back. The songs are seeded random numbers, so two
 * seeds act as unrelated songs, while flipped bits or a moved start act as another copy of one
 * song. A mismatch under kSameSongMismatch is what counts as the same song.
 */
#include "engine/audio/song_fingerprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using engine::Fingerprint;

Fingerprint randomFingerprint(uint32_t seed, std::size_t size = 240) {
  std::mt19937 random(seed);
  Fingerprint values(size);
  for (auto& v : values) {
    v = random();
  }
  return values;
}

// An encoder's work: a few bits of each value flipped, with a fixed pattern for a seed.
Fingerprint withFlippedBits(Fingerprint values, double share, uint32_t seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution flip(share);
  for (auto& v : values) {
    for (int b = 0; b < 32; ++b) {
      if (flip(random)) {
        v ^= 1u << b;
      }
    }
  }
  return values;
}

TEST(SongFingerprint, MismatchIsNearZeroForOneSongAndNearHalfForTwo) {
  const Fingerprint song = randomFingerprint(1);
  EXPECT_EQ(engine::fingerprintMismatch(song, song), 0.0);
  // A share of 0.05 flips about 384 of the 240 * 32 = 7680 bits, so the mismatch should land near
  // 0.05. The lower bound shows that the flips are counted at all.
  const double encoded = engine::fingerprintMismatch(song, withFlippedBits(song, 0.05, 2));
  EXPECT_GT(encoded, 0.02);
  EXPECT_LT(encoded, engine::kSameSongMismatch);
  EXPECT_NEAR(engine::fingerprintMismatch(song, randomFingerprint(3)), 0.5, 0.05);
}

TEST(SongFingerprint, MismatchFindsAStartShiftedByAFewValues) {
  const Fingerprint song = randomFingerprint(4);
  // A positive shift cuts values off the start, a negative one puts filler in front. Out of step,
  // random values differ in about half their bits, so a match means the right offset was tried; 12
  // lies beyond the search.
  const struct {
    int shift;
    bool found;
  } cases[] = {{1, true}, {3, true}, {4, true}, {-2, true}, {12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    Fingerprint shifted = song;
    if (c.shift > 0) {
      shifted.erase(shifted.begin(), shifted.begin() + c.shift);
    } else {
      shifted.insert(shifted.begin(), static_cast<std::size_t>(-c.shift), 0x5a5a5a5au);
    }
    EXPECT_EQ(engine::fingerprintMismatch(song, shifted) < engine::kSameSongMismatch, c.found);
  }
}

TEST(SongFingerprint, TooLittleOverlapIsNoMatch) {
  const Fingerprint song = randomFingerprint(5, 20);
  // Even a song compared with itself gets the worst score, 1.0, when it has only 20 values: a
  // short overlap must not pass for a match.
  EXPECT_EQ(engine::fingerprintMismatch(song, song), 1.0);
  EXPECT_EQ(engine::fingerprintMismatch({}, randomFingerprint(6)), 1.0);
}

// The identity takes the majority of each bit: a value flipped here and there, or a few
// values lost at the end, leave it as it was.
TEST(SongFingerprint, IdentityKeepsThroughSmallChangesAndDiffersBetweenSongs) {
  // Bits set in 3 of 4 values: a clear majority for every bit.
  Fingerprint song;
  for (int i = 0; i < 240; ++i) {
    song.push_back(i % 4 == 0 ? 0x0f0f0f0fu : 0xffffffffu);
  }
  const uint64_t identity = engine::songIdentityOf(song);
  Fingerprint flipped = song;
  // Value 10 is all ones and becomes 0, so a bit that was set in 180 of 240 values is still set in
  // at least 179.
  flipped[10] ^= 0xffffffffu;
  flipped[200] ^= 0x00ff00ffu;
  EXPECT_EQ(engine::songIdentityOf(flipped), identity);
  Fingerprint cut = song;
  // Four values are one full turn of the pattern, so the upper half of each byte keeps its share:
  // 177 of 236.
  cut.resize(236);
  EXPECT_EQ(engine::songIdentityOf(cut), identity);
  EXPECT_NE(engine::songIdentityOf(randomFingerprint(7)),
            engine::songIdentityOf(randomFingerprint(8)));
  EXPECT_NE(engine::songIdentityOf(song), identity ^ 1);
}

TEST(SongFingerprint, IdentityTextIsSixteenHexDigitsBothWays) {
  EXPECT_EQ(engine::identityHex(0x00ab00000000cdefull), "00ab00000000cdef");
  EXPECT_EQ(engine::parseIdentityHex("00ab00000000cdef"), 0x00ab00000000cdefull);
  // In turn: empty, one digit short, upper case, one character too long, and not hex at all. The
  // parser takes only the exact form that identityHex writes.
  for (const char* bad : {"", "00ab00000000cde", "00AB00000000CDEF", "00ab00000000cdefg", "zz"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(engine::parseIdentityHex(bad).has_value());
  }
}

}  // namespace
