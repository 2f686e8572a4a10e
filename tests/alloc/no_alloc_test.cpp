// no_alloc_test.cpp -- nothing is allocated per frame: every row of the parts table runs for a
// few thousand frames of the headless demo while every heap allocation of the process (main
// thread and audio alike) is counted; past the first frames of a row (the song start, which
// loads the song) the count must not move. The count comes from the sanitizer's allocation hook
// in sanitizer builds and from a malloc that forwards to glibc's own otherwise.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/sequencer.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"

// AddressSanitizer and ThreadSanitizer own malloc (a malloc of our own crashes TSan at load),
// and both call the allocation hooks.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_SANITIZER_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZER_HOOKS 1
#endif

static std::atomic<uint64_t> alloc_count{0};

#if defined(ZV_SANITIZER_HOOKS)
// The sanitizer runtime's allocation hooks (its header does not come with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
static void on_malloc(const volatile void*, size_t) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
}
static void on_free(const volatile void*) {}
static bool install_counter() {
  return __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
}
#elif defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* malloc(size_t n) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(a, n);
}
int posix_memalign(void** p, size_t a, size_t n) {
  alloc_count.fetch_add(1, std::memory_order_relaxed);
  *p = __libc_memalign(a, n);
  return *p ? 0 : 12;  // ENOMEM
}
}
static bool install_counter() { return true; }
#else
static bool install_counter() { return false; }
#endif

namespace {

// What the frame hook saw: allocations that came in a frame more than kSettleFrames after the
// row in it began.
constexpr uint64_t kSettleFrames = 2;
struct Watch {
  uint64_t quit_frame;
  uint64_t last_count;
  int32_t row;
  uint64_t row_first_frame;
  uint64_t late_allocs;
  uint64_t first_late_frame;
  int32_t first_late_row;
};
Watch watch;

void on_frame(uint64_t k) {
  uint64_t count = alloc_count.load(std::memory_order_relaxed);
  if (k == 0 || host::current_row != watch.row) {
    watch.row = host::current_row;
    watch.row_first_frame = k;
  } else if (count != watch.last_count && k > watch.row_first_frame + kSettleFrames) {
    if (watch.late_allocs == 0) {
      watch.first_late_frame = k;
      watch.first_late_row = watch.row;
    }
    watch.late_allocs += count - watch.last_count;
  }
  watch.last_count = count;
  if (k >= watch.quit_frame) host::quit_flag = true;
}

// How long a row runs from its start, and whether looped: 4,000 frames reach into the next rows
// of most.
struct TableRun {
  const char* row;
  bool loop;
  uint64_t frames;
};
constexpr TableRun kLongerRuns[] = {
    {"credit_screens", true, 9000},  // the looped run back into the intro
    {"hidden", false, 12000},        // the Hidden Part long
};

}  // namespace

TEST(NoAlloc, NoRowAllocatesInItsFrameLoop) {
  if (!install_counter()) GTEST_SKIP() << "no allocation counter on this platform";
  // Every row with a part from its start, the whole normal run into the endless end scroller.
  host::PartsTable table = parts::parts_table;
  for (int32_t r = 0; r < static_cast<int32_t>(table.size()); r++) {
    if (!table[r].entry) continue;
    TableRun run = {table[r].name, false, 4000};
    for (const TableRun& longer : kLongerRuns)
      if (std::strcmp(longer.row, run.row) == 0) run = longer;
    SCOPED_TRACE(::testing::Message() << "start row " << run.row << (run.loop ? " looped" : ""));
    test::World world;
    watch = {};
    watch.quit_frame = run.frames;
    watch.row = -1;
    platform::headless::set_frame_hook(on_frame);
    EXPECT_EQ(
        host::run_program({.start_row = r, .loop = run.loop, .window = true}, parts::parts_table),
        0);
    platform::headless::set_frame_hook(nullptr);
    EXPECT_EQ(watch.late_allocs, 0u)
        << "first at frame " << watch.first_late_frame << " in row " << watch.first_late_row;
  }
  EXPECT_GT(alloc_count.load(), 0u) << "the counter saw not even the songs' loading";
}
