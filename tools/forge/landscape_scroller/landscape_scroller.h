// landscape_scroller.h -- the forge's painters for the landscape scroller (row 8): the mountain
// picture and its ramp palette, the text band, and the plot tables that drape the band over
// the hills in perspective.
#pragma once
#include "tools/forge/forge.h"

namespace forge::landscape_scroller {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kBandRows = 31, kTextColumns = 640, kCellsPerRow = 237;
constexpr int kFirstPlotRow = 26;

// The 320 x 200 picture (indices 1..120) and the 768-byte palette.
void paint_landscape(Bytes* picture, Bytes* palette);
// The band of text, 31 x 640, values 0..7.
Bytes render_text();
// The three plot tables back to back.
Bytes build_plot_tables();

}  // namespace forge::landscape_scroller
