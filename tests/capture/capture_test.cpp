// capture_test.cpp -- the capture tool's pieces that need no process around them: the walk over
// the parts table that decides which stop rows a run can show, the first frames of a run from
// row 0 that give the progress line its total (checked against a run of the demo), the WAV
// header, plain and RF64, and the timeline's hashes against their plain definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/display.h"
#include "host/host.h"
#include "host/sequencer.h"
#include "parts/parts.h"
#include "platform/headless/headless.h"
#include "tests/world.h"
#include "tools/capture/capture_io.h"
#include "tools/capture/capture_progress.h"
#include "tools/capture/capture_rows.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The rows a run shows
// ---------------------------------------------------------------------------------------------

// The row of the parts table called name (the first of that name).
int row(const char* name) { return host::row_named(parts::parts_table, name); }

// The rows first .. last of the table, by their names.
std::vector<int> rows_from(const char* first, const char* last) {
  std::vector<int> rows;
  for (int r = row(first); r <= row(last); r++) rows.push_back(r);
  return rows;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct RowsCase {
  const char* what;
  const char* start;
  bool loop;
  std::vector<int> rows;
};

TEST(CaptureRows, EachStartShowsTheRowsTheSequencerWalks) {
  const RowsCase cases[] = {
      {"a normal start runs into the end scroller", "intro", false,
       rows_from("intro", "end_scroller")},
      {"a loop goes back to the intro after the credits, never to the end scroller", "dot_tunnel",
       true, rows_from("dot_tunnel", "credit_screens") + rows_from("intro", "polyhedra")},
      {"the end scroller alone", "end_scroller", false, {row("end_scroller")}},
      {"the end scroller looped", "end_scroller", true, {row("end_scroller")}},
      {"an end marker shows nothing", "end", false, {}},
      {"an end marker looped shows nothing", "end", true, {}},
      {"the hidden part alone", "hidden", false, {row("hidden")}},
      {"the hidden part looped", "hidden", true, {row("hidden")}},
  };
  for (const RowsCase& c : cases) {
    int rows[capture::kMaxRows];
    int n = capture::rows_shown(row(c.start), c.loop, rows, capture::kMaxRows);
    EXPECT_EQ(std::vector<int>(rows, rows + n), c.rows) << c.what;
  }
  EXPECT_FALSE(capture::row_shown(0, false, row("end"))) << "an end marker";
  EXPECT_FALSE(capture::row_shown(0, false, row("hidden"))) << "the hidden part from row 0";
  EXPECT_FALSE(capture::row_shown(0, true, row("end_scroller"))) << "the end scroller with --loop";
  EXPECT_TRUE(capture::row_shown(row("landscape_scroller"), true, row("logo")))
      << "a row before the start, looped";
  EXPECT_FALSE(capture::row_shown(row("landscape_scroller"), false, row("logo")))
      << "a row before the start";
  EXPECT_EQ(capture::kEndScrollerRow, row("end_scroller"));
  EXPECT_EQ(capture::kHiddenRow, row("hidden"));
}

// ---------------------------------------------------------------------------------------------
// The first frames of a run from row 0
// ---------------------------------------------------------------------------------------------

// As the capture tool sees it: the row of the last picture presented (row 0 before the first),
// at each frame.
struct Watch {
  int shown_row = 0;
  int64_t first[capture::kMaxRows];
};
Watch watch;

void on_present() { watch.shown_row = host::current_row; }

void on_frame(uint64_t k) {
  int row = watch.shown_row;
  if (row >= 0 && row <= capture::kEndScrollerRow && watch.first[row] < 0)
    watch.first[row] = static_cast<int64_t>(k);
  if (row == capture::kEndScrollerRow) host::quit_flag = true;
}

TEST(CaptureRows, TheFirstFramesOfARunFromRowZeroAreTheProgressLinesOwn) {
  test::World world;
  watch = {};
  for (int64_t& f : watch.first) f = -1;
  host::set_present_hook(on_present);
  platform::headless::set_frame_hook(on_frame);
  EXPECT_EQ(host::run_program({.window = true}, parts::parts_table), 0);
  for (int row = 0; row <= capture::kEndScrollerRow; row++)
    EXPECT_EQ(capture::first_frame_of_row(0, row), watch.first[row]) << "row " << row;
  EXPECT_EQ(capture::first_frame_of_row(row("logo"), row("dot_tunnel")), -1)
      << "only a run from row 0 has its frames";
  EXPECT_EQ(capture::first_frame_of_row(0, row("hidden")), -1) << "a row a normal run never shows";
}

// The progress line's spans, up to the longest run --frames takes (4294967295 frames).
TEST(CaptureProgress, SpansReadAsMinutesHoursAndDays) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {-3, "0:00.0"},          {0.04, "0:00.0"},         {59.96, "1:00.0"},
      {3599.9, "59:59.9"},     {3599.96, "1:00:00.0"},   {36000 + 61.25, "10:01:01.3"},
      {86399.9, "23:59:59.9"}, {86400, "1d 00:00:00.0"}, {4294967295.0 / 70, "710d 03:31:15.6"},
  };
  for (const Case& c : cases) {
    char text[32];
    capture::duration_text(text, sizeof text, c.seconds);
    EXPECT_STREQ(text, c.text) << c.seconds << " s";
  }
}

// ---------------------------------------------------------------------------------------------
// The WAV header
// ---------------------------------------------------------------------------------------------

uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) { return get32(p) | static_cast<uint64_t>(get32(p + 4)) << 32; }

struct HeaderCase {
  const char* what;
  uint64_t frames;
  bool rf64;
};

TEST(CaptureWav, TheHeaderSaysTheTrueSizesPlainOrRf64) {
  constexpr uint64_t kLastPlain = (0xFFFFFFFFull - (capture::kWavHeaderBytes - 8)) / 4;
  const HeaderCase cases[] = {
      {"empty", 0, false},
      {"a minute", 60 * 44100, false},
      {"the most a RIFF size field holds", kLastPlain, false},
      {"one frame more", kLastPlain + 1, true},
      {"6.8 hours (1,710,000 frames at 70 Hz)", 1710000ull * 630, true},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t h[capture::kWavHeaderBytes];
    capture::wav_header(h, c.frames);
    uint64_t data = c.frames * 4;
    EXPECT_EQ(std::memcmp(h + 8, "WAVE", 4), 0);
    EXPECT_EQ(std::memcmp(h + 48, "fmt ", 4), 0);
    EXPECT_EQ(get32(h + 60), 44100u);
    EXPECT_EQ(std::memcmp(h + 72, "data", 4), 0);
    if (!c.rf64) {
      EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
      EXPECT_EQ(std::memcmp(h + 12, "JUNK", 4), 0) << "the room for ds64";
      EXPECT_EQ(get32(h + 4), capture::kWavHeaderBytes - 8 + data);
      EXPECT_EQ(get32(h + 76), data);
    } else {
      EXPECT_EQ(std::memcmp(h, "RF64", 4), 0);
      EXPECT_EQ(std::memcmp(h + 12, "ds64", 4), 0);
      EXPECT_EQ(get32(h + 16), 28u);
      EXPECT_EQ(get32(h + 4), 0xFFFFFFFFu);
      EXPECT_EQ(get32(h + 76), 0xFFFFFFFFu);
      EXPECT_EQ(get64(h + 20), capture::kWavHeaderBytes - 8 + data) << "RIFF size";
      EXPECT_EQ(get64(h + 28), data) << "data size";
      EXPECT_EQ(get64(h + 36), c.frames) << "sample count";
      EXPECT_EQ(get32(h + 44), 0u) << "table length";
    }
  }
}

// The writer, with a size past 4 GiB put in before the header is written: the file on disk
// gets the RF64 header, its frames after it.
TEST(CaptureWav, AWriterPastFourGibibytesWritesRf64) {
  std::string path = ::testing::TempDir() + "capture_rf64.wav";
  capture::WavWriter w;
  ASSERT_TRUE(capture::wav_open(&w, path.c_str()));
  const int16_t frames[4] = {1, -1, 2, -2};
  ASSERT_TRUE(capture::wav_write(&w, frames, 2));
  w.frames = (5ull << 30) / 4;  // as if 5 GiB had been written
  ASSERT_TRUE(capture::wav_commit(&w));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  uint8_t bytes[capture::kWavHeaderBytes + 8];
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), sizeof bytes);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(std::memcmp(bytes, "RF64", 4), 0);
  EXPECT_EQ(get64(bytes + 28), 5ull << 30);
  EXPECT_EQ(std::memcmp(bytes + capture::kWavHeaderBytes, frames, 8), 0);
}

// ---------------------------------------------------------------------------------------------
// The timeline's hashes: FNV-1a, byte by byte, of the whole 640 x 400 colour image and of the
// index pixels, however they are worked out
// ---------------------------------------------------------------------------------------------

struct Picture {
  std::vector<uint8_t> index;
  std::vector<uint32_t> palette;
  int width, height;
};

// Index pixels with black stretches (runs of 0 of all lengths, on and off the 8-pixel grid) and
// a palette of entries made by the port (fourth byte 0) with entry 0 black, or else as given.
Picture make_picture(int width, int height, int seed, uint32_t entry0 = 0, uint32_t high = 0) {
  Picture p{std::vector<uint8_t>(static_cast<size_t>(width) * height), std::vector<uint32_t>(256),
            width, height};
  uint32_t r = 12345u + static_cast<uint32_t>(seed);
  for (size_t i = 0; i < p.index.size(); i++) {
    r = r * 1103515245u + 12345u;
    size_t x = i % static_cast<size_t>(width);
    bool black = (x + static_cast<size_t>(seed) * 7) % 97 < 40 || (r >> 16) % 5 == 0;
    p.index[i] = black ? 0 : static_cast<uint8_t>(r >> 24);
  }
  for (int i = 0; i < 256; i++)
    p.palette[i] = (static_cast<uint32_t>(i * 4 + seed) & 0xfc) << 16 | (i * 8 & 0xfc) << 8 |
                   (i * 12 & 0xfc) | high;
  p.palette[0] = entry0;
  return p;
}

Picture black_picture(int width, int height) {
  Picture p = make_picture(width, height, 0);
  std::fill(p.index.begin(), p.index.end(), 0);
  return p;
}

// The colour image the picture stands for, and its hashes by the definition.
capture::PictureHashes defined_hashes(const Picture& p, std::vector<uint32_t>* image) {
  image->assign(640 * 400, 0);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++)
      (*image)[y * 640 + x] = p.palette[p.index[static_cast<size_t>(y) * p.width + x]];
  return {capture::fnv1a(image->data(), image->size() * 4),
          capture::fnv1a(p.index.data(), p.index.size())};
}

struct HashCase {
  const char* what;
  std::vector<Picture> pictures;  // hashed together
};

// Each case is hashed with and without the eight-at-a-time loop (where the CPU has one).
TEST(CaptureHashes, PicturesFromIndexPixelsHashAsTheirColourImages) {
  const HashCase cases[] = {
      {"one picture of each mode",
       {make_picture(320, 200, 1), make_picture(320, 400, 2), make_picture(640, 350, 3)}},
      {"three of one size side by side",
       {make_picture(320, 200, 4), make_picture(320, 200, 5), make_picture(320, 200, 6)}},
      {"two of one size, then three of another, then one",
       {make_picture(320, 400, 7), make_picture(320, 400, 8), make_picture(640, 350, 9),
        make_picture(640, 350, 10), make_picture(640, 350, 11), make_picture(320, 200, 12)}},
      {"an entry 0 that is not black among black ones",
       {make_picture(320, 200, 13), make_picture(320, 200, 14, 0x00102030),
        make_picture(320, 200, 15)}},
      {"the same index pixels through two palettes",
       {make_picture(320, 200, 16), make_picture(320, 200, 16, 0x00fcfcfc)}},
      {"entries with a fourth byte",
       {make_picture(320, 200, 17, 0, 0x01000000), make_picture(320, 200, 18),
        make_picture(320, 200, 19)}},
      {"a width off the 8-pixel grid, and nothing at all",
       {make_picture(13, 5, 20), make_picture(0, 0, 21), make_picture(0, 7, 22)}},
      {"eight of one size, then nine of another",
       {make_picture(320, 200, 24), make_picture(320, 200, 25),
        make_picture(320, 200, 26, 0x00102030), make_picture(320, 200, 27),
        make_picture(320, 200, 28), make_picture(320, 200, 29), make_picture(320, 200, 30),
        make_picture(320, 200, 31), make_picture(640, 350, 32), make_picture(640, 350, 33),
        make_picture(640, 350, 34), make_picture(640, 350, 35), make_picture(640, 350, 36),
        make_picture(640, 350, 37), make_picture(640, 350, 38), make_picture(640, 350, 39),
        make_picture(640, 350, 40)}},
      {"eight black ones among which one has a fourth byte",
       {black_picture(320, 400), black_picture(320, 400), black_picture(320, 400),
        black_picture(320, 400), black_picture(320, 400), black_picture(320, 400),
        black_picture(320, 400), make_picture(320, 400, 41, 0, 0x01000000)}},
      {"whole black pictures",
       {black_picture(640, 350), black_picture(320, 200), black_picture(320, 200),
        black_picture(320, 200)}},
  };
  std::vector<uint32_t> image;
  for (const HashCase& c : cases) {
    std::vector<capture::IndexedPicture> in;
    for (const Picture& p : c.pictures)
      in.push_back({p.index.data(), p.palette.data(), p.width, p.height});
    const bool avx512 = capture::hash_with_avx512;
    std::vector<capture::PictureHashes> got(in.size()), plain(in.size());
    capture::hash_indexed(in.data(), static_cast<int>(in.size()), got.data());
    capture::hash_with_avx512 = false;
    capture::hash_indexed(in.data(), static_cast<int>(in.size()), plain.data());
    capture::hash_with_avx512 = avx512;
    for (size_t i = 0; i < in.size(); i++) {
      capture::PictureHashes want = defined_hashes(c.pictures[i], &image);
      EXPECT_EQ(got[i].image, want.image) << c.what << ", picture " << i;
      EXPECT_EQ(got[i].pixels, want.pixels) << c.what << ", picture " << i;
      EXPECT_EQ(plain[i].image, want.image) << c.what << ", picture " << i << ", one by one";
      EXPECT_EQ(plain[i].pixels, want.pixels) << c.what << ", picture " << i << ", one by one";
      EXPECT_EQ(capture::image_hash(image.data(), c.pictures[i].width, c.pictures[i].height),
                want.image)
          << c.what << ", picture " << i << ", from its colour image";
    }
  }
}

}  // namespace
