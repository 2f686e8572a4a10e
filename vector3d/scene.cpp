// scene.cpp -- the scene pools, the chunk walk of object files, scene loading with slot copies,
// the stream index and the animation stream decoder.
#include <cstdio>
#include <cstring>

#include "assets/assets.h"
#include "vector3d/vector3d_internal.h"

namespace vector3d {

// ---------------------------------------------------------------------------------------------
// Globals
// ---------------------------------------------------------------------------------------------

Scene scene;

// ---------------------------------------------------------------------------------------------
// Internal helpers
// ---------------------------------------------------------------------------------------------

namespace {

// A chunk tag as the little-endian word it is stored as.
constexpr uint32_t tag(const char (&t)[5]) {
  // The casts to uint8_t stop a negative char from sign-extending over the other bytes, and the
  // top byte is widened to uint32_t before its shift of 24 so it cannot overflow an int. "END "
  // gives 0x20444E45.
  return static_cast<uint8_t>(t[0]) | static_cast<uint8_t>(t[1]) << 8 |
         static_cast<uint8_t>(t[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

// Reads the named file whole into the file pool; none when missing or too large.
uint8_t* read_into_pool(const char* name, int32_t* size, LoadResult* result) {
  Scene& s = scene;
  assets::AssetHandle* h = assets::open_asset(name);
  if (!h) {
    *result = LoadResult::missing_file;
    return nullptr;
  }
  // A file exactly as large as the remaining space still fits. Both failure exits leave file_used
  // as it was, and *result is written only on failure, so the caller sets it to ok beforehand.
  if (h->size > kFilePoolBytes - s.file_used) {
    *result = LoadResult::pool_full;
    return nullptr;
  }
  uint8_t* at = s.file_pool + s.file_used;
  *size = assets::asset_read(h, at, h->size);
  // The pool advances by the count actually read, and bytes are given back only by reset_engine,
  // so pointers into a file stay usable until then.
  s.file_used += *size;
  return at;
}

// True when every polygon an order list names lies inside the object's data and addresses
// only existing vertices and normals; the renderer then needs no checks of its own.
bool order_list_sound(const Object& o, const uint8_t* list, const uint8_t* file_end) {
  // A null list can only be list 0 of an object without an ORD0 chunk, and it counts as sound.
  if (!list) return true;
  const uint8_t* p = list + 2;
  // The second word of a list is a vertex index, the key vertex that object_depth uses, so an
  // object with an order list needs at least one vertex. The bound is the end of the file because
  // only the start of a list is stored, not its length.
  if (p + 2 > file_end || rd16(p) >= o.vertex_count) return false;
  for (p += 2;; p += 2) {
    if (p + 2 > file_end) return false;
    uint16_t offset = rd16(p);
    // Offset 0 terminates the list, so a polygon at the very start of the POLY data can never be
    // named.
    if (offset == 0) return true;
    if (!o.polygons || offset + 6u > o.polygon_bytes) return false;
    const uint8_t* poly = o.polygons + offset;
    int32_t k = rd16(poly) & 0xFF;
    // A polygon takes 6 bytes of header plus 2 per vertex: with k = 3 at offset 20 the POLY data
    // must hold at least 32 bytes.
    if (k > kMaxPolygonVertices || offset + 6u + 2u * k > o.polygon_bytes) return false;
    // The normal and vertex indices of such a polygon stay unchecked, so code walking the list
    // must test the colour before following them.
    if (rd16(poly + 2) == kColourNeverDrawn) continue;
    if (rd16(poly + 4) >= o.normal_count) return false;
    for (int32_t i = 0; i < k; i++) {
      uint16_t v = rd16(poly + 6 + 2 * i);
      if (v >= o.vertex_count) return false;
      // The word at byte 12 of a vertex record is its own normal index; 0xFFFF is accepted as no
      // index.
      uint16_t vn = rd16(o.vertices + v * kVertexBytes + 12);
      if (vn != 0xFFFF && vn >= o.normal_count) return false;
    }
  }
}

// Zeroes the placement and view matrices of slots 0..S-1 and starts the stream at the position.
void start_stream() {
  // The decoder adds deltas to the matrices, so a stream has to begin from zero. Visibility flags
  // are not touched here. At least one stream must be loaded before the call.
  Scene& s = scene;
  for (int32_t i = 0; i < s.slot_count; i++) {
    Object* o = s.slots[i].object;
    if (!o) continue;
    std::memset(o->placement, 0, sizeof(Matrix));
    std::memset(o->view, 0, sizeof(Matrix));
  }
  s.current_stream = s.stream_position;
  s.read_position = s.stream_start[s.stream_position];
  // stream_position already names the stream to start next: with three streams the order is 0, 1,
  // 2, 0, and a single stream repeats itself.
  if (++s.stream_position >= s.stream_count) s.stream_position = 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reset and loading
// ---------------------------------------------------------------------------------------------

// Empties every pool and table; the projection at its defaults.
void reset_engine() {
  // Must run before load_scene, even the first time: load_scene appends to the pools and stream
  // table without clearing them, and start_stream writes through the camera's matrix pointers set
  // here. Objects, names and other pointers into the pools must not be used afterwards.
  Scene& s = scene;
  s.file_used = s.object_count = s.matrix_count = 0;
  s.scratch_used = s.projected_used = 0;
  std::memset(s.slots, 0, sizeof s.slots);
  s.slot_count = 0;
  s.stream_count = s.stream_position = s.current_stream = 0;
  s.read_position = nullptr;
  s.stream_ended = false;
  s.camera = Object{};
  std::memset(&s.camera_matrix, 0, sizeof s.camera_matrix);
  // Both pointers share one matrix, so what the stream writes to slot 0's placement is at once the
  // camera's view. They must be set after the record is cleared above.
  s.camera.placement = s.camera.view = &s.camera_matrix;
  s.header = nullptr;
  s.header_size = 0;
  s.mode = 0;
  s.fov = 0;
  s.projection = kFullView;
  s.draw_count = 0;
}

// Reads the file into the pool and walks its chunks into a new object record.
Object* load_object(const char* name, LoadResult* result) {
  Scene& s = scene;
  *result = LoadResult::ok;
  int32_t size = 0;
  uint8_t* file = read_into_pool(name, &size, result);
  if (!file) return nullptr;
  // A failure from here on keeps the pool space already taken; only reset_engine recovers it.
  if (s.object_count >= kMaxObjects || s.matrix_count >= kMaxMatrixPairs) {
    *result = LoadResult::pool_full;
    return nullptr;
  }
  Object& o = s.objects[s.object_count++];
  MatrixPair& mp = s.matrices[s.matrix_count++];
  std::memset(&mp, 0, sizeof mp);
  o = Object{};
  o.flags = kObjectFlags;
  // List 0 is reserved for ORD0 wherever that chunk stands in the file; ORDE chunks fill the
  // entries from 1 up in file order.
  o.order_list_count = 1;
  o.placement = &mp.placement;
  o.view = &mp.view;

  const uint8_t* end = file + size;
  for (const uint8_t* p = file;;) {
    // A chunk is a 4-byte tag, a 4-byte length and the data. The walk succeeds only on reaching
    // END, so a file that runs out first is bad.
    if (end - p < 8) {
      *result = LoadResult::bad_file;
      return nullptr;
    }
    uint32_t t = rd32(p), length = rd32(p + 4);
    const uint8_t* d = p + 8;
    // Tested before the length check, so the length stored with END does not matter.
    if (t == tag("END ")) break;
    // The unsigned comparison also rejects lengths above the int32_t range, and it keeps the step
    // to the next chunk within the file.
    if (length > static_cast<uint32_t>(end - d)) {
      *result = LoadResult::bad_file;
      return nullptr;
    }
    if (t == tag("NAME")) {
      // Without a terminating zero inside the chunk the name stays null, and object_name then
      // returns an empty string.
      if (std::memchr(d, 0, length)) o.name = reinterpret_cast<const char*>(d);
    } else if (t == tag("VERT")) {
      // A chunk too short for its count word gives -1 and is rejected by the next test. The
      // records start 4 bytes in and are used in place, not copied.
      int32_t nv = length >= 4 ? rds16(d) : -1;
      if (nv < 0 || 4u + static_cast<uint32_t>(nv) * kVertexBytes > length) {
        *result = LoadResult::bad_file;
        return nullptr;
      }
      // Each vertex needs one scratch and one projected entry; the scratch pool is shared with the
      // rotated normals, so both chunk types draw on the same 4096 entries.
      if (nv > kMaxScratch - s.scratch_used || nv > kMaxProjected - s.projected_used) {
        *result = LoadResult::pool_full;
        return nullptr;
      }
      o.vertex_count = nv;
      o.vertices = d + 4;
      o.transformed = s.scratch + s.scratch_used;
      o.projected = s.projected + s.projected_used;
      s.scratch_used += nv;
      s.projected_used += nv;
    } else if (t == tag("NORM")) {
      int32_t nn = length >= 4 ? rds16(d) : -1;
      int32_t nf = length >= 4 ? rd16(d + 2) : 0;
      if (nn < 0 || nf > nn || 4u + static_cast<uint32_t>(nn) * kNormalBytes > length) {
        *result = LoadResult::bad_file;
        return nullptr;
      }
      if (nn > kMaxScratch - s.scratch_used) {
        *result = LoadResult::pool_full;
        return nullptr;
      }
      o.normal_count = nn;
      o.face_normal_count = nf;
      o.normals = d + 4;
      o.rotated_normals = s.scratch + s.scratch_used;
      s.scratch_used += nn;
    } else if (t == tag("POLY")) {
      o.polygons = d;
      o.polygon_bytes = length;
    } else if (t == tag("ORD0")) {
      o.order_lists[0] = d;
    } else if (t == tag("ORDE")) {
      if (o.order_list_count >= kMaxOrderLists) {
        *result = LoadResult::pool_full;
        return nullptr;
      }
      o.order_lists[o.order_list_count++] = d;
    }
    // Chunks with an unknown tag reach this point untouched and are skipped by their length.
    p = d + length;
  }
  // The chunks may come in any order, so the vertex normal indices are checked at the end.
  for (int32_t i = 0; i < o.order_list_count; i++)
    if (!order_list_sound(o, o.order_lists[i], end)) {
      *result = LoadResult::bad_file;
      return nullptr;
    }
  return &o;
}

// Header, objects and copies, stream index and streams; then starts stream 0.
LoadResult load_scene(const char* base) {
  Scene& s = scene;
  char name[64];
  LoadResult result = LoadResult::ok;

  std::snprintf(name, sizeof name, "%s.00M", base);
  int32_t size = 0;
  s.header = read_into_pool(name, &size, &result);
  if (!s.header) return result;
  s.header_size = size;
  if (size < kHeaderMinBytes) return LoadResult::bad_file;
  uint8_t mode = s.header[15];
  s.mode = mode == 'C' ? 1 : mode == 'R' ? 2 : 0;

  // The word at 4 is the byte offset of a table of 16-bit words. The first word is the slot count,
  // itself included, and the rest are file numbers: a count of 4 means three files in slots 1 to
  // 3, with slot 0 left for the camera.
  int32_t list = rds32(s.header + 4);
  if (list < 0 || list > size - 2) return LoadResult::bad_file;
  int32_t count = rds16(s.header + list);
  if (count < 1 || list + 2 * count > size) return LoadResult::bad_file;
  if (count > kMaxSlots) return LoadResult::pool_full;
  s.slot_count = count;

  int32_t largest = -1;
  for (int32_t i = 1; i < count; i++) {
    int32_t number = rds16(s.header + list + 2 * i);
    Slot& slot = s.slots[i];
    // A number above all earlier ones loads a new file; any other must repeat an earlier one. With
    // 1, 2, 1, 3, slot 3 copies slot 1 and slot 4 loads file 003. With 1, 3, 2 the last finds no
    // match and gives bad_copy.
    if (number > largest) {
      largest = number;
      std::snprintf(name, sizeof name, "%s.%03i", base, number);
      slot.object = load_object(name, &result);
      if (!slot.object) return result;
      slot.file_number = number;
    } else {
      // The search starts at 1 because slot 0 belongs to the camera and has no file.
      int32_t j = 1;
      while (j < i && s.slots[j].file_number != number) j++;
      if (j == i) return LoadResult::bad_copy;
      if (s.object_count >= kMaxObjects || s.matrix_count >= kMaxMatrixPairs)
        return LoadResult::pool_full;
      slot = s.slots[j];
      Object& copy = s.objects[s.object_count++];
      MatrixPair& mp = s.matrices[s.matrix_count++];
      std::memset(&mp, 0, sizeof mp);
      // The matrix pointers must be replaced after this assignment, or the copy would move
      // together with its source. The transformed and projected arrays remain shared, so results
      // stored there for one instance are overwritten by the next.
      copy = *s.slots[j].object;
      copy.placement = &mp.placement;
      copy.view = &mp.view;
      slot.object = &copy;
    }
    slot.visible = 0;
  }
  s.slots[0].object = &s.camera;
  s.slots[0].visible = 0;

  std::snprintf(name, sizeof name, "%s.0AA", base);
  const uint8_t* index = read_into_pool(name, &size, &result);
  if (!index) return result;
  for (int32_t at = 0; at + 4 <= size; at += 4) {
    int32_t n = rds16(index + at);
    // Entries are 4 bytes and only the first word is used. Number 0 can serve as a terminator
    // because its letters, AA, name the index file itself.
    if (n == 0 || n == -1) break;
    if (s.stream_count >= kMaxStreams) return LoadResult::pool_full;
    // The two decimal digits become letters: stream 12 is read from the file ending in .0BC.
    std::snprintf(name, sizeof name, "%s.0%c%c", base, 'A' + n / 10, 'A' + n % 10);
    int32_t stream_size = 0;
    const uint8_t* stream = read_into_pool(name, &stream_size, &result);
    if (!stream) return result;
    s.stream_start[s.stream_count] = stream;
    s.stream_end[s.stream_count] = stream + stream_size;
    s.stream_count++;
  }
  if (s.stream_count == 0) return LoadResult::bad_file;
  s.stream_position = 0;
  start_stream();
  return LoadResult::ok;
}

// ---------------------------------------------------------------------------------------------
// Animation stream
// ---------------------------------------------------------------------------------------------

// Decodes object records up to a frame end or the stream end.
FrameResult apply_frame() {
  Scene& s = scene;
  const uint8_t* p = s.read_position;
  const uint8_t* end = s.stream_end[s.current_stream];
  // Holds the last slot number within this frame, so it starts again at block 0 on every call.
  int32_t high = 0;
  // Every read is checked against the end of the stream's file. A record cut short leaves
  // the read position at the end, as a bad slot number leaves it past its byte: a second
  // call finds the same fault and applies no record of this frame twice.
#define NEXT_BYTE(v)                  \
  do {                                \
    if (p >= end) {                   \
      s.read_position = p;            \
      return FrameResult::bad_record; \
    }                                 \
    (v) = *p++;                       \
  } while (0)
  while (true) {
    uint32_t b;
    NEXT_BYTE(b);
    if (b == 255) {
      uint32_t v;
      NEXT_BYTE(v);
      // The pair 255, v with v up to 127 closes the frame: v = 40 stores an FOV of 10240. Values
      // 128 to 254 after 255 are instead taken as the first byte of a record.
      if (v <= 127) {
        s.fov = static_cast<int32_t>(v) * 256;
        s.read_position = p;
        return FrameResult::frame_end;
      }
      if (v == 255) {
        // start_stream zeroes the matrices and moves read_position to the next stream, so p is not
        // stored here. The new stream's first frame is decoded by the next call.
        start_stream();
        s.stream_ended = true;
        return FrameResult::stream_end;
      }
      b = v;
    }
    // An optional prefix selects a block of 16 slots. Bytes 0xC2 0x95 give block 32 and slot 37,
    // made visible, with one flag byte; a following 0x17 without prefix stays in the block and
    // means slot 39.
    if (b >= 192) {
      high = static_cast<int32_t>(b & 63) * 16;
      NEXT_BYTE(b);
    }
    int32_t n = (high & ~15) + static_cast<int32_t>(b & 15);
    high = n;
    if (n >= s.slot_count) {
      s.read_position = p;
      return FrameResult::bad_record;
    }
    Slot& slot = s.slots[n];
    // Values 0 and 3 leave the visibility as it was.
    uint32_t visibility = b >> 6;
    if (visibility == 1) slot.visible = 0;
    if (visibility == 2) slot.visible = 1;
    uint32_t flags = 0;
    for (uint32_t i = 0, size = (b >> 4) & 3; i < size; i++) {
      uint32_t byte;
      NEXT_BYTE(byte);
      flags |= byte << (8 * i);
    }
    // Bits 0-5 hold three 2-bit sizes for the translation deltas, bit 6 the width of the rotation
    // deltas, and bits 7-15 select the nine coefficients. A third flag byte is consumed but has no
    // effect. With no flag bytes the record changes visibility at most.
    flags &= 0xFFFF;
    int32_t* m = slot.object->placement->m;
    for (int32_t axis = 0; axis < 3; axis++) {
      uint32_t code = (flags >> (2 * axis)) & 3;
      if (code == 0) continue;
      // Codes 1, 2 and 3 stand for deltas of 1, 2 and 4 bytes, low byte first.
      uint32_t bytes = code == 3 ? 4 : code, raw = 0;
      for (uint32_t i = 0; i < bytes; i++) {
        uint32_t byte;
        NEXT_BYTE(byte);
        raw |= byte << (8 * i);
      }
      // The narrowing cast extends the sign: a one-byte 0xFE is -2, not 254.
      int32_t delta = code == 1   ? static_cast<int8_t>(raw)
                      : code == 2 ? static_cast<int16_t>(raw)
                                  : static_cast<int32_t>(raw);
      // Adding as unsigned makes an overflowing sum wrap, where signed addition would be
      // undefined.
      m[9 + axis] = static_cast<int32_t>(static_cast<uint32_t>(m[9 + axis]) + delta);
    }
    for (int32_t k = 0; k < 9; k++) {
      if (!(flags & (1u << (7 + k)))) continue;
      uint32_t lo, hi = 0;
      NEXT_BYTE(lo);
      int32_t delta = static_cast<int8_t>(lo);
      // Bit 6 applies to all coefficients of the record: flags 0x00C1 read one byte for x and then
      // two for m[0]. Bytes 0x10 0xFF give -240.
      if (flags & 0x40) {
        NEXT_BYTE(hi);
        delta = static_cast<int16_t>(lo | hi << 8);
      }
      m[k] = static_cast<int32_t>(static_cast<uint32_t>(m[k]) + delta);
    }
  }
#undef NEXT_BYTE
}

// The name after its opening quote.
const char* object_name(const Object& o) {
  // The result points into the file pool and keeps the closing quote, so a stored "CAR" in quotes
  // comes back as CAR followed by a quote.
  if (!o.name || o.name[0] != '"') return "";
  return o.name + 1;
}

}  // namespace vector3d
