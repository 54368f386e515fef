#include "platform/gl/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // The library's own starting bound, fixed: a fifth-size target at 1280 x 720 is above it.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform
