// capture_timeline.cpp -- the timeline's lines, written by a thread of their own. The main
// thread copies each new picture into a ring of image slots and hands the copies to a few
// hashing threads in batches (batch n goes to hasher n mod their count, so each hasher's copies
// come to it in order); a hasher frees a slot as soon as it is hashed. The frames' lines go to
// the writer in batches too; it waits for each line's hashes and writes the lines in order.
#include "tools/capture/capture_timeline.h"

#include <errno.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <semaphore>
#include <thread>

#include "host/display.h"
#include "platform/atomic_wait.h"
#include "platform/platform.h"
#include "tools/capture/capture_io.h"

namespace capture {

// ---------------------------------------------------------------------------------------------
// Constants, types and state
// ---------------------------------------------------------------------------------------------

constexpr int kImageSlots = 32;           // pictures copied and not yet hashed, at most
constexpr int kBatchCopies = 8;           // copies handed to a hasher at a time, at most
constexpr int kLineSlots = 4096;          // lines handed over and not yet written, at most
constexpr int kBatchLines = 256;          // lines handed to the writer at a time, at most
constexpr size_t kMaxPixels = 640 * 960;  // display memory (614,400 bytes)
constexpr int kMaxHashers = 6;

const char kTimelineColumns[] =
    "frame\tms\tpart_row\tmode_w\tmode_h\tdisplay_start\torder\trow\tticks\tsync\tmark\t"
    "pixels_hash\timage_hash\tseq_row";

// A copied picture: its index pixels, and either the palette its colour image is converted
// with (width x height of those pixels, black around them) or that image's hash, taken at once.
struct Picture {
  int32_t width = 0, height = 0;
  size_t index_bytes = 0;
  uint8_t* index = nullptr;  // kMaxPixels bytes
  uint32_t palette[256] = {};
  bool image_hashed = false;  // image_hash is the colour image's hash; palette is unused
  uint64_t image_hash = 0;
};

struct Line {
  TimelineFrame f;
  int64_t copy;  // the copy whose hashes the line shows; -1: those of the line before
};

// Copy n's hashes, in entry n mod kLineSlots: a copy's line is written before the copy
// kLineSlots later can be made.
struct CopyHashes {
  std::atomic<uint32_t> done{0};  // n + 1 (mod 2^32) once hashed
  PictureHashes hashes{};
};

// Copies first .. first + count - 1, handed to one hasher.
struct Batch {
  uint64_t first;
  int32_t count;
};

// A hashing thread and the batches handed to it (at most one a copy not yet hashed).
struct Hasher {
  std::thread thread;
  std::counting_semaphore<kImageSlots> given{0};
  Batch batches[kImageSlots];
  uint64_t handed = 0;  // main thread only
};

struct Timeline {
  output::OutputFile out;
  FILE* file = nullptr;
  std::thread writer;
  std::unique_ptr<uint8_t[]> indices;  // kImageSlots x kMaxPixels, touched as they are used
  Picture slots[kImageSlots];          // copy n in slot n mod kImageSlots
  CopyHashes hashes[kLineSlots];
  Hasher hashers[kMaxHashers];
  int hasher_count = 1;
  std::atomic<bool> stop{false};  // set once every copy is hashed: the hashers return
  Line lines[kLineSlots];
  std::counting_semaphore<kLineSlots> free_lines{kLineSlots};
  std::counting_semaphore<kLineSlots> ready_lines{0};
  std::atomic<bool> failed{false};  // set by the writer
  std::atomic<int> error{0};        // the writer's errno at the first failed line
  // Main thread only:
  uint64_t line_count = 0, lines_handed = 0;
  uint64_t copy_count = 0;   // copies made (and given to lines)
  uint64_t batch_first = 0;  // the first copy not yet handed to a hasher
  uint64_t batch_count = 0;  // batches handed
  bool pending = true;       // slot copy_count mod kImageSlots has the last picture given
  // colour_image is behind the picture shown: its conversion was left out, and the last
  // picture given is what it would have drawn.
  bool image_lags = false;
};
static Timeline* timeline;                  // while open
static output::OutputFile closed_timeline;  // after timeline_close, until committed or discarded

// ---------------------------------------------------------------------------------------------
// The hashing threads and the writer thread
// ---------------------------------------------------------------------------------------------

static void wait_hashed(const CopyHashes& h, uint64_t n) {
  const uint32_t want = static_cast<uint32_t>(n + 1);
  for (uint32_t v; (v = h.done.load(std::memory_order_acquire)) != want;)
    platform::wait_while_equal(h.done, v);
}

// Hashes a batch's copies, those kept as index pixels and palette several at a time. Each copy's
// slot is free again once its hashes are stored.
static void hash_batch(const Batch& b) {
  Timeline& t = *timeline;
  IndexedPicture indexed[kBatchCopies];
  PictureHashes worked_out[kBatchCopies];
  int count = 0;
  for (int i = 0; i < b.count; i++) {
    const Picture& p = t.slots[(b.first + i) % kImageSlots];
    if (!p.image_hashed) indexed[count++] = {p.index, p.palette, p.width, p.height};
  }
  hash_indexed(indexed, count, worked_out);
  for (int i = 0, k = 0; i < b.count; i++) {
    uint64_t n = b.first + i;
    const Picture& p = t.slots[n % kImageSlots];
    CopyHashes& h = t.hashes[n % kLineSlots];
    h.hashes = p.image_hashed
                   ? PictureHashes{p.image_hash, fnv1a_sparse(p.index, p.index_bytes, kFnvBasis)}
                   : worked_out[k++];
    h.done.store(static_cast<uint32_t>(n + 1), std::memory_order_release);
    platform::wake_all(h.done);
  }
}

// Hasher h takes its batches in the order they were handed.
static void hash_images(int h) {
  Timeline& t = *timeline;
  Hasher& me = t.hashers[h];
  for (uint64_t n = 0;; n++) {
    me.given.acquire();
    if (t.stop.load()) return;
    hash_batch(me.batches[n % kImageSlots]);
  }
}

// Takes the lines in order until the end marker (frame ~0).
static void write_lines() {
  Timeline& t = *timeline;
  PictureHashes shown{kFnvBasis, kFnvBasis};
  for (uint64_t n = 0;; n++) {
    t.ready_lines.acquire();
    Line line = t.lines[n % kLineSlots];
    if (line.copy >= 0) {
      const CopyHashes& h = t.hashes[static_cast<uint64_t>(line.copy) % kLineSlots];
      wait_hashed(h, static_cast<uint64_t>(line.copy));
      shown = h.hashes;
    }
    t.free_lines.release();  // and with it the entry of the line's hashes
    if (line.f.frame == ~uint64_t{0}) return;
    const TimelineFrame& f = line.f;
    std::fprintf(t.file, "%llu\t%.3f\t%d\t%d\t%d\t%u\t%u\t%u\t%u\t%d\t%u\t%016llx\t%016llx\t%d\n",
                 static_cast<unsigned long long>(f.frame),
                 static_cast<double>(f.frame) * 1000.0 / 70.0, f.part_row, f.mode_w, f.mode_h,
                 f.display_start, f.order, f.row, f.ticks, f.sync, f.mark,
                 static_cast<unsigned long long>(shown.pixels),
                 static_cast<unsigned long long>(shown.image), f.seq_row);
    if (std::ferror(t.file) && !t.failed.load(std::memory_order_relaxed)) {
      t.error.store(errno ? errno : EIO, std::memory_order_relaxed);
      t.failed.store(true, std::memory_order_release);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Handing over (main thread)
// ---------------------------------------------------------------------------------------------

// Hands the copies not yet handed to the next hasher in turn.
static void hand_copies() {
  Timeline& t = *timeline;
  if (t.copy_count == t.batch_first) return;
  Hasher& h = t.hashers[t.batch_count++ % static_cast<uint64_t>(t.hasher_count)];
  h.batches[h.handed++ % kImageSlots] = {t.batch_first,
                                         static_cast<int32_t>(t.copy_count - t.batch_first)};
  t.batch_first = t.copy_count;
  h.given.release();
}

// Hands the lines not yet handed to the writer, which waits for the hashes of their copies
// (those of a batch not yet handed too, which is handed before the main thread waits itself).
static void hand_lines() {
  Timeline& t = *timeline;
  if (t.line_count != t.lines_handed)
    t.ready_lines.release(static_cast<ptrdiff_t>(t.line_count - t.lines_handed));
  t.lines_handed = t.line_count;
}

// Appends a line, waiting for its entry to be free; a frame's new copy is counted only then
// (its hashes take the entry of the copy kLineSlots before, which the writer may be reading).
static void append_line(Line line, bool new_copy) {
  Timeline& t = *timeline;
  if (!t.free_lines.try_acquire()) {
    hand_copies();
    hand_lines();
    t.free_lines.acquire();
  }
  if (new_copy) line.copy = static_cast<int64_t>(t.copy_count++);
  t.lines[t.line_count++ % kLineSlots] = line;
  if (t.line_count - t.lines_handed == kBatchLines) hand_lines();
  if (t.copy_count - t.batch_first == kBatchCopies) hand_copies();
}

// The slot of the next copy, once the copy it held before is hashed (batches stay whole unless
// that copy is in the one not yet handed).
static Picture& next_slot() {
  Timeline& t = *timeline;
  uint64_t n = t.copy_count;
  if (n >= kImageSlots) {
    uint64_t before = n - kImageSlots;
    const CopyHashes& h = t.hashes[before % kLineSlots];
    if (h.done.load(std::memory_order_acquire) != static_cast<uint32_t>(before + 1)) {
      if (before >= t.batch_first) hand_copies();
      wait_hashed(h, before);
    }
  }
  return t.slots[n % kImageSlots];
}

// The last copy made (none before the first).
static const Picture* last_copy() {
  Timeline& t = *timeline;
  return t.copy_count ? &t.slots[(t.copy_count - 1) % kImageSlots] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Entry points (main thread)
// ---------------------------------------------------------------------------------------------

// The processors this process may run on.
static int usable_cpus() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

bool timeline_open(const char* path) {
  output::OutputFile out;
  if (!output::output_open(&out, path)) return false;
  timeline = new Timeline;
  Timeline& t = *timeline;
  t.out = out;
  t.file = out.file;
  t.indices.reset(new uint8_t[kImageSlots * kMaxPixels]);
  for (int i = 0; i < kImageSlots; i++) t.slots[i].index = &t.indices[i * kMaxPixels];
  std::fprintf(out.file, "%s\n", kTimelineColumns);
  t.hasher_count = std::clamp(usable_cpus(), 1, kMaxHashers);
  for (int h = 0; h < t.hasher_count; h++) t.hashers[h].thread = std::thread(hash_images, h);
  t.writer = std::thread(write_lines);
  return true;  // slot 0, pending, is the picture before the first: no pixels, all black
}

// The picture about to be presented, when its colour image is width x height index pixels (all
// the pixels it shows, row after row) through the palette, and black around them.
static void take_indexed(const uint8_t* index, int width, int height, const uint32_t* palette) {
  Timeline& t = *timeline;
  size_t bytes = static_cast<size_t>(width) * height;
  const Picture* last = last_copy();
  if (last && !last->image_hashed && last->width == width && last->height == height &&
      std::memcmp(last->palette, palette, sizeof last->palette) == 0 &&
      std::memcmp(last->index, index, bytes) == 0) {
    t.pending = false;  // the picture of the last copy again
    return;
  }
  Picture& p = next_slot();
  p.width = width;
  p.height = height;
  p.index_bytes = bytes;
  std::memcpy(p.index, index, bytes);
  std::memcpy(p.palette, palette, sizeof p.palette);
  p.image_hashed = false;
  t.pending = true;
}

// Any other picture: its colour image (640 x 400 entries, 0 outside the first width columns of
// the first height rows), hashed at once, and the index pixels it shows.
static void take_converted(const uint32_t* image, int width, int height, const uint8_t* index,
                           size_t index_bytes) {
  Timeline& t = *timeline;
  Picture& p = next_slot();
  p.width = std::clamp(width, 0, 640);
  p.height = std::clamp(height, 0, 400);
  p.index_bytes = std::min(index_bytes, kMaxPixels);
  std::memcpy(p.index, index, p.index_bytes);
  p.image_hashed = true;
  p.image_hash = image_hash(image, p.width, p.height);
  t.pending = true;
}

// The last picture given, while it is one kept as index pixels and palette (index nullptr
// otherwise): what the colour image would have been converted from.
static IndexedPicture last_picture_given() {
  Timeline& t = *timeline;
  const Picture& p = t.pending ? t.slots[t.copy_count % kImageSlots] : *last_copy();
  if (p.image_hashed) return {nullptr, nullptr, 0, 0};
  return {p.index, p.palette, p.width, p.height};
}

void timeline_present() {
  Timeline& t = *timeline;
  host::DisplayState& d = host::display;
  // The index pixels shown: none (the hash of nothing) when the picture runs past the memory.
  size_t shown = 0;
  if (static_cast<int64_t>(d.display_start) + static_cast<int64_t>(d.mode_width) * d.mode_height <=
      host::kDisplayBytes)
    shown = static_cast<size_t>(d.mode_width) * d.mode_height;
  const uint8_t* index = d.display_memory + d.display_start;
  // A conversion that draws the whole of the image leaves it a function of the index pixels and
  // the palette: those are taken, and with no PNG or video nothing else reads the image, which
  // is then not built (the backend keeps no picture, and nothing has converted this one).
  int width, height;
  host::conversion_area(&width, &height);
  bool reads = platform::present_reads_image();
  if (d.image_used_width <= width && d.image_used_height <= height &&
      shown == static_cast<size_t>(width) * height) {
    if (!reads) {
      d.image_used_width = width;  // what the conversion would have drawn
      d.image_used_height = height;
      t.image_lags = width > 0;
    }
    take_indexed(index, width, height, d.palette);
    return;
  }
  if (!reads) {
    // The rows this conversion leaves standing are those of the last picture not converted: it
    // is converted first (unless the image was cleared since).
    if (t.image_lags && (d.image_used_width > 0 || d.image_used_height > 0)) {
      IndexedPicture last = last_picture_given();
      if (last.index) host::convert_picture(last.index, last.palette, last.width, last.height);
    }
    t.image_lags = false;
    host::convert_frame();
  }
  take_converted(d.colour_image, d.image_used_width, d.image_used_height, index, shown);
}

void timeline_frame(const TimelineFrame& f) {
  Timeline& t = *timeline;
  append_line({f, -1}, t.pending);
  t.pending = false;
}

bool timeline_failed() { return timeline && timeline->failed.load(std::memory_order_acquire); }

int timeline_error() { return timeline ? timeline->error.load(std::memory_order_relaxed) : 0; }

bool timeline_close() {
  if (!timeline) return true;
  Timeline& t = *timeline;
  Line end{};
  end.f.frame = ~uint64_t{0};
  end.copy = -1;
  append_line(end, false);
  hand_copies();
  hand_lines();
  t.writer.join();  // it has waited for every hash
  t.stop.store(true);
  for (int h = 0; h < t.hasher_count; h++) {
    t.hashers[h].given.release();
    t.hashers[h].thread.join();
  }
  int error = t.error.load();
  bool ok = !t.failed.load() && output::output_close(&t.out);
  if (!ok && error == 0) error = errno;
  closed_timeline = t.out;
  delete timeline;
  timeline = nullptr;
  if (!ok) {
    output::output_discard(&closed_timeline);
    errno = error;
  }
  return ok;
}

bool timeline_commit() { return !closed_timeline.path || output::output_commit(&closed_timeline); }

void timeline_discard() {
  if (timeline) timeline_close();
  output::output_discard(&closed_timeline);
}

}  // namespace capture
