// songs_test.cpp -- the structure the demo is timed to, read back from the built-in song
// images, and the quality of their synthesised instruments (tuning, loop joins, format).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/blobs.h"
#include "music/scramble.h"

namespace {

// ---- a small reader of the module images
struct Cell {
  // The 0xFF defaults stand for "no note" and "no volume", since 0 is a legal value for both; the
  // checks below test against them.
  uint8_t note = 0xFF, instrument = 0, volume = 0xFF, command = 0, info = 0;
};
struct Rows {
  int count = 0;  // rows found (a row ends with a zero byte)
  Cell cells[64][32];
};
struct Sample {
  std::string name;
  uint8_t type = 0, flags = 0, volume = 0, packing = 0;
  uint32_t length = 0, loop_begin = 0, loop_end = 0, c2spd = 0;
  std::vector<int> data;  // signed
};
struct Module {
  // Points into the blob and owns nothing, so the blob's bytes must outlive the Module.
  const uint8_t* b = nullptr;
  int32_t size = 0;
  int orders = 0, instruments = 0, patterns = 0;
};

// Little-endian: the bytes 00 13 give 0x1300.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16; }

// Nothing is bounds-checked here. The three counts place everything that follows, because the
// order list starts at byte 96 and the instrument and pattern pointers come right after it.
Module open_module(const data::Blob& blob) {
  Module m;
  m.b = blob.bytes;
  m.size = blob.size;
  m.orders = u16(m.b + 32);
  m.instruments = u16(m.b + 34);
  m.patterns = u16(m.b + 36);
  return m;
}

uint8_t order_at(const Module& m, int i) { return m.b[96 + i]; }

// Decodes pattern p, unscrambling with the engine's key.
void read_pattern(const Module& m, int p, Rows& rows) {
  // Pointers are two bytes each and count 16-byte units. With 80 orders and 44 instruments,
  // pattern 0's pointer lies at 96 + 80 + 88 = 264.
  size_t at = u16(m.b + 96 + m.orders + 2 * m.instruments + 2 * p) * 16u;
  uint32_t length = u16(m.b + at);
  const uint8_t* d = m.b + at + 2;
  // The key depends on the byte's position after the length word, so k must start at 0 there and
  // advance once for each byte read.
  auto byte = [&](uint32_t& k) {
    uint8_t v = static_cast<uint8_t>(d[k] ^ music::pattern_key(k));
    k++;
    return v;
  };
  rows = Rows{};
  uint32_t k = 0;
  // Data that runs out early leaves count below 64, which the caller checks.
  while (k < length && rows.count < 64) {
    uint8_t w = byte(k);
    if (w == 0) {
      rows.count++;
      continue;
    }
    // The low five bits pick the channel and the top three say which fields follow, in this order.
    // 0xA5 is channel 5 with note and instrument, no volume, then command and info: four more
    // bytes.
    Cell& c = rows.cells[rows.count][w & 31];
    if (w & 0x20) {
      c.note = byte(k);
      c.instrument = byte(k);
    }
    if (w & 0x40) c.volume = byte(k);
    if (w & 0x80) {
      c.command = byte(k);
      c.info = byte(k);
    }
  }
  EXPECT_EQ(k, length) << "pattern " << p << " has bytes after its 64th row";
}

// The index counts from 0, while the instrument numbers in pattern cells count from 1.
Sample read_sample(const Module& m, int i) {
  Sample s;
  size_t at = u16(m.b + 96 + m.orders + 2 * i) * 16u;
  const uint8_t* h = m.b + at;
  s.type = h[0];
  // The length is capped because a name that fills all 28 bytes has no terminator.
  s.name = std::string(reinterpret_cast<const char*>(h + 48),
                       strnlen(reinterpret_cast<const char*>(h + 48), 28));
  // Other slot types return with only type and name set and data empty, so callers must skip them
  // before touching data.
  if (s.type != 1) return s;
  s.length = u32(h + 16);
  s.loop_begin = u32(h + 20);
  s.loop_end = u32(h + 24);
  s.volume = h[28];
  s.packing = h[30];
  s.flags = h[31];
  s.c2spd = u32(h + 32);
  // A 24-bit count of 16-byte units with its high byte stored first: high byte 1 and low word 2
  // give 65538 * 16 = 1048608.
  size_t offset = (h[13] * 65536u + u16(h + 14)) * 16u;
  EXPECT_LE(offset + s.length, static_cast<size_t>(m.size)) << s.name;
  // The stored samples are unsigned around 128: 0 becomes -128, 128 becomes 0 and 255 becomes 127.
  for (uint32_t k = 0; k < s.length; k++) s.data.push_back(m.b[offset + k] - 128);
  return s;
}

// ---- the structure of each song
struct SongShape {
  const char* name;
  data::Blob (*blob)();
  int orders, instruments, patterns, speed, tempo;
  // Positions in the order list, not pattern numbers: markers must hold 0xFE and ends 0xFF.
  std::vector<int> markers, ends;
  // Orders the parts are timed to: none of A, B, C, T, SBx, SEx there.
  int timed_from[2], timed_to[2];
};

// The last two pairs are both starts, then both ends: song 0's {0, 18}, {13, 42} means orders 0-13
// and 18-42. Song 1 has a single range, given twice because two are walked.
const SongShape kSongs[] = {
    {"song 0",
     [] { return DATA_BLOB(song0_tvk); },
     80,
     44,
     77,
     6,
     125,
     {27},
     {16, 17, 64, 69, 78, 79},
     {0, 18},
     {13, 42}},
    {"song 1",
     [] { return DATA_BLOB(song1_tvk); },
     100,
     54,
     77,
     3,
     130,
     {3, 14, 19, 25, 27, 38, 41, 46, 49, 61, 67, 76, 87, 92, 97},
     {99},
     {0, 0},
     {99, 99}},
};

bool in(const std::vector<int>& v, int x) {
  for (int y : v)
    if (y == x) return true;
  return false;
}

TEST(Songs, HeaderOrderListAndChannelsAreTheOnesTheDemoIsTimedTo) {
  for (const SongShape& s : kSongs) {
    SCOPED_TRACE(s.name);
    Module m = open_module(s.blob());
    EXPECT_EQ(m.b[29], 16);
    EXPECT_EQ(std::memcmp(m.b + 44, "QVNT", 4), 0);
    EXPECT_EQ(m.orders, s.orders);
    EXPECT_EQ(m.instruments, s.instruments);
    EXPECT_EQ(m.patterns, s.patterns);
    EXPECT_EQ(u16(m.b + 38), 0);       // flags
    EXPECT_EQ(u16(m.b + 40), 0x1300);  // creating-program version
    // read_sample relies on this when it subtracts 128.
    EXPECT_EQ(u16(m.b + 42), 2);       // unsigned samples
    EXPECT_EQ(m.b[48], 64);
    EXPECT_EQ(m.b[49], s.speed);
    EXPECT_EQ(m.b[50], s.tempo);
    EXPECT_NE(m.b[53], 0xFC);  // no panning table
    // Eight channels on, alternately left (settings 0-7) and right (8-15), each setting once;
    // the other 24 off.
    uint32_t used = 0;
    for (int c = 0; c < 32; c++) {
      uint8_t setting = m.b[64 + c];
      if (c >= 8) {
        EXPECT_EQ(setting, 255) << "channel " << c;
        continue;
      }
      EXPECT_EQ(setting < 8, c % 2 == 0) << "channel " << c;
      EXPECT_LT(setting, 16) << "channel " << c;
      // One bit for each setting already seen, so a second channel with the same setting finds its
      // bit set.
      EXPECT_FALSE(used >> setting & 1) << "channel " << c;
      used |= 1u << setting;
    }
    for (int i = 0; i < m.orders; i++) {
      uint8_t e = order_at(m, i);
      if (in(s.markers, i)) {
        EXPECT_EQ(e, 0xFE) << "order " << i;
      } else if (in(s.ends, i)) {
        EXPECT_EQ(e, 0xFF) << "order " << i;
      } else {
        // This also catches a marker or end at an unlisted place, since 0xFE and 0xFF exceed both
        // songs' pattern counts.
        EXPECT_LT(e, m.patterns) << "order " << i;
      }
    }
  }
}

TEST(Songs, PatternsAreFullAndTheTimedRangesKeepTheirPace) {
  for (const SongShape& s : kSongs) {
    SCOPED_TRACE(s.name);
    Module m = open_module(s.blob());
    static Rows rows;
    for (int p = 0; p < m.patterns; p++) {
      read_pattern(m, p, rows);
      EXPECT_EQ(rows.count, 64) << "pattern " << p;
      for (int r = 0; r < 64; r++)
        for (int c = 0; c < 32; c++) {
          const Cell& e = rows.cells[r][c];
          if (c >= 8) {
            EXPECT_EQ(e.note | e.command, 0xFF) << "event on an unused channel";
          }
          // The high nibble is the octave and the low one the semitone, so 0x47 is semitone 7 of
          // octave 4 and 0x7B the highest note allowed.
          if (e.note < 0xFE) {
            EXPECT_LE(e.note & 15, 11);
            EXPECT_LE(e.note >> 4, 7);
          }
          if (e.instrument) {
            EXPECT_LE(e.instrument, m.instruments);
            // Follows the instrument's pointer to the type byte that read_sample reads first; 1 is
            // a slot with sample data.
            EXPECT_EQ(m.b[u16(m.b + 96 + m.orders + 2 * (e.instrument - 1)) * 16u], 1)
                << "a note on an empty slot";
          }
          if (e.volume != 0xFF) {
            EXPECT_LE(e.volume, 64);
          }
          EXPECT_LE(e.command, 26);
        }
    }
    for (int range = 0; range < 2; range++)
      for (int o = s.timed_from[range]; o <= s.timed_to[range]; o++) {
        uint8_t p = order_at(m, o);
        // Markers and ends name no pattern to read; song 0's marker at order 27 lies inside its
        // second range.
        if (p >= 0xFE) continue;
        read_pattern(m, p, rows);
        for (int r = 0; r < 64; r++)
          for (int c = 0; c < 8; c++) {
            const Cell& e = rows.cells[r][c];
            // Commands count from A = 1, so 20 is T and 19 is S, whose high info nibble picks the
            // sub-command: 0xB2 is SB2.
            bool pace = e.command == 1 || e.command == 2 || e.command == 3 || e.command == 20 ||
                        (e.command == 19 && ((e.info >> 4) == 0xB || (e.info >> 4) == 0xE));
            EXPECT_FALSE(pace) << "order " << o << " row " << r << " channel " << c;
          }
      }
  }
}

// Strength of frequency f (cycles per sample) in the Hann-windowed signal.
double magnitude_at(const std::vector<int>& x, size_t from, size_t n, double f) {
  double re = 0, im = 0;
  for (size_t k = 0; k < n; k++) {
    // The window falls to zero at the ends, so that cutting the signal there spreads less energy
    // into neighbouring frequencies.
    double w = 0.5 - 0.5 * std::cos(6.283185307179586 * k / n);
    double a = 6.283185307179586 * f * k;
    re += w * x[from + k] * std::cos(a);
    im += w * x[from + k] * std::sin(a);
  }
  // The square of the magnitude is enough, as callers only compare results with each other.
  return re * re + im * im;
}

// The instruments that carry a pitch: their C-4 must sound at 261.63 Hz through the C2SPD.
bool melodic(const std::string& name) {
  static const char* const kMelodic[] = {"bass", "pad",   "strings", "choir",  "lead",
                                         "chip", "pluck", "bell",    "saw arp"};
  // Matches at the start of the name only: "bass 2" would count, "slap bass" would not.
  for (const char* k : kMelodic)
    if (name.rfind(k, 0) == 0) return true;
  return false;
}

TEST(Songs, InstrumentsAreTunedAndLoopWithoutASteps) {
  constexpr double kMiddleC = 261.6255653;
  for (const SongShape& s : kSongs) {
    SCOPED_TRACE(s.name);
    Module m = open_module(s.blob());
    int tuned = 0;
    for (int i = 0; i < m.instruments; i++) {
      Sample smp = read_sample(m, i);
      if (smp.type != 1) continue;
      SCOPED_TRACE(smp.name);
      EXPECT_EQ(smp.packing, 0);
      EXPECT_EQ(smp.flags & ~1, 0) << "8-bit mono only";
      EXPECT_LE(smp.volume, 64);
      EXPECT_LE(smp.c2spd, 65535u);
      bool looped = smp.flags & 1;
      EXPECT_LE(std::abs(smp.data.front()), 2) << "starts at rest";
      if (looped) {
        // At least three samples in the loop, so k - 2 below and loop_end - 2 stay inside it.
        ASSERT_LT(smp.loop_begin + 2, smp.loop_end);
        ASSERT_EQ(smp.loop_end, smp.length);
        // Predicted from the two samples before it, the loop's first sample after its last
        // is no further off than any sample inside the loop: the join has no step or kink.
        auto miss = [&](uint32_t k, uint32_t a, uint32_t b) {
          // Extends the line through b and then a: after 10 and 14 it expects 18, so a 17 misses
          // by 1.
          return std::abs(smp.data[k] - (2 * smp.data[a] - smp.data[b]));
        };
        int inner = 0;
        for (uint32_t k = smp.loop_begin + 2; k < smp.loop_end; k++)
          inner = std::max(inner, miss(k, k - 1, k - 2));
        EXPECT_LE(miss(smp.loop_begin, smp.loop_end - 1, smp.loop_end - 2), inner);
      } else {
        EXPECT_LE(std::abs(smp.data.back()), 2) << "a one-shot ends at rest";
      }
      if (!melodic(smp.name)) continue;
      double cents_off = 0;
      if (looped) {
        // The loop holds whole cycles: the strongest bin of its spectrum near the nominal
        // frequency is the root.
        const uint32_t n = smp.loop_end - smp.loop_begin;
        // The number of cycles the loop should hold. For example, 1000 samples at a C2SPD of 26163
        // give 9.9998, so bins 9 to 11 are tried and bin 10 is about 0.03 cents off.
        const double nominal_bins = kMiddleC * n / smp.c2spd;
        double best = -1;
        int best_bin = 0;
        for (int bin = static_cast<int>(nominal_bins * 0.94); bin <= nominal_bins * 1.06 + 1;
             bin++) {
          double re = 0, im = 0;
          for (uint32_t k = 0; k < n; k++) {
            double a = 6.283185307179586 * bin * k / n;
            re += smp.data[smp.loop_begin + k] * std::cos(a);
            im += smp.data[smp.loop_begin + k] * std::sin(a);
          }
          if (re * re + im * im > best) best = re * re + im * im, best_bin = bin;
        }
        cents_off = 1200 * std::log2(best_bin / nominal_bins);
      } else {
        // One-shot: the strongest frequency within a semitone, in 1-cent steps.
        const double nominal = kMiddleC / smp.c2spd;
        // The cap bounds the work of the 201 trial frequencies; shorter samples are used whole.
        const size_t n = std::min<size_t>(8192, smp.length);
        double best = -1;
        for (int cents = -100; cents <= 100; cents++) {
          double mag = magnitude_at(smp.data, 0, n, nominal * std::pow(2.0, cents / 1200.0));
          if (mag > best) best = mag, cents_off = cents;
        }
      }
      EXPECT_LE(std::fabs(cents_off), 1.0) << "C-4 is off by " << cents_off << " cents";
      tuned++;
    }
    // Without this, renamed instruments would all be skipped and the tuning check would pass
    // having tested nothing.
    EXPECT_GE(tuned, 10) << "the melodic instruments were not found by name";
  }
}

// A sample that carries an offset shifts the whole mix while it plays and clicks where its notes
// start and stop: every loop and every one-shot averages to nearly nothing (a tenth of a step).
TEST(Songs, InstrumentsCarryNoOffset) {
  for (const SongShape& s : kSongs) {
    SCOPED_TRACE(s.name);
    Module m = open_module(s.blob());
    int checked = 0;
    for (int i = 0; i < m.instruments; i++) {
      Sample smp = read_sample(m, i);
      if (smp.type != 1) continue;
      SCOPED_TRACE(smp.name);
      bool looped = smp.flags & 1;
      ASSERT_LE(smp.loop_end, smp.data.size());
      // A looped sample is judged by its loop alone, since that is the part that repeats; what
      // comes before it is not averaged.
      uint32_t from = looped ? smp.loop_begin : 0, to = looped ? smp.loop_end : smp.length;
      ASSERT_LT(from, to);
      double sum = 0;
      for (uint32_t k = from; k < to; k++) sum += smp.data[k];
      double mean = sum / (to - from);
      EXPECT_LE(std::fabs(mean), 0.1)
          << (looped ? "the loop" : "the one-shot") << " averages " << mean;
      checked++;
    }
    EXPECT_GE(checked, 20);
  }
}

TEST(EndText, LinesAreShowableAndTheTextRestarts) {
  data::Blob t = DATA_BLOB(files_endscrol_txt);
  ASSERT_EQ(t.size, 6141);
  std::string s(reinterpret_cast<const char*>(t.bytes), t.size);
  // Must come before the substr, where size() - 3 would wrap round on a shorter text.
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s.substr(s.size() - 3), "%\r\n");
  size_t start = 0, lines = 0, blank = 0;
  while (start < s.size()) {
    size_t end = s.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    // Guarantees a character before the newline, so end - 1 is a valid index and belongs to this
    // line.
    ASSERT_GT(end, start);
    EXPECT_EQ(s[end - 1], '\r') << "line " << lines;
    std::string line = s.substr(start, end - 1 - start);
    EXPECT_LE(line.size(), 99u) << line;
    // Just these two bracketed lines are accepted, and both count as blank; any other line
    // starting with a bracket fails.
    if (line == "[15" || line == "[12") {
      blank++;
    } else {
      EXPECT_NE(line[0], '[') << line;
    }
    if (line == "%") {
      EXPECT_EQ(end + 1, s.size()) << "the restart line is the last";
    }
    start = end + 1;
    lines++;
  }
  EXPECT_GT(blank, 10u);
}

}  // namespace
