// translucent.h -- the polyhedra's private renderer: convex polyhedra as XOR-toggle translucent
// polygons over a saved 320x200 background. Every edge becomes a colour toggle on each row it
// crosses; along a row a pixel's colour is the XOR of the toggles to its left, OR-ed with the
// background pixel. A frame's toggles form one position-sorted list, and the painter rewrites only
// the pixels whose colour differs from the previous frame's list. Main thread only.
#pragma once
#include <cstdint>

namespace parts::polyhedra {

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

// A vertex table and a face list. faces: per face an index count k, a colour word (low byte the
// face's colour key, high byte carried along), then k vertex indices; a count of 0 ends it.
struct Object {
  int32_t vertex_count;
  const int32_t (*vertices)[3];
  const uint16_t* faces;
};

extern const Object polyhedron_a, polyhedron_b;

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------

constexpr int kMaxVertices = 85;
constexpr int kPolygonBytes = 512;
constexpr int kEdgePoolBytes = 73728, kEdgeBytes = 18;
constexpr int kMaxEdges = kEdgePoolBytes / kEdgeBytes - 1;  // 4,095: record 0 means none
constexpr int kMaxActiveEdges = 8192;
constexpr int kHalfEntries = 8192;  // a toggle list, its two end entries included
constexpr int kBackgroundBytes = 65536;
constexpr int kRows = 200, kWidth = 320, kPixels = 64000;
constexpr uint16_t kLastPosition = 63999, kEndPosition = 65535;

// ---------------------------------------------------------------------------------------------
// Renderer state
// ---------------------------------------------------------------------------------------------

struct Edge {
  int32_t x;            // 16.16 at the current row
  int16_t top, bottom;  // rows; bottom exclusive
  uint16_t colour;
  uint32_t next;  // next edge starting on the same row; 0 none
  int32_t slope;  // change of x per row, 16.16
};

struct Toggle {
  uint16_t position;  // y x 320 + x
  uint16_t colour;    // low byte used when painting
};

struct Point {
  int16_t x, y;
};

// How a lit face's shade follows its facing value (the mode's numbers are its own): the facing
// >> 7, or three quarters of that (once polyhedron B is the larger).
enum ShadeMode : uint8_t { kShadeFull = 9, kShadeThreeQuarters = 10 };

struct TranslucentState {
  int16_t rotation[9];  // 1.15
  int32_t transformed[kMaxVertices][3];
  Point screen_points[kMaxVertices];
  uint8_t polygon_buffer[kPolygonBytes];
  Edge edge_pool[kMaxEdges + 1];  // record 0 is never used
  int32_t edge_count;             // records in use after record 0
  uint32_t edge_heads[256];       // rows 0..199 used
  uint32_t active_edges[kMaxActiveEdges];
  Toggle toggle_lists[2][kHalfEntries];
  int32_t current_half;
  uint8_t background_copy[kBackgroundBytes];
  uint8_t shade_mode;           // a ShadeMode (0 after a reset, read as kShadeFull)
  const uint8_t* base_palette;  // the part's 16 RGB entries behind the shaded colour blocks
  // What the last end_frame did (tests, benchmarks).
  int32_t toggle_count;    // entries of this frame's list, end entries included
  int32_t painted_pixels;  // pixels the painter rewrote
};
extern TranslucentState renderer;

// Carried over from run to run of the part (zero at program start; reset_renderer keeps them).
struct ColourSlots {
  uint8_t slot_of_key[256];  // slot held by a front face's colour key, 0 none
  uint8_t slot_in_use[256];  // 1 while a slot is held
};
extern ColourSlots colour_slots;

// How a face's colour word is set from its facing value (the low 32 bits of twice its signed
// screen area) and its back-facing flag; may rewrite palette entries.
using ColourFace = uint16_t (*)(int32_t facing, bool back_facing, uint16_t colour_word);

struct Vec3 {
  int32_t x, y, z;
};

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// The angle tables: 32767 x sin / cos of tenths of a degree, built once.
extern const int16_t (&sin_3600)[3600];
extern const int16_t (&cos_3600)[3600];

// Clears every frame buffer and the background; current half 0, shade mode 0.
void reset_renderer();
// A new frame: the other half receives the list; the edge heads are cleared.
void begin_frame();
// Rotation (tenths of a degree), scale (1/512) and offset, projection, face colouring, edges.
void draw_object(const Object& object, int32_t angle1, int32_t angle2, int32_t angle3,
                 int32_t scale_x, int32_t scale_y, int32_t scale_z, Vec3 offset, bool floor_clamp,
                 ColourFace colour_face);
// The frame's toggle list, then the pixels that changed against the previous frame's.
void end_frame();

// The stages, for tests.
void build_rotation(int32_t angle1, int32_t angle2, int32_t angle3);
void add_edge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour);
void build_toggle_list();
void paint_toggle_differences();

// Face colouring of polyhedron A (palette slots, shade modes 9 and 10) and of polyhedron B.
uint16_t colour_face_shaded(int32_t facing, bool back_facing, uint16_t colour_word);
uint16_t colour_face_parity(int32_t facing, bool back_facing, uint16_t colour_word);

}  // namespace parts::polyhedra
