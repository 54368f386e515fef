#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/audio_fingerprinter.h"

namespace engine {

// The 64-bit identity of a song from its fingerprint: for each of the 32 bits, whether it is
// set in most values of the first and of the second half of the fingerprint. Counts over
// a hundred values hardly move when an encoder flips a few bits or shifts the start by a few
// milliseconds, so one song gives one identity in any format; the bits are then mixed, so
// different songs spread over the whole range.
uint64_t songIdentityOf(const Fingerprint& fingerprint);

// The share of differing bits between two fingerprints at the best alignment within a few
// values (an encoder's delay at the start): about 0.5 for different songs, near 0 for one
// song. 1 when they do not overlap enough to compare.
double fingerprintMismatch(const Fingerprint& a, const Fingerprint& b);

// An identity as it is shown and stored: 16 lower-case hex digits.
std::string identityHex(uint64_t identity);
// The identity of 16 hex digits; nothing for any other text.
std::optional<uint64_t> parseIdentityHex(const std::string& text);

// Below this mismatch two fingerprints are one song.
constexpr double kSameSongMismatch = 0.2;

}  // namespace engine
