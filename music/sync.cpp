// sync.cpp -- the music sync queries: which record of the play-position history is audible at
// the device's play position, and what the parts read from it.
#include "music/music.h"
#include "music/music_internal.h"
#include "platform/platform.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

struct PositionMark {
  uint16_t key;  // order x 256 + row
  uint16_t mark;
};
static const PositionMark position_mark_table[15] = {
    {0x0000, 0},  {0x0200, 1}, {0x0300, 2}, {0x032F, 3}, {0x042F, 4},
    {0x052F, 5},  {0x062F, 6}, {0x072F, 7}, {0x082F, 8}, {0x0900, 9},
    {0x0D00, 10}, {0x3D00, 1}, {0x3F00, 2}, {0x4100, 3}, {0x4200, 4},
};

// ---------------------------------------------------------------------------------------------
// The audible record
// ---------------------------------------------------------------------------------------------

// The last record found, and until when it stays the one: records are only ever added after
// the newest, so while nothing was added, dropped or cleared, it stays the audible one until
// the device position passes the frame of the record after it. A frozen wait asks many times
// a frame; a lookup is the same without the search. Main thread.
struct AudibleCache {
  bool valid = false;
  uint32_t count, oldest, clears;
  uint32_t from;   // the device position must lie above its frame (any, for the oldest)
  uint32_t until;  // and may reach the frame of the record after it
  PositionRecord record;
};
static AudibleCache audible_cache;

// The newest record whose frame lies below the device position (the oldest when none does;
// never the newest of all). false with an empty history.
static bool audible_record(PositionRecord* out) {
  uint32_t s = platform::audio_frames_played();
  uint32_t clears = history.clears.load(std::memory_order_acquire);
  uint32_t n = history.count.load(std::memory_order_acquire);
  uint32_t oldest = history.oldest.load(std::memory_order_acquire);
  if (n == 0) return false;
  AudibleCache& c = audible_cache;
  if (c.valid && c.count == n && c.oldest == oldest && c.clears == clears && s >= c.from &&
      s <= c.until) {
    *out = c.record;
    return true;
  }
  if (n > kHistorySize) n = kHistorySize;
  uint32_t lo = 0;
  if (n >= 2) {
    uint32_t hi = n - 1;
    while (hi - lo != 1) {
      uint32_t mid = (lo + hi) / 2;
      if (history_record(oldest, mid).frame < s)
        lo = mid;
      else
        hi = mid;
    }
  }
  *out = history_record(oldest, lo);
  if (n >= 2)
    c = {
        true, n, oldest, clears, lo == 0 ? 0 : out->frame + 1, history_record(oldest, lo + 1).frame,
        *out};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

// How far the audible row lies from the section markers of the order list.
int16_t music_sync_value() {
  PositionRecord r;
  if (!audible_record(&r)) return -32;
  uint32_t p = r.order;
  int16_t row = r.row;
  bool next = p + 1 < kMaxOrders && song.order_list[p + 1] == kOrderSkip;
  bool previous = p > 0 && song.order_list[p - 1] == kOrderSkip;
  if (next && previous) return static_cast<int16_t>(row - 64);
  if (next) return row >= 32 ? static_cast<int16_t>(row - 64) : -32;
  if (previous) return row < 32 ? row : -32;
  return -32;
}

// The audible record's row, 0 with no history.
uint8_t audible_row() {
  PositionRecord r;
  return audible_record(&r) ? r.row : 0;
}

// The audible record's order position, 0 with no history.
uint16_t audible_order() {
  PositionRecord r;
  return audible_record(&r) ? r.order : 0;
}

// The audible record's tick count, 0 with no history.
uint32_t audible_tick_count() {
  PositionRecord r;
  return audible_record(&r) ? r.ticks : 0;
}

// The mark of the table entry below the audible position.
uint16_t position_mark() {
  PositionRecord r;
  uint32_t key = audible_record(&r) ? r.order * 256u + r.row : 0;
  for (int i = 1; i < 15; i++)
    if (position_mark_table[i].key >= key) return position_mark_table[i - 1].mark;
  return 0;
}

}  // namespace music
