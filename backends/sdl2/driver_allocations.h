#pragma once
// The system's GL driver keeps a few allocations of its own until the process ends (and
// unloads itself before the leak checker runs, so they cannot even be named). Calls into the
// driver run inside this scope so that a sanitizer build reports only our own leaks.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class DriverAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  // Not trivial, so a scope guard that does nothing here is not an "unused variable".
  DriverAllocations() {}
  ~DriverAllocations() {}
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine
