// module.cpp -- writes a Song as a Tolvek module image, the layout the music loader reads.
#include "tools/forge/songs/module.h"

#include <cstring>

#include "music/scramble.h"

namespace forge::songs {

// ---- constants
constexpr int kHeaderSize = 96;
constexpr int kInstrumentHeaderSize = 80;
constexpr uint8_t kFileType = 16;
constexpr uint16_t kCreatorVersion = 0x1300;  // also turns on fast volume slides
constexpr uint16_t kUnsignedSamples = 2;
// Eight channels, left and right alternating; the other 24 are off.
constexpr uint8_t kChannelSettings[kChannels] = {0, 8, 1, 9, 2, 10, 3, 11};
constexpr uint8_t kChannelOff = 0xFF;

// ---- helpers
// Little-endian stores into a byte vector.
static void put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// The same for 32 bits.
static void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
// Copies a string into a fixed field (zero-padded, always zero-terminated).
static void put_text(Bytes& b, size_t at, const std::string& s, size_t field) {
  for (size_t i = 0; i + 1 < field && i < s.size(); i++) b[at + i] = static_cast<uint8_t>(s[i]);
}
// Grows the image to the next 16-byte boundary and returns that offset.
static size_t align16(Bytes& b) {
  b.resize((b.size() + 15) & ~size_t{15}, 0);
  return b.size();
}

// Packs one pattern's rows: per event a channel byte with what-follows flags, then the bytes;
// a zero ends every row. The result is still plain (not scrambled).
static Bytes pack_pattern(const Pattern& p) {
  Bytes out;
  for (int r = 0; r < kRows; r++) {
    for (int c = 0; c < kChannels; c++) {
      const Event& e = p.cells[r][c];
      bool has_note = e.note != kNoNote || e.instrument != 0;
      bool has_volume = e.volume != kNoVolume;
      bool has_command = e.command != 0;
      if (!has_note && !has_volume && !has_command) continue;
      out.push_back(static_cast<uint8_t>(c | (has_note ? 0x20 : 0) | (has_volume ? 0x40 : 0) |
                                         (has_command ? 0x80 : 0)));
      if (has_note) {
        out.push_back(e.note);
        out.push_back(e.instrument);
      }
      if (has_volume) out.push_back(e.volume);
      if (has_command) {
        out.push_back(e.command);
        out.push_back(e.info);
      }
    }
    out.push_back(0);
  }
  return out;
}

// Lays the song out block by block: header, tables, instrument headers, patterns, samples.
Bytes write_module(const Song& song) {
  const size_t orders = song.orders.size();
  const size_t instruments = song.instruments.size();
  const size_t patterns = song.patterns.size();
  if (orders > 256 || instruments > 99 || patterns > 100) fail("song tables too large");

  // Header.
  Bytes b(kHeaderSize, 0);
  put_text(b, 0, song.title, 28);
  b[28] = 0x1A;
  b[29] = kFileType;
  put16(b, 32, static_cast<uint32_t>(orders));
  put16(b, 34, static_cast<uint32_t>(instruments));
  put16(b, 36, static_cast<uint32_t>(patterns));
  put16(b, 38, 0);  // flags: new-style vibrato, no Amiga limits
  put16(b, 40, kCreatorVersion);
  put16(b, 42, kUnsignedSamples);
  std::memcpy(&b[44], "QVNT", 4);
  b[48] = 64;  // global volume
  b[49] = song.speed;
  b[50] = song.tempo;
  b[51] = 0xB0;  // master volume, stereo bit (not used by the player)
  b[53] = 0;     // no panning table
  for (int c = 0; c < 32; c++) b[64 + c] = c < kChannels ? kChannelSettings[c] : kChannelOff;
  b.insert(b.end(), song.orders.begin(), song.orders.end());
  const size_t instrument_pointers = b.size();
  b.resize(b.size() + 2 * instruments, 0);
  const size_t pattern_pointers = b.size();
  b.resize(b.size() + 2 * patterns, 0);

  // Instrument headers (sample offsets are filled in once the data is placed).
  std::vector<size_t> header_at(instruments);
  for (size_t i = 0; i < instruments; i++) {
    const Instrument& in = song.instruments[i];
    size_t at = align16(b);
    header_at[i] = at;
    put16(b, instrument_pointers + 2 * i, static_cast<uint32_t>(at / 16));
    b.resize(at + kInstrumentHeaderSize, 0);
    bool has_data = !in.samples.empty();
    b[at] = has_data ? 1 : 0;
    put_text(b, at + 1, in.name, 13);
    if (has_data) {
      bool looped = in.loop_end > in.loop_begin;
      put32(b, at + 16, static_cast<uint32_t>(in.samples.size()));
      put32(b, at + 20, looped ? in.loop_begin : 0);
      put32(b, at + 24, looped ? in.loop_end : 0);
      b[at + 28] = in.volume;
      b[at + 30] = 0;  // not packed
      b[at + 31] = looped ? 1 : 0;
      put32(b, at + 32, in.c2spd);
    }
    put_text(b, at + 48, in.name, 28);
  }

  // Patterns: length word, then the packed bytes XOR the key of their offset.
  for (size_t p = 0; p < patterns; p++) {
    Bytes packed = pack_pattern(song.patterns[p]);
    if (packed.size() > 0xFFFF) fail("a pattern packs to more than 64 KB");
    size_t at = align16(b);
    if (at / 16 > 0xFFFF) fail("module too large for 16-bit parapointers");
    put16(b, pattern_pointers + 2 * p, static_cast<uint32_t>(at / 16));
    b.resize(at + 2, 0);
    put16(b, at, static_cast<uint32_t>(packed.size()));
    for (size_t k = 0; k < packed.size(); k++)
      b.push_back(packed[k] ^ music::pattern_key(static_cast<uint32_t>(k)));
  }

  // Sample data, stored unsigned.
  for (size_t i = 0; i < instruments; i++) {
    const Instrument& in = song.instruments[i];
    if (in.samples.empty()) continue;
    size_t at = align16(b);
    uint32_t segment = static_cast<uint32_t>(at / 16);
    b[header_at[i] + 13] = static_cast<uint8_t>(segment >> 16);
    put16(b, header_at[i] + 14, segment & 0xFFFF);
    for (int8_t s : in.samples) b.push_back(static_cast<uint8_t>(s) ^ 0x80);
  }
  align16(b);
  return b;
}

}  // namespace forge::songs
