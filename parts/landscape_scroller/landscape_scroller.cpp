// landscape_scroller.cpp -- a mountain landscape fades in, then a 31-pixel band of text
// scrolls over it from right to left, scattered across the hills through three plot tables
// (one a frame, so every pixel of the band is renewed each third frame), brightening and
// tinting what it covers. At row 53 before the next section marker everything fades to black.
#include <cstring>

#include "data/blobs.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/landscape_scroller/landscape_scroller_internal.h"
#include "parts/parts.h"

namespace parts::landscape_scroller {

// ---------------------------------------------------------------------------------------------
// Constants and globals
// ---------------------------------------------------------------------------------------------

constexpr int kLandscapeFadeFrames = 64;
constexpr int kTextFadeFrames = 126;
constexpr int kTextFadeEntries = 177;  // entries 0..176 come up during the first scroll frames
constexpr int kPrefillCell = 104, kPrefillColumns = 133;
constexpr int kFadeOutSteps = 64;
constexpr int kFrameLimit = 2800;

LandscapeScrollerState state;

// ---------------------------------------------------------------------------------------------
// The band
// ---------------------------------------------------------------------------------------------

const uint16_t* plot_table_end(const uint16_t* table) {
  for (int i = 0; i < kCells; i++) table += 1 + table[0];
  return table;
}

void start_band() {
  LandscapeScrollerState& s = state;
  const uint8_t* text = DATA_BLOB(landscape_scroller_vuori_text_bin).bytes;
  for (int i = 0; i < kBandRows * kTextColumns; i++)
    s.vuori_cells[i] = static_cast<uint8_t>(text[i] ? text[i] + kTextCellBase : 0);
  s.plot_tables[0] =
      reinterpret_cast<const uint16_t*>(DATA_BLOB(landscape_scroller_vuori_plot_tables_bin).bytes);
  for (int p = 1; p < kPlotTables; p++) s.plot_tables[p] = plot_table_end(s.plot_tables[p - 1]);
  std::memset(s.vuori_buffer, 0, sizeof s.vuori_buffer);
  for (int r = 0; r < kBandRows; r++)
    std::memcpy(s.vuori_buffer + r * kCellsPerRow + kPrefillCell, s.vuori_cells + r * kTextColumns,
                kPrefillColumns);
  s.source_column = kPrefillColumns;
  s.phase = 0;
}

void plot_frame(int p) {
  LandscapeScrollerState& s = state;
  uint8_t* mem = host::display.display_memory;
  const uint8_t* picture = DATA_BLOB(landscape_scroller_vuori_picture_bin).bytes;
  const uint16_t* t = s.plot_tables[p];
  for (int i = 0; i < kCells; i++) {
    int n = *t++;
    uint8_t cell = s.vuori_buffer[i];
    for (int k = 0; k < n; k++, t++) mem[*t] = static_cast<uint8_t>(picture[*t] + cell);
  }
  if (p != 2) return;
  // Every row's first cell moves into the previous row's last; the new column enters at the end.
  std::memmove(s.vuori_buffer, s.vuori_buffer + 1, kCells - 1);
  for (int r = 0; r < kBandRows; r++)
    s.vuori_buffer[r * kCellsPerRow + kCellsPerRow - 1] =
        s.vuori_cells[r * kTextColumns + s.source_column];
  if (s.source_column != kTextColumns - 1) s.source_column++;
}

// ---------------------------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------------------------

// Entries first..first+count-1 of the current palette straight into the palette.
static void show_entries(int first, int count) {
  const uint8_t* c = state.current_palette;
  for (int k = first; k < first + count; k++)
    host::display.palette[k] =
        static_cast<uint32_t>((c[3 * k] * 65536 + c[3 * k + 1] * 256 + c[3 * k + 2]) * 4);
}

// Every component of entries 0..count-1 one step towards its target.
static void step_entries(int count) {
  LandscapeScrollerState& s = state;
  fx::step_towards(s.current_palette, s.target_palette, 3 * count, 1);
}

// The landscape palette with the sky entries 0..31 and 128..159 black.
static void copy_without_sky(uint8_t* out) {
  std::memcpy(out, DATA_BLOB(landscape_scroller_vuori_palette_bin).bytes, 768);
  std::memset(out, 0, 32 * 3);
  std::memset(out + 128 * 3, 0, 32 * 3);
}

}  // namespace parts::landscape_scroller

namespace parts {

// The part: landscape fade-in, the wait for the music, the band with the sky and text coming up,
// then the scroll until the fade-out cue (or the frame limit).
void landscape_scroller_part() {
  using namespace landscape_scroller;
  LandscapeScrollerState& s = state;
  host::DisplayState& d = host::display;

  // Set-up: the picture, a black palette, the landscape without its sky as the first target.
  start_band();
  std::memcpy(d.display_memory, DATA_BLOB(landscape_scroller_vuori_picture_bin).bytes,
              kScreenBytes);
  for (uint32_t& entry : d.palette) entry = 0;
  copy_without_sky(s.target_palette);
  std::memset(s.current_palette, 0, sizeof s.current_palette);

  for (int f = 0; f < kLandscapeFadeFrames; f++) {
    host::wait_frame();
    show_entries(0, 256);
    step_entries(256);
    host::present_frame();
  }
  std::memcpy(s.target_palette, DATA_BLOB(landscape_scroller_vuori_palette_bin).bytes, 768);
  copy_without_sky(s.current_palette);
  show_entries(0, 256);

  // The text waits for the second half of the section's first pattern.
  fx::present_freely_until([] { return text_cue(music::music_sync_value()); });

  for (int f = 0; f < kTextFadeFrames; f++) {
    host::wait_frame();
    if (f & 1) {
      show_entries(0, kTextFadeEntries);
      step_entries(kTextFadeEntries);
    }
    plot_frame(s.phase);
    s.phase = (s.phase + 1) % 3;
    host::present_frame();
  }

  std::memset(s.target_palette, 0, sizeof s.target_palette);
  int fade_counter = 0, frame_count = 0;
  bool fading = false, done = false;
  for (;;) {
    host::wait_frame();
    if (fade_cue(music::music_sync_value())) fading = true;
    if (fading) {
      if (fade_counter == kFadeOutSteps)
        done = true;
      else
        fade_counter++;
      show_entries(0, 256);
      step_entries(256);
    }
    plot_frame(s.phase);
    frame_count++;
    host::present_frame();
    if (host::quit_flag || frame_count >= kFrameLimit) return;
    s.phase = (s.phase + 1) % 3;
    if (done) return;
  }
}

}  // namespace parts
