// pages.cpp -- the Hidden Part's two text pages: a small proportional pixel font drawn here
// glyph by glyph (capitals 7 rows tall, descenders 2 more), set in centred lines. The page
// rows fall on every other row of the screen, between the stars, so the letters are set in
// the brightest colour the window has, with strokes two pixels wide, to read clearly there.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/forge/greetings.h"
#include "tools/forge/hidden/hidden.h"

namespace forge::hidden {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int kWidth = 320, kRowBytes = 40, kPageRowBytes = 80, kRows = 200;
constexpr int kGlyphRows = 9;     // 0..6 capitals and x-height, 7..8 descenders
constexpr int kLinePitch = 10;    // glyph rows and the shadow row
constexpr int kHeadingScale = 2;  // the first line of a page: every pixel 2 x 2
constexpr int kHeadingPitch = 17;
constexpr int kSpaceAdvance = 3;
constexpr int kBold = 1;    // extra columns every stroke of the text lines is widened by
constexpr int kMargin = 4;  // pixels kept free at either side

// Colours a page pixel can take: plane 0 alone, planes 1 and 2, all three.
enum Ink : uint8_t { kNone = 0, kDim = 1, kDeep = 6, kBright = 7 };

// ---------------------------------------------------------------------------------------------
// The font: each glyph its rows, '#' ink; rows may be shorter than the glyph (the rest empty)
// ---------------------------------------------------------------------------------------------

struct Glyph {
  char ch;
  const char* rows[kGlyphRows];
};

// clang-format off
const Glyph kFont[] = {
  {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
  {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
  {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
  {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
  {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
  {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
  {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
  {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
  {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
  {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
  {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
  {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
  {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
  {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
  {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
  {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
  {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'V', {"#...#", "#...#", "#...#", ".#.#.", ".#.#.", ".#.#.", "..#.."}},
  {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
  {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
  {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
  {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
  {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
  {'c', {"....", "....", ".###", "#...", "#...", "#...", ".###"}},
  {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
  {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
  {'f', {"..##", ".#..", "####", ".#..", ".#..", ".#..", ".#.."}},
  {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
  {'h', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"}},
  {'i', {"#", ".", "#", "#", "#", "#", "#"}},
  {'j', {"..#", "...", "..#", "..#", "..#", "..#", "..#", "..#", "##."}},
  {'k', {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}},
  {'l', {"#.", "#.", "#.", "#.", "#.", "#.", ".#"}},
  {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
  {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"}},
  {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
  {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
  {'q', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},
  {'r', {"....", "....", "#.##", "##..", "#...", "#...", "#..."}},
  {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####."}},
  {'t', {".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"}},
  {'u', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####"}},
  {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
  {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
  {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
  {'y', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
  {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
  {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
  {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
  {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
  {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
  {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
  {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
  {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
  {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
  {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
  {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
  {'.', {".", ".", ".", ".", ".", ".", "#"}},
  {',', {"..", "..", "..", "..", "..", ".#", ".#", "#."}},
  {'!', {"#", "#", "#", "#", "#", ".", "#"}},
  {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
  {'\'', {"#", "#"}},
  {'"', {"#.#", "#.#"}},
  {'-', {"....", "....", "....", "####"}},
  {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#.."}},
  {':', {".", ".", "#", ".", ".", ".", "#"}},
  {';', {"..", "..", ".#", "..", "..", "..", ".#", ".#", "#."}},
  {'(', {"..#", ".#.", "#..", "#..", "#..", ".#.", "..#"}},
  {')', {"#..", ".#.", "..#", "..#", "..#", ".#.", "#.."}},
  {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
  {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
};
// clang-format on

// The pages: a heading at twice the size, then the lines; every line centred. The secret
// hellos go to groups of the shared list.
static std::vector<std::string> page_lines(int page) {
  using greetings::group;
  if (page == 0)
    return {
        "THE HIDDEN PART",
        "So you found the door we left open.",
        "Zentrovia++ by Brannoch, first shown at",
        "Varnhall 93. Out here nothing keeps time",
        "with the music: only the stars, drifting",
        "towards you, and a few quiet lines.",
        "Stay as long as you like.",
    };
  return {
      "FROM THE CREW OF BRANNOCH",
      "Vennik, Dorsk, Moravelt, Drevik, Oxl, Bemm,",
      "Kestrove, Ulvane and Thrae thank you for",
      "looking behind the curtain. Secret hellos",
      "to " + group(greetings::kVorkelund) + ", " + group(greetings::kOmblivax) + ", " +
          group(greetings::kKryndelphi) + ",",
      group(greetings::kQuennetrax) + " and " + group(greetings::kZubrovant) + ". Escape is the",
      "way out, whenever you are ready.",
      "- Brannoch, Varnhall 93 -",
  };
}

// ---------------------------------------------------------------------------------------------
// Setting the text
// ---------------------------------------------------------------------------------------------

static const Glyph* find_glyph(char ch) {
  for (const Glyph& g : kFont)
    if (g.ch == ch) return &g;
  return nullptr;
}

static int glyph_width(const Glyph& g) {
  int w = 0;
  for (const char* r : g.rows)
    if (r) w = std::max(w, static_cast<int>(std::strlen(r)));
  return w;
}

// Widening of a line's strokes: the text lines are emboldened, the heading's doubled pixels
// are wide enough.
static int bold_of(int scale) { return scale == 1 ? kBold : 0; }

static int line_width(const char* line, int scale) {
  int w = 0, bold = bold_of(scale);
  for (const char* p = line; *p; p++) {
    if (*p == ' ') {
      w += kSpaceAdvance * scale;
      continue;
    }
    const Glyph* g = find_glyph(*p);
    if (!g) fail((std::string("hidden pages: no glyph for '") + *p + "'").c_str());
    w += (glyph_width(*g) + 1) * scale + bold;
  }
  return w > 0 ? w - scale : 0;
}

// Inks a centred line with its top at page row top (a 320 x 200 picture of Ink values), every
// font pixel scale x scale.
static void set_line(uint8_t* ink, const char* line, int top, int scale) {
  int w = line_width(line, scale), bold = bold_of(scale);
  if (w > kWidth - 2 * kMargin) fail((std::string("hidden pages: line too wide: ") + line).c_str());
  int x = (kWidth - w) / 2;
  for (const char* p = line; *p; p++) {
    if (*p == ' ') {
      x += kSpaceAdvance * scale;
      continue;
    }
    const Glyph& g = *find_glyph(*p);
    int gw = glyph_width(g);
    for (int r = 0; r < kGlyphRows; r++) {
      const char* row = g.rows[r];
      if (!row) continue;
      for (int c = 0; row[c]; c++) {
        if (row[c] != '#') continue;
        // A stroke is widened to the right unless that would close a one-pixel gap (the
        // counters of m and w).
        bool gap = row[c + 1] == '.' && row[c + 2] == '#';
        for (int sy = 0; sy < scale; sy++)
          for (int sx = 0; sx < scale + (gap ? 0 : bold); sx++)
            ink[(top + r * scale + sy) * kWidth + x + c * scale + sx] = kBright;
      }
    }
    x += (gw + 1) * scale + bold;
  }
}

Bytes paint_hidden_text_pages() {
  std::vector<uint8_t> ink(static_cast<size_t>(kWidth * kRows), kNone);
  for (int page = 0; page < 2; page++) {
    int top = 1 + 100 * page + 3;  // page rows 1..95, three rows of air above
    bool heading = true;
    for (const std::string& line : page_lines(page)) {
      int scale = heading ? kHeadingScale : 1;
      if (!line.empty()) set_line(ink.data(), line.c_str(), top, scale);
      top += heading ? kHeadingPitch : kLinePitch;
      heading = false;
    }
    if (top > 1 + 100 * page + 95) fail("hidden pages: page too long");
  }
  Bytes out(static_cast<size_t>(kRows * kPageRowBytes), 0);
  for (int y = 0; y < kRows; y++)
    for (int x = 0; x < kWidth; x++) {
      uint8_t v = ink[static_cast<size_t>(y * kWidth + x)];
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (v & 1) out[static_cast<size_t>(y * kPageRowBytes + x / 8)] |= bit;
      if (v & 6) out[static_cast<size_t>(y * kPageRowBytes + kRowBytes + x / 8)] |= bit;
    }
  return out;
}

}  // namespace forge::hidden
