// intro.cpp -- three title pages out of black, then the landscape scrolls by under four
// pages of translucent credits. Follows the position marks of the music.
#include <cstring>

#include "data/blobs.h"
#include "fx/fx.h"
#include "fx/kit.h"
#include "host/display.h"
#include "host/host.h"
#include "music/music.h"
#include "parts/intro/intro_internal.h"
#include "parts/parts.h"

namespace parts::intro {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kTitleHoldFrames = 300;
constexpr int kLandscapeFadeSteps = 128, kTextFadeSteps = 64;
constexpr int kTextBytesFirst = 20480;  // display rows 64..319 hold the title text
constexpr int kTextBytesEnd = 102400;
constexpr int kStampBytesEnd = 105600;  // scroll buffer bytes that may hold credits
constexpr int kScrollFrames = 9;        // frames per scroll pixel
constexpr int kStampLead = 16, kLastStamp = 308;
constexpr int kStampTop = 100;  // buffer row of text row 0

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

IntroState state;
uint16_t (*mark_query)() = music::position_mark;

// ---------------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------------

// The landscape picture (640 x 200).
static const uint8_t* landscape() { return DATA_BLOB(intro_landscape_bin).bytes; }

// Title, plain and tinted palettes, and the fade deltas between them.
void build_palettes(const uint8_t* p) {
  IntroState& s = state;
  std::memset(s.black_palette, 0, 768);
  for (int k = 0; k < 4; k++)
    for (int j = 0; j < 64; j++)
      for (int c = 0; c < 3; c++) {
        int i = (64 * k + j) * 3 + c;
        int pj = p[j * 3 + c], tk = p[k * 3 + c];
        s.title_palette[i] = static_cast<uint8_t>(k == 0 ? 0 : tk);
        s.plain_palette[i] = static_cast<uint8_t>(pj);
        s.tinted_palette[i] = static_cast<uint8_t>(k == 0 ? pj : ((63 - tk) * pj + 63 * tk) >> 6);
      }
  for (int i = 0; i < 768; i++) {
    s.landscape_in_delta[i] = static_cast<int16_t>((s.plain_palette[i] - s.black_palette[i]) * 2);
    s.text_in_delta[i] = static_cast<int16_t>((s.tinted_palette[i] - s.plain_palette[i]) * 4);
    s.text_out_delta[i] = static_cast<int16_t>((s.plain_palette[i] - s.tinted_palette[i]) * 4);
  }
}

// 64 frames of palette blend from one palette towards another; stops at once on quit.
static void crossfade(const uint8_t* from, const uint8_t* to) {
  host::DisplayState& d = host::display;
  for (int k = 0; k < 64 && !host::quit_flag; k++) {
    for (int i = 0; i < 768; i++)
      state.crossfade_palette[i] = crossfade_component(k, from[i], to[i]);
    d.frame_counter++;
    d.upload_source = state.crossfade_palette;
    fx::set_palette_block(state.crossfade_palette, 0, 256);
    d.upload_pending = 0;
    fx::fade_step();
    host::wait_frame();
    host::present_frame();
  }
}

// Presents, free-running, until the position mark reaches n. false: quit was seen.
static bool wait_for_mark(uint16_t n) {
  return fx::present_freely_until([n] { return mark_query() >= n; });
}

// Clears the text levels (bits 6-7) of a byte range.
static void clear_levels(uint8_t* bytes, int first, int end) {
  for (int i = first; i < end; i++) bytes[i] &= 0x3F;
}

// One frame of a wait: the palette tick, a scroll step without the list every 9 frames.
static void scroll_wait_frame() {
  host::DisplayState& d = host::display;
  d.frame_counter++;
  fx::palette_tick();
  if (d.frame_counter >= kScrollFrames) {
    d.frame_counter -= kScrollFrames;
    scroll_step(state.scroll_pos, false, landscape());
  }
  host::wait_frame();
  host::present_frame();
}

// Frames until the frame counter reaches 9 (quit is not looked at), then one scroll step.
static void advance_scroll(bool with_list) {
  host::DisplayState& d = host::display;
  while (d.frame_counter < kScrollFrames) {
    d.frame_counter++;
    fx::palette_tick();
    host::wait_frame();
    host::present_frame();
  }
  d.frame_counter -= kScrollFrames;
  scroll_step(state.scroll_pos, with_list, landscape());
}

// Puts the credits page into the scroll buffer at column a, builds its list, and runs frames
// until the window has passed a.
static void stamp_text_page(int32_t a) {
  IntroState& s = state;
  build_xor_list();
  for (int row = 1; row <= 183; row++)
    for (int x = 0; x < 320; x++)
      s.scroll_buffer[(kStampTop + row) * kBufferStride + a + x] ^=
          s.text_buffer[row * kBufferStride + x];
  while (!host::quit_flag && s.scroll_pos <= a) scroll_wait_frame();
}

// Draws the next credits page, waits for its position mark, and stamps it.
static void begin_page() {
  IntroState& s = state;
  host::DisplayState& d = host::display;
  d.upload_source = s.plain_palette;
  d.upload_pending = 1;
  std::memset(s.text_buffer, 0, sizeof s.text_buffer);
  const Page& page = kCreditPages[s.page_index < 5 ? s.page_index : 5];
  for (int i = 0; i < page.count; i++)
    draw_text(s.text_buffer, kBufferStride, page.lines[i].y, page.lines[i].text, false);
  s.page_index++;
  clear_levels(s.scroll_buffer, kTextBytesFirst, kStampBytesEnd);
  while (!host::quit_flag && !page_wait_over(s.scroll_pos, mark_query, s.page_index))
    scroll_wait_frame();
  int32_t b = s.scroll_pos;
  if (b < kLastStamp) stamp_text_page(b + kStampLead);
}

// Set-up: display, landscape, font, palettes, glyph table, an empty XOR list.
void set_up() {
  host::DisplayState& d = host::display;
  std::memset(&state, 0, sizeof state);
  state.xor_list[0] = kXorEnd;  // no page yet: a scroll step with the list moves nothing
  std::memset(d.display_memory, 0, sizeof d.display_memory);
  fx::set_palette_block(state.black_palette, 0, 256);
  fill_landscape(landscape());
  copy_window(0);
  load_font(DATA_BLOB(intro_font_bin).bytes);
  build_palettes(DATA_BLOB(intro_palette_bin).bytes);
  build_glyph_table();
}

// The three title pages. false: quit was seen.
static bool title_pages() {
  host::DisplayState& d = host::display;
  for (const Page& page : kTitlePages) {
    if (!wait_for_mark(static_cast<uint16_t>(page.mark))) return false;
    for (int i = 0; i < page.count; i++)
      draw_text(d.display_memory, 320, page.lines[i].y, page.lines[i].text, true);
    crossfade(state.black_palette, state.title_palette);
    fx::present_frames(kTitleHoldFrames);
    crossfade(state.title_palette, state.black_palette);
    clear_levels(d.display_memory, kTextBytesFirst, kTextBytesEnd);
  }
  return wait_for_mark(4);
}

// The landscape fades in from black over 128 ticks while it starts to scroll.
static void landscape_fade_in() {
  host::DisplayState& d = host::display;
  std::memset(d.fade_palette, 0, sizeof d.fade_palette);
  std::memset(d.fade_accum, 0, sizeof d.fade_accum);
  d.fade_steps = kLandscapeFadeSteps;
  d.fade_delta = state.landscape_in_delta;
  state.scroll_pos = 1;
  d.frame_counter = 0;
  while (d.fade_steps != 0 && !host::quit_flag) {
    d.frame_counter++;
    fx::palette_tick();
    advance_scroll(false);
    host::wait_frame();
    host::present_frame();
  }
}

// Credits pages fade in and out over the moving landscape until it has scrolled 320 pixels.
static void credits() {
  IntroState& s = state;
  host::DisplayState& d = host::display;
  s.page_timer = 60;
  while (s.scroll_pos < kScrollEnd && !host::quit_flag) {
    if (s.page_timer == 0) {
      d.fade_delta = s.text_in_delta;
      d.fade_steps = kTextFadeSteps;
      s.page_timer = 20;
    } else if (s.page_timer == 50) {
      d.fade_delta = s.text_out_delta;
      d.fade_steps = kTextFadeSteps;
      s.page_timer = 51;
    } else if (s.page_timer < 50 || d.fade_steps != 0) {
      s.page_timer++;
    } else {
      begin_page();
      s.page_timer = 0;
    }
    d.frame_counter++;
    fx::palette_tick();
    advance_scroll(true);
    host::wait_frame();
    host::present_frame();
  }
}

// Closing: the last step, the text fades out if it was up, the text levels are cleared.
static void finish() {
  advance_scroll(true);
  host::present_frame();
  if (state.page_timer > 7) crossfade(state.tinted_palette, state.plain_palette);
  clear_levels(host::display.display_memory, kTextBytesFirst, kTextBytesEnd);
}

}  // namespace parts::intro

namespace parts {

// The part: set-up, title pages, landscape fade-in, credits, closing.
void intro_part() {
  using namespace intro;
  set_up();
  if (!title_pages()) return;
  landscape_fade_in();
  credits();
  finish();
}

}  // namespace parts
