#pragma once

#include <chromaprint.h>

#include <string>

namespace platform {

// The fingerprint library, opened on the first fingerprint instead of at start: it brings a
// hundred shared libraries of codecs with it, which every launch of the game and of the
// command line would otherwise load for nothing.
struct ChromaprintLibrary {
  decltype(&chromaprint_new) create = nullptr;
  decltype(&chromaprint_free) destroy = nullptr;
  decltype(&chromaprint_start) start = nullptr;
  decltype(&chromaprint_feed) feed = nullptr;
  decltype(&chromaprint_finish) finish = nullptr;
  decltype(&chromaprint_get_raw_fingerprint) rawFingerprint = nullptr;
  decltype(&chromaprint_dealloc) dealloc = nullptr;

  // The library, opened once for the whole program; nullptr (and why in *error) when it is
  // missing or lacks a function.
  static const ChromaprintLibrary* get(std::string* error);
};

}  // namespace platform
