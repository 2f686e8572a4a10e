// container_test.cpp -- the check that a video file the encoder finished is whole: small MP4
// and Matroska outlines built here, whole, cut at every byte, and with the faults a write that
// never finished leaves (a size never written back, no index).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/capture/capture_container.h"

namespace {

using Bytes = std::vector<uint8_t>;
using capture::Container;

// Joins the parts in the order given, which becomes their order in the file, so a case puts its
// index first or last by where it lists it.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A box: 32-bit size, type, data; large: size 1 and a 64-bit size after the type.
Bytes box(const char* type, const Bytes& data, bool large = false) {
  // The size counts the header as well as the data: ten bytes of data make a box of 18 bytes, or
  // 26 in the large form.
  uint64_t size = data.size() + (large ? 16 : 8);
  Bytes out;
  uint64_t first = large ? 1 : size;
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(first >> s));
  // Exactly four characters go out, without the string's terminator, so a type has to be four
  // characters long.
  out.insert(out.end(), type, type + 4);
  if (large)
    for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(size >> s));
  return cat({out, data});
}

// An EBML element: its ID as written, its size in size_bytes (1 or 8; -1: unknown), its data.
Bytes element(Bytes id, const Bytes& data, int size_bytes = 1, bool unknown = false) {
  Bytes out = id;
  // A size has seven value bits per byte, and all of them set means unknown: 0x7F in one byte,
  // 2^56 - 1 in eight.
  uint64_t size = unknown ? (uint64_t{1} << (7 * size_bytes)) - 1 : data.size();
  // The marker bit in the first byte tells how many bytes the size takes: 0x80 for one, 0x01 for
  // eight. Four bytes of data give 0x84 in the short form, an unknown size 0xFF. Nothing checks
  // the range, so data with a one-byte size must stay below 127 bytes; 127 would read as unknown.
  out.push_back(static_cast<uint8_t>((0x100 >> size_bytes) | size >> (8 * (size_bytes - 1))));
  for (int i = size_bytes - 2; i >= 0; i--) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
  return cat({out, data});
}

// The IDs include their own length marker bits, so element() copies them unchanged. The constants
// below are built from these at start-up, in order of definition, and must stay after them.
const Bytes kEbml{0x1A, 0x45, 0xDF, 0xA3}, kSegment{0x18, 0x53, 0x80, 0x67},
    kInfo{0x15, 0x49, 0xA9, 0x66}, kCluster{0x1F, 0x43, 0xB6, 0x75}, kCues{0x1C, 0x53, 0xBB, 0x6B},
    kCuePoint{0xBB}, kVoid{0xEC};

// size_bytes and unknown shape the Segment alone; the EBML header before it keeps a one-byte,
// known size.
Bytes mkv(const Bytes& segment_data, int size_bytes = 8, bool unknown = false) {
  return cat({element(kEbml, {0x42, 0x86, 0x81, 0x01}),
              element(kSegment, segment_data, size_bytes, unknown)});
}

const Bytes kMvhd = box("mvhd", Bytes(12, 0)),
            kFtyp = box("ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0});
const Bytes kMkvInfo = element(kInfo, {1, 2, 3}), kMkvCluster = element(kCluster, {9, 9, 9, 9});
// The point is nested, so the Cues hold four bytes: BB, the size 82, then 7 and 7.
const Bytes kMkvCues = element(kCues, element(kCuePoint, {7, 7}));

bool whole(const Bytes& b, Container c, std::string* why) {
  FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  if (!f) return false;
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  // The check reads through the descriptor, which does not see bytes still in stdio's buffer.
  std::fflush(f);
  bool ok = capture::container_whole(fileno(f), static_cast<int64_t>(b.size()), c, why);
  std::fclose(f);
  return ok;
}

struct Case {
  const char* what;
  Container container;
  Bytes file;
  bool whole;
};

TEST(CaptureContainer, OnlyAWholeFileWithItsIndexPasses) {
  const Case cases[] = {
      {"MP4, index first", Container::mp4,
       cat({kFtyp, box("moov", kMvhd), box("free", {}), box("mdat", Bytes(10, 5))}), true},
      {"QuickTime, index last, 64-bit mdat", Container::mp4,
       cat({kFtyp, box("wide", {}), box("mdat", Bytes(10, 5), true), box("moov", kMvhd)}), true},
      {"mdat to the end: its size never written", Container::mp4,
       cat({kFtyp, box("moov", kMvhd), Bytes{0, 0, 0, 0, 'm', 'd', 'a', 't', 5, 5}}), false},
      {"no index", Container::mp4, cat({kFtyp, box("mdat", Bytes(10, 5))}), false},
      {"an index without its movie header", Container::mp4,
       cat({kFtyp, box("moov", box("trak", {})), box("mdat", Bytes(10, 5))}), false},
      {"a box past the end", Container::mp4,
       cat({kFtyp, box("moov", kMvhd), box("mdat", Bytes(10, 5)), Bytes{0, 0, 0, 40, 'f', 'r'}}),
       false},
      {"Matroska, cues at the end", Container::matroska,
       mkv(cat({kMkvInfo, kMkvCluster, kMkvCues, element(kVoid, {0, 0})})), true},
      {"Matroska, one-byte sizes", Container::matroska, mkv(cat({kMkvInfo, kMkvCues}), 1), true},
      {"a Segment of unknown size", Container::matroska,
       mkv(cat({kMkvInfo, kMkvCluster, kMkvCues}), 8, true), false},
      {"a Cluster of unknown size", Container::matroska,
       mkv(cat({kMkvInfo, element(kCluster, {9}, 1, true), kMkvCues})), false},
      {"no Cues", Container::matroska, mkv(cat({kMkvInfo, kMkvCluster})), false},
      {"Cues without a point", Container::matroska,
       mkv(cat({kMkvInfo, kMkvCluster, element(kCues, {})})), false},
      {"bytes after the Segment", Container::matroska,
       cat({mkv(cat({kMkvInfo, kMkvCues})), Bytes{0x1F, 0x43}}), false},
      {"no EBML header", Container::matroska, element(kSegment, cat({kMkvInfo, kMkvCues})), false},
      {"an MP4 taken for Matroska", Container::matroska,
       cat({kFtyp, box("moov", kMvhd), box("mdat", {})}), false},
      {"empty", Container::mp4, {}, false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(whole(c.file, c.container, &why), c.whole) << c.what << ": " << why;
    // A refusal has to say why, whichever fault caused it.
    if (!c.whole) {
      EXPECT_FALSE(why.empty()) << c.what << ": no reason given";
    }
    // A whole file cut anywhere, as a full disk cuts it, is never whole.
    if (c.whole)
      for (size_t n = 0; n < c.file.size(); n++) {
        // Some cuts fall between boxes: the first case has boxes of 16, 28, 8 and 18 bytes, so at
        // 52 the index is complete and only mdat is gone, and that must fail too.
        Bytes cut(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(whole(cut, c.container, &why)) << c.what << " cut to " << n << " bytes";
      }
  }
}

}  // namespace
