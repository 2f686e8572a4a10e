// load_module.cpp -- the module loader: a Tolvek image into the song record (orders, channel
// settings, pattern copies, signed samples with their tails and extended loops) and the player
// placed at the start order. Never reads outside the image it is given.
#include <cstdlib>
#include <cstring>

#include "music/music_internal.h"

namespace music {

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

LoadedSong song;

// ---------------------------------------------------------------------------------------------
// Image reading
// ---------------------------------------------------------------------------------------------

struct Image {
  const uint8_t* bytes;
  uint32_t size;
};

// True when n bytes at offset lie inside the image.
static bool fits(const Image& im, uint64_t offset, uint64_t n) { return offset + n <= im.size; }
// Little-endian 16 and 32 bits.
static uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
static uint32_t u32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// ---------------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------------

// Sample value j of a slot (8- or 16-bit, signed).
static int32_t sample_at(const SampleSlot& s, int64_t j) {
  if (s.flags & kSample16) {
    const uint8_t* p = s.data + 2 * j;
    return static_cast<int16_t>(u16(p));
  }
  return static_cast<int8_t>(s.data[j]);
}

// Stores sample value j of a slot.
static void set_sample(SampleSlot& s, int64_t j, int32_t v) {
  if (s.flags & kSample16) {
    uint8_t* p = s.data + 2 * j;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  } else {
    s.data[j] = static_cast<uint8_t>(v);
  }
}

// Fills slot i's header fields and applies the length and loop fix-ups. Returns the sample data
// offset; false when the instrument header lies outside the image.
static bool read_instrument(const Image& im, uint32_t header, SampleSlot& s, uint32_t* offset,
                            uint8_t* packing) {
  if (!fits(im, header, 36)) return false;
  const uint8_t* h = im.bytes + header;
  s.kind = h[0];
  *offset = (static_cast<uint32_t>(h[13]) * 65536 + u16(h + 14)) * 16;
  s.length = u32(h + 16);
  s.loop_begin = u32(h + 20);
  s.loop_end = u32(h + 24);
  uint8_t volume = h[28];
  s.volume = volume >= 128 ? 0 : volume > 63 ? 63 : volume;
  *packing = h[30];
  s.flags = h[31] & (kSampleLoop | kSample16);
  uint32_t c2spd = u32(h + 32);
  s.c2spd = static_cast<uint16_t>(c2spd > 65535 ? 65535 : c2spd);

  if (static_cast<uint64_t>(*offset) + s.length >= kImageLimit)
    s.length = *offset < kImageLimit ? kImageLimit - *offset : 0;
  // The data must also lie inside this image: a sample cut short by the image end is shortened.
  uint32_t width = s.flags & kSample16 ? 2 : 1;
  uint32_t available = *offset < im.size ? (im.size - *offset) / width : 0;
  if (s.length > available) s.length = available;

  if (s.loop_end == s.loop_begin)
    s.flags &= ~kSampleLoop;
  else if (s.loop_end < s.loop_begin)
    s.loop_end = s.loop_begin + 1;
  if (s.loop_end > s.length) s.loop_end = s.length;
  // A loop that begins at or past its (shortened) end has nothing to repeat.
  if (s.loop_end <= s.loop_begin) s.flags &= ~kSampleLoop;
  return true;
}

// Copies the sample data of a slot, converting unsigned storage to signed.
static bool load_sample_data(const Image& im, SampleSlot& s, uint32_t offset, bool stored_signed) {
  if ((s.flags & kSampleLoop) && s.length > s.loop_end) s.length = s.loop_end;
  uint32_t width = s.flags & kSample16 ? 2 : 1;
  uint32_t bytes = s.length * width;
  s.block = static_cast<uint8_t*>(std::malloc(bytes + 4));
  if (!s.block) return false;
  s.data = s.block + 4;
  const uint8_t* src = im.bytes + offset;
  if (stored_signed) {
    std::memcpy(s.data, src, bytes);
  } else if (width == 1) {
    for (uint32_t j = 0; j < bytes; j++) s.data[j] = src[j] ^ 0x80;
  } else {
    for (uint32_t j = 0; j < bytes; j += 2) {
      s.data[j] = src[j];
      s.data[j + 1] = src[j + 1] ^ 0x80;
    }
  }
  return true;
}

// Extends short loops, enlarges the block by the tail and fills prefix and tail.
static bool prepare_loop(SampleSlot& s) {
  int64_t d = static_cast<int64_t>(s.loop_end) - s.loop_begin;
  if (d > 0 && d < 500) d = d + 500 - (500 % d);
  s.loop_end_extended = static_cast<uint32_t>(s.loop_begin + d);

  uint32_t width = s.flags & kSample16 ? 2 : 1;
  uint8_t* block =
      static_cast<uint8_t*>(std::realloc(s.block, (s.length + kTailSamples) * width + 4));
  if (!block) return false;
  s.block = block;
  std::memset(block, 0, 4);
  s.data = block + 4;

  if (s.flags & kSampleLoop) {
    uint32_t loop = s.loop_end - s.loop_begin;
    for (uint32_t j = 0; j < kTailSamples; j++)
      set_sample(s, s.loop_end + j, sample_at(s, s.loop_begin + j % loop));
    if (s.loop_begin == 0 && s.loop_end != 0) set_sample(s, -1, sample_at(s, s.loop_end - 1));
  } else {
    int32_t step = width == 2 ? 1024 : 4;
    int32_t g = sample_at(s, s.length - 1);
    for (uint32_t j = 0; j < kTailSamples; j++) {
      set_sample(s, s.length + j, g);
      if (g > 0)
        g = g > step ? g - step : 0;
      else if (g < 0)
        g = g < -step ? g + step : 0;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Loader
// ---------------------------------------------------------------------------------------------

// Frees every sample block and pattern copy and clears the slots.
void free_song() {
  LoadedSong& g = song;
  for (int i = 0; i < kMaxSamples; i++) {
    std::free(g.samples[i].block);
    g.samples[i] = SampleSlot{};
  }
  for (int p = 0; p < kMaxPatterns; p++) {
    std::free(g.patterns[p]);
    g.patterns[p] = nullptr;
    g.pattern_length[p] = 0;
  }
}

// Sets the playback defaults from the header and resets the player to start_order.
static void reset_player(const uint8_t* header, int start_order) {
  PlayerState& p = player;
  p.speed = 6;
  p.global_volume = 64;
  p.samples_per_tick = kMixRate * 125 / 6250;
  uint8_t tempo = header[50];
  if (tempo >= 33) p.samples_per_tick = kMixRate * 125 / (tempo * 50);
  if (header[48] != 0xFF) p.global_volume = static_cast<uint16_t>(static_cast<int8_t>(header[48]));
  if (header[49] >= 1 && header[49] <= 254) p.speed = header[49];

  p.tick = 0;
  p.pattern_delay = 0;
  p.break_row = 0;
  p.loop_count = 0;
  p.jump_request = 0;
  p.tick_count = 0;
  p.pattern = 0;
  p.pattern_data = nullptr;
  p.pattern_length = 0;
  p.read_offset = -1;
  p.jump_order = -1;
  p.loop_start_row = -1;
  p.loop_jump_row = -1;
  p.random_seed = 0;
  p.row = 0;
  for (int k = 0; k < kChannels; k++) channels[k].number = static_cast<uint8_t>(k);
  p.highest_channel = 1;
  clear_history();
  // advance_order starts from a set jump target: the start position itself.
  int start = start_order >= 0 && start_order < song.order_count ? start_order : 0;
  p.order_position = static_cast<uint16_t>(start);
  p.jump_order = static_cast<int16_t>(start);
  p.row = advance_order();
}

// The loader: false for a foreign or cut-short image, with nothing left allocated.
bool load_song(const uint8_t* bytes, int32_t size, int start_order) {
  LoadedSong& g = song;
  Image im{bytes, size > 0 ? static_cast<uint32_t>(size) : 0u};
  free_song();
  if (!bytes || !fits(im, 0, 96)) return false;
  const uint8_t* h = bytes;
  if (h[29] != 16 || std::memcmp(h + 44, "QVNT", 4) != 0) return false;

  uint16_t orders = u16(h + 32), instruments = u16(h + 34), patterns = u16(h + 36);
  g.order_count = orders > 256 ? 256 : orders;
  g.sample_count = instruments > 100 ? 100 : instruments;
  g.pattern_count = patterns > 100 ? 100 : patterns;
  uint16_t flags = u16(h + 38), version = u16(h + 40);
  bool stored_signed = u16(h + 42) == 1;
  uint32_t instrument_pointers = 96 + g.order_count;
  uint32_t pattern_pointers = instrument_pointers + 2 * g.sample_count;
  uint32_t pan_table = pattern_pointers + 2 * g.pattern_count;
  bool has_pan_table = h[53] == 0xFC;
  if (!fits(im, 96, pan_table - 96 + (has_pan_table ? 32 : 0))) return false;

  std::memset(g.order_list, kOrderEnd, sizeof g.order_list);
  std::memcpy(g.order_list, h + 96, g.order_count);
  std::memcpy(g.channel_settings, h + 64, 32);

  // Instrument headers: every one must lie inside the image.
  uint32_t data_offset[kMaxSamples] = {};
  uint8_t packing[kMaxSamples] = {};
  for (int i = 0; i < g.sample_count; i++) {
    uint32_t pointer = u16(h + instrument_pointers + 2 * i);
    if (pointer == 0) continue;
    if (!read_instrument(im, pointer * 16, g.samples[i], &data_offset[i], &packing[i])) {
      free_song();
      return false;
    }
  }

  // Pattern copies, still scrambled.
  for (int p = 0; p < g.pattern_count; p++) {
    uint32_t at = u16(h + pattern_pointers + 2 * p) * 16u;
    if (at == 0) continue;
    if (!fits(im, at, 2) || !fits(im, at + 2, u16(bytes + at))) {
      free_song();
      return false;
    }
    uint16_t length = u16(bytes + at);
    if (length == 0) continue;
    g.patterns[p] = static_cast<uint8_t*>(std::malloc(length));
    if (!g.patterns[p]) {
      free_song();
      return false;
    }
    std::memcpy(g.patterns[p], bytes + at + 2, length);
    g.pattern_length[p] = length;
  }

  // Sample data, then loops and tails.
  for (int i = 0; i < g.sample_count; i++) {
    SampleSlot& s = g.samples[i];
    uint32_t pointer = u16(h + instrument_pointers + 2 * i);
    if (pointer == 0 || s.length == 0 || s.kind != 1 || packing[i] != 0 || data_offset[i] == 0)
      continue;
    if (!load_sample_data(im, s, data_offset[i], stored_signed)) {
      free_song();
      return false;
    }
  }
  for (int i = 0; i < kMaxSamples; i++) {
    SampleSlot& s = g.samples[i];
    if (!s.block || s.length == 0) continue;
    if (!prepare_loop(s)) {
      free_song();
      return false;
    }
  }

  // Channel panning.
  for (int k = 0; k < kChannels; k++) {
    uint8_t pan = 119;
    if (g.channel_settings[k] != 0xFF) pan = g.channel_settings[k] & 8 ? 204 : 51;
    if (has_pan_table && (h[pan_table + k] & 0x20))
      pan = static_cast<uint8_t>((h[pan_table + k] & 15) * 17);
    channels[k].pan = pan;
  }

  g.old_vibrato = flags & 1;
  g.amiga_limits = flags & 16;
  g.fast_volume_slides = (flags & 64) || version == 0x1300;
  g.period_min = g.amiga_limits ? 453 : 64;
  g.period_max = g.amiga_limits ? 3424 : 32767;
  reset_player(h, start_order);
  return true;
}

}  // namespace music
