// capture_container.cpp -- the outline of an MP4 or Matroska file, read back with pread: boxes
// (a 32-bit big-endian size, or 1 and a 64-bit one after the type; 0, "to the end", is what a
// file whose size was never written back says) and EBML elements (an ID and a size, each a
// variable-length number whose first byte tells its length; a size of all ones is unknown).
#include "tools/capture/capture_container.h"

#include <unistd.h>

#include <cstdio>

namespace capture {

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

struct File {
  int fd;
  int64_t size;
};

// One box or element: its type (a box's four letters, big-endian; an element's ID with its
// length bits), where its data begins and where it ends.
struct Item {
  uint32_t type;
  int64_t data, end;
};

static bool read_at(const File& f, int64_t at, uint8_t* out, int n) {
  if (at < 0 || at + n > f.size) return false;
  for (int done = 0; done < n;) {
    ssize_t r = pread(f.fd, out + done, static_cast<size_t>(n - done), at + done);
    if (r <= 0) return false;
    done += static_cast<int>(r);
  }
  return true;
}

static uint64_t big_endian(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v = v << 8 | p[i];
  return v;
}

static std::string at_byte(int64_t at) { return "byte " + std::to_string(at); }

// ---------------------------------------------------------------------------------------------
// MP4 boxes
// ---------------------------------------------------------------------------------------------

static std::string box_name(uint32_t type) {
  char s[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
               static_cast<char>(type >> 8), static_cast<char>(type), 0};
  for (int i = 0; i < 4; i++)
    if (s[i] < 32 || s[i] > 126) s[i] = '?';
  return std::string("the ") + s + " box";
}

constexpr uint32_t four(const char (&s)[5]) {
  return static_cast<uint32_t>(s[0]) << 24 | static_cast<uint32_t>(s[1]) << 16 |
         static_cast<uint32_t>(s[2]) << 8 | static_cast<uint32_t>(s[3]);
}

// The box at at, which must end by limit.
static bool read_box(const File& f, int64_t at, int64_t limit, Item* item, std::string* why) {
  uint8_t h[16];
  if (at + 8 > limit || !read_at(f, at, h, 8)) {
    *why = "cut short: a box header at " + at_byte(at) + ", the end at " + at_byte(limit);
    return false;
  }
  uint64_t size = big_endian(h, 4);
  item->type = static_cast<uint32_t>(big_endian(h + 4, 4));
  int64_t header = 8;
  if (size == 1) {
    if (at + 16 > limit || !read_at(f, at + 8, h + 8, 8)) {
      *why = "cut short: " + box_name(item->type) + "'s size at " + at_byte(at);
      return false;
    }
    size = big_endian(h + 8, 8), header = 16;
  }
  if (size == 0) {
    *why = "cut short: " + box_name(item->type) + " at " + at_byte(at) + " was never finished";
    return false;
  }
  if (size < static_cast<uint64_t>(header) || size > static_cast<uint64_t>(limit - at)) {
    *why = "cut short: " + box_name(item->type) + " ends at " +
           at_byte(at + static_cast<int64_t>(size > INT64_MAX / 2 ? INT64_MAX / 2 : size)) +
           ", the end at " + at_byte(limit);
    return false;
  }
  item->data = at + header;
  item->end = at + static_cast<int64_t>(size);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Matroska elements
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kEbml = 0x1A45DFA3, kSegment = 0x18538067, kCues = 0x1C53BB6B, kCuePoint = 0xBB,
                   kCluster = 0x1F43B675;

static std::string element_name(uint32_t id) {
  switch (id) {
    case kEbml: return "the EBML header";
    case kSegment: return "the Segment";
    case kCues: return "the Cues";
    case kCluster: return "a Cluster";
    default: {
      char s[32];
      std::snprintf(s, sizeof s, "element %X", id);
      return s;
    }
  }
}

// A variable-length number at at of at most max_length bytes: its value with the length bits
// (an ID) or without them (a size, where all ones is unknown: -1).
static bool read_vint(const File& f, int64_t at, int max_length, bool keep_marker, uint64_t* value,
                      int* length) {
  uint8_t b[8];
  if (!read_at(f, at, b, 1) || b[0] == 0) return false;
  int n = 1;
  while (!(b[0] & (0x80 >> (n - 1)))) n++;
  if (n > max_length || !read_at(f, at + 1, b + 1, n - 1)) return false;
  uint64_t v = big_endian(b, n);
  if (!keep_marker) {
    uint64_t ones = (uint64_t{1} << (7 * n)) - 1;
    v &= ones;
    if (v == ones) v = ~uint64_t{0};
  }
  *value = v, *length = n;
  return true;
}

static bool read_element(const File& f, int64_t at, int64_t limit, Item* item, std::string* why) {
  uint64_t id, size;
  int id_length, size_length;
  if (!read_vint(f, at, 4, true, &id, &id_length) ||
      !read_vint(f, at + id_length, 8, false, &size, &size_length)) {
    *why = "cut short: an element header at " + at_byte(at) + ", the end at " + at_byte(limit);
    return false;
  }
  item->type = static_cast<uint32_t>(id);
  item->data = at + id_length + size_length;
  if (size == ~uint64_t{0}) {
    *why = "cut short: " + element_name(item->type) + " at " + at_byte(at) +
           " has no size (it was never finished)";
    return false;
  }
  if (size > static_cast<uint64_t>(limit - item->data)) {
    *why = "cut short: " + element_name(item->type) + " ends past the end at " + at_byte(limit);
    return false;
  }
  item->end = item->data + static_cast<int64_t>(size);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------------------------

using ReadItem = bool (*)(const File&, int64_t, int64_t, Item*, std::string*);

// The items from from to to, which they must fill exactly; *found: the first of type want (its
// end 0 when there is none).
static bool walk(const File& f, ReadItem read, int64_t from, int64_t to, uint32_t want, Item* found,
                 std::string* why) {
  *found = Item{want, 0, 0};
  for (int64_t at = from; at < to;) {
    Item item;
    if (!read(f, at, to, &item, why)) return false;
    if (item.type == want && found->end == 0) *found = item;
    at = item.end;
  }
  return true;
}

static bool mp4_whole(const File& f, std::string* why) {
  Item moov, mdat, mvhd;
  if (!walk(f, read_box, 0, f.size, four("moov"), &moov, why)) return false;
  if (!walk(f, read_box, 0, f.size, four("mdat"), &mdat, why)) return false;
  if (moov.end == 0 || mdat.end == 0) {
    *why = moov.end == 0 ? "no index (no moov box)" : "no media data (no mdat box)";
    return false;
  }
  if (!walk(f, read_box, moov.data, moov.end, four("mvhd"), &mvhd, why)) return false;
  if (mvhd.end == 0) *why = "no movie header in the index (no mvhd box)";
  return mvhd.end != 0;
}

static bool matroska_whole(const File& f, std::string* why) {
  Item first, segment, cues, point;
  if (!read_element(f, 0, f.size, &first, why)) return false;
  if (first.type != kEbml) {
    *why = "no EBML header at byte 0";
    return false;
  }
  if (!walk(f, read_element, 0, f.size, kSegment, &segment, why)) return false;
  if (segment.end == 0) {
    *why = "no Segment";
    return false;
  }
  if (!walk(f, read_element, segment.data, segment.end, kCues, &cues, why)) return false;
  if (cues.end == 0) {
    *why = "no index (no Cues)";
    return false;
  }
  if (!walk(f, read_element, cues.data, cues.end, kCuePoint, &point, why)) return false;
  if (point.end == 0) *why = "an empty index (no CuePoint in the Cues)";
  return point.end != 0;
}

// ---------------------------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------------------------

bool container_whole(int fd, int64_t size, Container container, std::string* why) {
  File f{fd, size};
  if (size == 0) {
    *why = "empty";
    return false;
  }
  return container == Container::mp4 ? mp4_whole(f, why) : matroska_whole(f, why);
}

}  // namespace capture
