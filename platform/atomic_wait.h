// atomic_wait.h -- sleeping until a 32-bit atomic word changes, and waking its sleepers:
// std::atomic's wait and notify_all, except on Windows. There libstdc++ 12 (mingw-w64) has no
// futex and waits on a table of condition variables that can sleep through a notify for good;
// the system's own address wait (WaitOnAddress, WakeByAddressAll) does the same job.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
extern "C" {
__declspec(dllimport) int __stdcall WaitOnAddress(volatile void* address, void* compare,
                                                  size_t size, unsigned long milliseconds);
__declspec(dllimport) void __stdcall WakeByAddressAll(void* address);
}
#endif

namespace platform {

// Returns once word no longer holds old (it may return early: callers test again).
inline void wait_while_equal(const std::atomic<uint32_t>& word, uint32_t old) {
#ifdef _WIN32
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
  WaitOnAddress(const_cast<std::atomic<uint32_t>*>(&word), &old, sizeof old, 0xffffffffu);
#else
  word.wait(old, std::memory_order_acquire);
#endif
}

// Wakes every thread in wait_while_equal on word.
inline void wake_all(std::atomic<uint32_t>& word) {
#ifdef _WIN32
  WakeByAddressAll(&word);
#else
  word.notify_all();
#endif
}

}  // namespace platform
