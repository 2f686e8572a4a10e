// vector3d.h -- the vector scene engine: fixed-capacity scene pools, the chunked object loader,
// the animation stream decoder and the painter's renderer into display_memory. Main thread only.
#pragma once
#include <cstdint>

namespace vector3d {

// ---------------------------------------------------------------------------------------------
// Capacities (the engine reset empties every pool; each is a bump allocation in loading order)
// ---------------------------------------------------------------------------------------------

constexpr int kFilePoolBytes = 160000;
constexpr int kMaxObjects = 64;      // object records
constexpr int kMaxMatrixPairs = 64;  // placement + view
constexpr int kMaxScratch = 4096;    // transformed vertices and rotated normals
constexpr int kMaxProjected = 2048;  // projected vertices
constexpr int kMaxSlots = 256;
constexpr int kMaxStreams = 64;
constexpr int kMaxOrderLists = 16;
constexpr int kMaxPolygonVertices = 16;  // largest polygon the loader accepts
constexpr int kScreenWidth = 320, kScreenHeight = 200;

// ---------------------------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------------------------

// Nine 1.14 rotation coefficients, row-major, then the translation x, y, z.
struct Matrix {
  int32_t m[12];
};

struct MatrixPair {
  Matrix placement, view;
};

// Transformed vertex (camera space) or rotated normal (x, y, z as signed 16-bit values).
struct ScratchEntry {
  int32_t x, y, z;
  uint16_t normal;  // the vertex's own normal index
  uint16_t unused;
};

// Screen point and clip code of a transformed vertex.
struct ProjectedVertex {
  int16_t x, y;
  uint16_t code;
  uint16_t unused;
};

// One loaded object; copies share everything but the matrices.
struct Object {
  uint16_t flags;    // 0xF001 on loading: bit 0 drawable, bits 12-15 pass the polygon's
  const char* name;  // the NAME chunk data: the name in double quotes
  const uint8_t* vertices;
  const uint8_t* normals;
  const uint8_t* polygons;
  uint32_t polygon_bytes;
  const uint8_t* order_lists[kMaxOrderLists];
  int32_t vertex_count, normal_count, face_normal_count, order_list_count;
  Matrix* placement;
  Matrix* view;
  ScratchEntry* transformed;
  ScratchEntry* rotated_normals;
  ProjectedVertex* projected;
  uint16_t clip_and;
};

struct Slot {
  Object* object;
  int32_t depth;
  int32_t file_number;
  uint8_t visible;
};

struct Projection {
  int32_t x_factor, y_factor, aspect;  // aspect in 8.8
  int32_t centre_x, centre_y;
  int32_t left, right, top, bottom;  // clip window, inclusive
  int32_t near_z, far_z;
};

// The vector parts' letterboxed view: a 320 x 150 window (rows 25..174) centred on 159, 99,
// depth 512..9,999,999.
constexpr Projection kLetterboxView = {250, 220, 225, 159, 99, 0, 319, 25, 174, 512, 9999999};
// The view after reset_engine: the whole 320 x 200 screen.
constexpr Projection kFullView = {250, 220, 256, 160, 100, 0, 319, 0, 199, 256, 1000000000};

// Why a scene could not be loaded.
enum class LoadResult { ok, missing_file, bad_copy, pool_full, bad_file };

// What one call of apply_frame met.
enum class FrameResult { frame_end, stream_end, bad_record };

// The whole engine state: one global record.
struct Scene {
  uint8_t file_pool[kFilePoolBytes];
  int32_t file_used;
  Object objects[kMaxObjects];
  int32_t object_count;
  MatrixPair matrices[kMaxMatrixPairs];
  int32_t matrix_count;
  ScratchEntry scratch[kMaxScratch];
  int32_t scratch_used;
  ProjectedVertex projected[kMaxProjected];
  int32_t projected_used;
  Slot slots[kMaxSlots];
  int32_t slot_count;
  const uint8_t* stream_start[kMaxStreams];
  const uint8_t* stream_end[kMaxStreams];
  int32_t stream_count, stream_position, current_stream;
  const uint8_t* read_position;
  bool stream_ended;
  Object camera;
  Matrix camera_matrix;
  uint8_t* header;  // the scene header in the file pool (palette at 16, patched by the parts)
  int32_t header_size;
  int32_t mode;  // 1 'C', 2 'R', else 0
  int32_t fov;   // the last frame end's FOV value
  Projection projection;
  int32_t draw_list[kMaxSlots];
  int32_t draw_count;
};

extern Scene scene;

// fov table: entry 0 is 32767, entry i = min(32767, floor(256 / tan(i pi / 512))).
extern const uint16_t (&fov_table)[256];

// A demo part's depth rule, called for every listed slot right after its depth is computed.
using DepthRule = void (*)(int32_t slot_index, Slot& slot);

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Empties every pool, the slots, the streams and the drawing list; camera cleared; the
// projection kFullView.
void reset_engine();

// Loads object file `name` into the pools; none when it is missing or does not fit.
Object* load_object(const char* name, LoadResult* result);

// Loads the scene with this three-letter base: header, objects, copies, streams; starts the
// first stream. Anything but ok leaves a scene that must not be drawn.
LoadResult load_scene(const char* base);

// Decodes the stream up to the next frame end (scene.fov takes its value) or stream end
// (rewinds, sets stream_ended). bad_record: a slot number >= the slot count, or a record
// running past the stream's file.
FrameResult apply_frame();

// The vector parts' letterboxed view: sends the scene palette (256 entries), sets the
// projection kLetterboxView, clears display memory and sets the FOV to 0.
void start_letterboxed_view(const uint8_t* palette);

// Sets the factors from a FOV value: index (FOV >> 1 clamped to 512..16383) >> 6.
void set_projection(int32_t fov);

// view = camera matrix x placement (64-bit products, arithmetic shifts).
void compose_view_matrix(Object& object);
// Camera-space z of order list 0's key vertex under the view matrix.
int32_t object_depth(const Object& object);

// Projection, drawing list, depth rule, stable sort (largest depth first), objects in order.
void draw_scene_frame(int32_t fov, DepthRule rule);
// Transforms, projects and draws one object into display_memory (320 x 200 at offset 0).
void draw_object(Object& object);

// The name characters after the opening quote ("" when the object has no name).
const char* object_name(const Object& object);

}  // namespace vector3d
