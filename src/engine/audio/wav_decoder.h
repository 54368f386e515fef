#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/pcm_stream.h"

namespace engine {

// Names the container in the first bytes of a file ("WAV", "Ogg", "MP3", "FLAC", "AIFF"), or
// returns an empty view when it is none of those.
std::string_view detectAudioFormat(const std::uint8_t* bytes, std::size_t size);

// Decodes a RIFF/WAVE file held in memory: integer PCM of 8, 16, 24 or 32 bits and 32/64-bit
// float, plain or extensible. Anything else fails with a message naming the problem. NaN and
// infinite samples read as 0.
AudioData decodeWav(const std::uint8_t* bytes, std::size_t size);

// Reads the file and decodes it as WAV; other formats fail with a message naming what they
// are. A file longer than streamAboveSeconds (or too large to hold decoded) gives a streamed
// clip that reads the file while it plays. Only regular files are opened. Used by the headless
// backend, which has no codecs of its own.
AudioData decodeWavFile(const std::string& path,
                        double streamAboveSeconds = kStreamTracksAboveSeconds);

// A stream over the WAV file at path, or nullptr with *error set.
std::unique_ptr<PcmStream> openWavStream(const std::string& path, std::string* error);

}  // namespace engine
