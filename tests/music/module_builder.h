// module_builder.h -- a tiny module writer for the music tests: a few rows, one or two samples,
// laid out as the loader reads the format (pattern data scrambled with pattern_key).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "music/scramble.h"

namespace test {

struct Event {
  int row;
  int channel;
  uint8_t note = 0xFF;  // 0xFF none, 0xFE note off
  uint8_t instrument = 0;
  uint8_t volume = 0xFF;  // 0xFF none
  uint8_t command = 0;    // a music::Command
  uint8_t info = 0;
};

struct Sample {
  std::vector<uint8_t> stored;  // the bytes as stored in the image (unsigned unless format 1)
  uint8_t type = 1;
  uint32_t length = 0;  // in samples
  uint32_t loop_begin = 0, loop_end = 0;
  uint8_t volume = 64;
  uint8_t packing = 0;
  uint8_t flags = 0;  // bit 0 loop, bit 2 16-bit
  uint32_t c2spd = 8363;
  bool no_data_offset = false;
};

struct Pattern {
  std::vector<Event> events;
  bool absent = false;  // parapointer 0
};

// A sample of signed 8-bit values, stored unsigned.
inline Sample sample8(const std::vector<int8_t>& values) {
  Sample s;
  for (int8_t v : values) s.stored.push_back(static_cast<uint8_t>(v) ^ 0x80);
  s.length = static_cast<uint32_t>(values.size());
  return s;
}

// A sample of signed 16-bit values, stored unsigned little-endian.
inline Sample sample16(const std::vector<int16_t>& values) {
  Sample s;
  for (int16_t v : values) {
    uint16_t u = static_cast<uint16_t>(v) ^ 0x8000;
    s.stored.push_back(static_cast<uint8_t>(u));
    s.stored.push_back(static_cast<uint8_t>(u >> 8));
  }
  s.length = static_cast<uint32_t>(values.size());
  s.flags = 4;
  return s;
}

// A looped 8-bit sample: a saw of `length` values, loop over [begin, end).
inline Sample saw8(uint32_t length, uint32_t begin = 0, uint32_t end = 0) {
  std::vector<int8_t> v(length);
  for (uint32_t i = 0; i < length; i++) v[i] = static_cast<int8_t>((i * 37 % 200) - 100);
  Sample s = sample8(v);
  s.loop_begin = begin;
  s.loop_end = end;
  if (end != begin) s.flags |= 1;
  return s;
}

struct Module {
  std::vector<uint8_t> orders = {0};
  std::vector<Sample> samples;
  std::vector<Pattern> patterns = {Pattern{}};
  uint8_t type = 16;
  const char* magic = "QVNT";
  uint8_t speed = 6, tempo = 125, global_volume = 64;
  uint16_t flags = 0;
  uint16_t version = 0x1300;   // fast volume slides, as the built-in songs
  uint16_t sample_format = 2;  // stored unsigned
  uint8_t channel_settings[32] = {0,    8,    1,    9,    2,    10,   3,    11,   0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  bool pan_table = false;
  uint8_t pans[32] = {};
};

// The packed, unscrambled rows of a pattern.
inline std::vector<uint8_t> pack_rows(const Pattern& p) {
  std::vector<uint8_t> out;
  for (int row = 0; row < 64; row++) {
    for (const Event& e : p.events) {
      if (e.row != row) continue;
      uint8_t w = static_cast<uint8_t>(e.channel & 31);
      bool note = e.note != 0xFF || e.instrument != 0;
      if (note) w |= 0x20;
      if (e.volume != 0xFF) w |= 0x40;
      if (e.command != 0 || e.info != 0) w |= 0x80;
      out.push_back(w);
      if (note) {
        out.push_back(e.note);
        out.push_back(e.instrument);
      }
      if (e.volume != 0xFF) out.push_back(e.volume);
      if ((w & 0xE0) == 0) {  // an event with nothing in it would end the row
        out.pop_back();
        continue;
      }
      if (w & 0x80) {
        out.push_back(e.command);
        out.push_back(e.info);
      }
    }
    out.push_back(0);
  }
  return out;
}

inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
inline void align16(std::vector<uint8_t>& b) {
  while (b.size() % 16) b.push_back(0);
}

// The module image.
inline std::vector<uint8_t> build(const Module& m) {
  std::vector<uint8_t> b(96, 0);
  std::memcpy(b.data(), "test module", 11);
  b[29] = m.type;
  put16(b, 32, static_cast<uint32_t>(m.orders.size()));
  put16(b, 34, static_cast<uint32_t>(m.samples.size()));
  put16(b, 36, static_cast<uint32_t>(m.patterns.size()));
  put16(b, 38, m.flags);
  put16(b, 40, m.version);
  put16(b, 42, m.sample_format);
  std::memcpy(b.data() + 44, m.magic, 4);
  b[48] = m.global_volume;
  b[49] = m.speed;
  b[50] = m.tempo;
  b[53] = m.pan_table ? 0xFC : 0;
  std::memcpy(b.data() + 64, m.channel_settings, 32);
  b.resize(96 + m.orders.size());
  for (size_t i = 0; i < m.orders.size(); i++) b[96 + i] = m.orders[i];
  size_t instrument_pointers = b.size();
  b.resize(b.size() + 2 * m.samples.size());
  size_t pattern_pointers = b.size();
  b.resize(b.size() + 2 * m.patterns.size());
  if (m.pan_table) b.insert(b.end(), m.pans, m.pans + 32);
  align16(b);

  std::vector<size_t> headers;
  for (size_t i = 0; i < m.samples.size(); i++) {
    put16(b, instrument_pointers + 2 * i, static_cast<uint32_t>(b.size() / 16));
    headers.push_back(b.size());
    b.resize(b.size() + 80, 0);
  }
  for (size_t p = 0; p < m.patterns.size(); p++) {
    if (m.patterns[p].absent) continue;
    std::vector<uint8_t> rows = pack_rows(m.patterns[p]);
    put16(b, pattern_pointers + 2 * p, static_cast<uint32_t>(b.size() / 16));
    size_t at = b.size();
    b.resize(at + 2);
    put16(b, at, static_cast<uint32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); i++)
      b.push_back(rows[i] ^ music::pattern_key(static_cast<uint32_t>(i)));
    align16(b);
  }
  for (size_t i = 0; i < m.samples.size(); i++) {
    const Sample& s = m.samples[i];
    size_t h = headers[i];
    uint32_t segment = s.no_data_offset ? 0 : static_cast<uint32_t>(b.size() / 16);
    b[h] = s.type;
    b[h + 13] = static_cast<uint8_t>(segment >> 16);
    put16(b, h + 14, segment & 0xFFFF);
    put32(b, h + 16, s.length);
    put32(b, h + 20, s.loop_begin);
    put32(b, h + 24, s.loop_end);
    b[h + 28] = s.volume;
    b[h + 30] = s.packing;
    b[h + 31] = s.flags;
    put32(b, h + 32, s.c2spd);
    b.insert(b.end(), s.stored.begin(), s.stored.end());
    align16(b);
  }
  return b;
}

}  // namespace test
