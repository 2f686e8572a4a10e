// capture_timeline.cpp -- the timeline's lines, written by a thread of their own. The main
// thread hands over each frame's fields and, when the picture changed, a copy of it in a ring of
// image slots; a few hashing threads take the slots in turn (copy n goes to hasher n mod their
// count, so each hasher's copies come to it in order), and the writer waits for each line's hash
// and writes the lines in frame order.
#include "tools/capture/capture_timeline.h"

#include <errno.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <semaphore>
#include <thread>
#include <vector>

#include "tools/capture/capture_io.h"

namespace capture {

// ---------------------------------------------------------------------------------------------
// Constants, types and state
// ---------------------------------------------------------------------------------------------

constexpr size_t kImagePixels = 640 * 400;
constexpr int kImageSlots = 16;           // pictures copied and not yet hashed, at most
constexpr int kLineSlots = 4096;          // lines handed over and not yet written, at most
constexpr size_t kMaxPixels = 640 * 960;  // display memory (614,400 bytes)
constexpr int kMaxHashers = 8;            // a picture's hashes take about eight plain frames' time

const char kTimelineColumns[] =
    "frame\tms\tpart_row\tmode_w\tmode_h\tdisplay_start\torder\trow\tticks\tsync\tmark\t"
    "pixels_hash\timage_hash\tseq_row";

// A presented picture: the colour image's used columns and rows with their pixels row after
// row, and the index pixels it was converted from.
struct Picture {
  int32_t width = 0, height = 0;
  uint32_t* pixels = nullptr;  // kImagePixels entries
  size_t index_bytes = 0;
  uint8_t* index = nullptr;  // kMaxPixels bytes
  // In an image slot: whether the colours, the index pixels differ from the slot before (only
  // what differs is hashed; the rest keeps the hash before).
  bool new_colours = true, new_index = true;
};

struct Line {
  TimelineFrame f;
  int32_t slot;  // image slot to hash for this line; -1: the picture of the line before
};

// An image slot's hashes, and its signal to the writer that they are there.
struct SlotHash {
  std::binary_semaphore done{0};
  uint64_t hash = 0, pixels_hash = 0;
};

// A hashing thread and its queue: the copies it has been given and not yet taken.
struct Hasher {
  std::thread thread;
  std::counting_semaphore<kImageSlots> given{0};
};

struct Timeline {
  output::OutputFile out;
  FILE* file = nullptr;
  std::thread writer;
  std::vector<uint32_t> images;  // kImageSlots x kImagePixels, then the picture presented last
  std::vector<uint8_t> indices;  // the same for their index pixels, kMaxPixels each
  Picture slots[kImageSlots];
  Picture presented;
  SlotHash hashes[kImageSlots];
  Hasher hashers[kMaxHashers];
  int hasher_count = 1;
  std::atomic<bool> stop{false};  // set once every copy is hashed: the hashers return
  Line lines[kLineSlots];
  std::counting_semaphore<kImageSlots> free_images{kImageSlots};
  std::counting_semaphore<kLineSlots> free_lines{kLineSlots};
  std::counting_semaphore<kLineSlots> ready_lines{0};
  std::atomic<bool> failed{false};  // set by the writer
  std::atomic<int> error{0};        // the writer's errno at the first failed line
  // Main thread only:
  uint64_t line_count = 0, image_count = 0;
  uint64_t last_presents = 0;
  bool any_image = false;
};
static Timeline* timeline;                  // while open
static output::OutputFile closed_timeline;  // after timeline_close, until committed or discarded

// ---------------------------------------------------------------------------------------------
// The hashing threads and the writer thread
// ---------------------------------------------------------------------------------------------

// FNV-1a of the whole 640 x 400 image a picture stands for: its rows, the zeros after each, then
// the zero rows.
static uint64_t image_hash(const Picture& p) {
  uint64_t h = kFnvBasis;
  size_t zero_bytes = sizeof(uint32_t) * (640 - static_cast<size_t>(p.width));
  for (int y = 0; y < p.height; y++) {
    h = fnv1a_pixels(p.pixels + static_cast<size_t>(y) * p.width, static_cast<size_t>(p.width), h);
    h = fnv1a_zeros(zero_bytes, h);
  }
  return fnv1a_zeros(sizeof(uint32_t) * 640 * (400 - static_cast<size_t>(p.height)), h);
}

static bool same_colours(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height &&
         std::memcmp(a.pixels, b.pixels,
                     sizeof(uint32_t) * static_cast<size_t>(a.width) * a.height) == 0;
}

static bool same_index(const Picture& a, const Picture& b) {
  return a.index_bytes == b.index_bytes && std::memcmp(a.index, b.index, a.index_bytes) == 0;
}

static void copy_picture(Picture* to, const Picture& from) {
  to->width = from.width;
  to->height = from.height;
  std::memcpy(to->pixels, from.pixels,
              sizeof(uint32_t) * static_cast<size_t>(from.width) * from.height);
  to->index_bytes = from.index_bytes;
  std::memcpy(to->index, from.index, from.index_bytes);
}

// Hasher h hashes copies h, h + count, h + 2 count, ... as they come.
static void hash_images(int h) {
  Timeline& t = *timeline;
  for (uint64_t n = static_cast<uint64_t>(h);; n += static_cast<uint64_t>(t.hasher_count)) {
    t.hashers[h].given.acquire();
    if (t.stop.load()) return;
    size_t slot = static_cast<size_t>(n % kImageSlots);
    const Picture& p = t.slots[slot];
    if (p.new_colours) t.hashes[slot].hash = image_hash(p);
    if (p.new_index) t.hashes[slot].pixels_hash = fnv1a_sparse(p.index, p.index_bytes, kFnvBasis);
    t.hashes[slot].done.release();
  }
}

// Takes the lines in order until the end marker (frame ~0), hashing each new picture.
static void write_lines() {
  Timeline& t = *timeline;
  uint64_t image_hash = kFnvBasis, pixels_hash = kFnvBasis;
  for (uint64_t n = 0;; n++) {
    t.ready_lines.acquire();
    Line line = t.lines[n % kLineSlots];
    t.free_lines.release();
    if (line.f.frame == ~uint64_t{0}) return;
    if (line.slot >= 0) {
      t.hashes[line.slot].done.acquire();
      if (t.slots[line.slot].new_colours) image_hash = t.hashes[line.slot].hash;
      if (t.slots[line.slot].new_index) pixels_hash = t.hashes[line.slot].pixels_hash;
      t.free_images.release();
    }
    const TimelineFrame& f = line.f;
    std::fprintf(t.file, "%llu\t%.3f\t%d\t%d\t%d\t%u\t%u\t%u\t%u\t%d\t%u\t%016llx\t%016llx\t%d\n",
                 static_cast<unsigned long long>(f.frame),
                 static_cast<double>(f.frame) * 1000.0 / 70.0, f.part_row, f.mode_w, f.mode_h,
                 f.display_start, f.order, f.row, f.ticks, f.sync, f.mark,
                 static_cast<unsigned long long>(pixels_hash),
                 static_cast<unsigned long long>(image_hash), f.seq_row);
    if (std::ferror(t.file) && !t.failed.load(std::memory_order_relaxed)) {
      t.error.store(errno ? errno : EIO, std::memory_order_relaxed);
      t.failed.store(true, std::memory_order_release);
    }
  }
}

// Hands a line to the writer.
static void hand_over(const Line& line) {
  Timeline& t = *timeline;
  t.free_lines.acquire();
  t.lines[t.line_count++ % kLineSlots] = line;
  t.ready_lines.release();
}

// ---------------------------------------------------------------------------------------------
// Entry points (main thread)
// ---------------------------------------------------------------------------------------------

bool timeline_open(const char* path) {
  output::OutputFile out;
  if (!output::output_open(&out, path)) return false;
  timeline = new Timeline;
  timeline->out = out;
  timeline->file = out.file;
  timeline->images.assign((kImageSlots + 1) * kImagePixels, 0);
  timeline->indices.assign((kImageSlots + 1) * kMaxPixels, 0);
  for (int i = 0; i <= kImageSlots; i++) {
    Picture& p = i < kImageSlots ? timeline->slots[i] : timeline->presented;
    p.pixels = &timeline->images[i * kImagePixels];
    p.index = &timeline->indices[i * kMaxPixels];
  }
  std::fprintf(out.file, "%s\n", kTimelineColumns);
  unsigned cores = std::thread::hardware_concurrency();
  timeline->hasher_count = cores > 2 ? std::min(kMaxHashers, static_cast<int>(cores) - 1) : 1;
  for (int h = 0; h < timeline->hasher_count; h++)
    timeline->hashers[h].thread = std::thread(hash_images, h);
  timeline->writer = std::thread(write_lines);
  return true;
}

void timeline_picture(const uint32_t* image, int width, int height, const uint8_t* index,
                      size_t index_bytes) {
  Picture& p = timeline->presented;
  p.index_bytes = index_bytes < kMaxPixels ? index_bytes : kMaxPixels;
  std::memcpy(p.index, index, p.index_bytes);
  p.width = width < 0 ? 0 : width > 640 ? 640 : width;
  p.height = height < 0 ? 0 : height > 400 ? 400 : height;
  for (int y = 0; y < p.height; y++)
    std::memcpy(p.pixels + static_cast<size_t>(y) * p.width, image + static_cast<size_t>(y) * 640,
                sizeof(uint32_t) * static_cast<size_t>(p.width));
}

void timeline_frame(const TimelineFrame& f, uint64_t presents) {
  Timeline& t = *timeline;
  Line line{f, -1};
  // A picture is hashed anew only when one was presented and it differs from the last copy.
  bool presented = !t.any_image || presents != t.last_presents;
  t.last_presents = presents;
  if (presented) {
    const Picture* last = t.any_image ? &t.slots[(t.image_count - 1) % kImageSlots] : nullptr;
    bool new_colours = !last || !same_colours(*last, t.presented);
    bool new_index = !last || !same_index(*last, t.presented);
    if (new_colours || new_index) {
      t.free_images.acquire();
      uint64_t n = t.image_count++;
      line.slot = static_cast<int32_t>(n % kImageSlots);
      Picture& slot = t.slots[line.slot];
      copy_picture(&slot, t.presented);
      slot.new_colours = new_colours;
      slot.new_index = new_index;
      t.hashers[n % static_cast<uint64_t>(t.hasher_count)].given.release();
      t.any_image = true;
    }
  }
  hand_over(line);
}

bool timeline_failed() { return timeline && timeline->failed.load(std::memory_order_acquire); }

int timeline_error() { return timeline ? timeline->error.load(std::memory_order_relaxed) : 0; }

bool timeline_close() {
  if (!timeline) return true;
  Line end{};
  end.f.frame = ~uint64_t{0};
  hand_over(end);
  timeline->writer.join();  // it has waited for every hash
  timeline->stop.store(true);
  for (int h = 0; h < timeline->hasher_count; h++) {
    timeline->hashers[h].given.release();
    timeline->hashers[h].thread.join();
  }
  int error = timeline->error.load();
  bool ok = !timeline->failed.load() && output::output_close(&timeline->out);
  if (!ok && error == 0) error = errno;
  closed_timeline = timeline->out;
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
