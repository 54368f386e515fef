/*
 * Opens the Chromaprint shared library at run time and collects its functions in a table of
 * pointers. The first get() runs open(), and its result, table or error text, is kept for the
 * later calls, so a failed load is not tried again.
 */
#include "platform/audio/chromaprint_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform {
namespace {

constexpr const char* kSoname = "libchromaprint.so.1";

// Looks up one symbol and stores it with the type of the field it fills. The text in error changes
// only on failure.
template <typename Function>
bool resolve(void* handle, const char* name, Function& into, std::string& error) {
  into = reinterpret_cast<Function>(dlsym(handle, name));
  if (into == nullptr) {
    error = std::string(kSoname) + " has no " + name;
  }
  return into != nullptr;
}

struct Loaded {
  std::optional<ChromaprintLibrary> library;
  std::string error;
};

Loaded open() {
  Loaded loaded;
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    loaded.error = std::string("the fingerprint library cannot be loaded: ") +
                   (why != nullptr ? why : kSoname);
    return loaded;
  }
  // The handle stays open for the program's life: fingerprints are taken until it ends.
  ChromaprintLibrary lib;
  // The chain stops at the first missing function, so the error names that one. The library is set
  // only when all seven are found, so callers need not test single pointers.
  if (resolve(handle, "chromaprint_new", lib.create, loaded.error) &&
      resolve(handle, "chromaprint_free", lib.destroy, loaded.error) &&
      resolve(handle, "chromaprint_start", lib.start, loaded.error) &&
      resolve(handle, "chromaprint_feed", lib.feed, loaded.error) &&
      resolve(handle, "chromaprint_finish", lib.finish, loaded.error) &&
      resolve(handle, "chromaprint_get_raw_fingerprint", lib.rawFingerprint, loaded.error) &&
      resolve(handle, "chromaprint_dealloc", lib.dealloc, loaded.error)) {
    loaded.library = lib;
  }
  return loaded;
}

}  // namespace

const ChromaprintLibrary* ChromaprintLibrary::get(std::string* error) {
  static const Loaded loaded = open();  // thread-safe once, from any fingerprinting thread
  if (!loaded.library) {
    if (error != nullptr) {
      *error = loaded.error;
    }
    return nullptr;
  }
  return &*loaded.library;
}

}  // namespace platform
