#pragma once

// Present only in sanitizer builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace testing_support {

// The Mesa driver keeps a few allocations for the life of the process, made once while the
// first GL context of a display is created; they are not ours, so the leak checker skips what
// is allocated on this thread while this object lives.
class DriverAllocationsScope {
 public:
  DriverAllocationsScope() {
    if (__lsan_disable != nullptr) __lsan_disable();
  }
  ~DriverAllocationsScope() {
    if (__lsan_enable != nullptr) __lsan_enable();
  }
  DriverAllocationsScope(const DriverAllocationsScope&) = delete;
  DriverAllocationsScope& operator=(const DriverAllocationsScope&) = delete;
};

}  // namespace testing_support
