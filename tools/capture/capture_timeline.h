// capture_timeline.h -- zentrovia-capture --timeline: one TSV line per 70 Hz frame. The 1 MB
// colour image of a frame is hashed only when it differs from the last one hashed, and then on
// a thread of its own, so that a timeline costs little more than a plain capture.
#pragma once
#include <cstddef>
#include <cstdint>

namespace capture {

// What a frame's line says besides its image hash (hashed below).
struct TimelineFrame {
  uint64_t frame;
  int32_t part_row;  // the row whose picture is on screen
  int32_t seq_row;   // the row whose entry function is running
  int32_t mode_w, mode_h;
  uint32_t display_start;
  uint16_t order;
  uint8_t row;
  uint32_t ticks;
  int16_t sync;
  uint16_t mark;
  uint64_t pixels_hash;
};

// The column names, in order (the header line, tab-separated).
extern const char kTimelineColumns[];

// Creates the file (under a temporary name until committed), writes the header and starts the
// hashing thread. false with errno set when the file cannot be created.
bool timeline_open(const char* path);
// Appends frame f's line; image is the 640 x 400 picture shown, presents how many pictures
// have been presented so far (an unchanged count means an unchanged picture).
void timeline_frame(const TimelineFrame& f, const uint32_t* image, uint64_t presents);
// true once a line could not be written (the writer carries on, discarding).
bool timeline_failed();
// The writer thread's errno for that failure.
int timeline_error();
// Writes the remaining lines and closes the file, which keeps its temporary name. false with
// errno set on a write error, and then the file is removed.
bool timeline_close();
// Gives the closed file its name. false with errno set: the file is removed.
bool timeline_commit();
// Removes the file, closing it first if it is open.
void timeline_discard();

// FNV-1a of n bytes, or the previous result when they equal the bytes of the previous call
// (which are kept): the hash of the presented index pixels, at most one display memory's worth.
uint64_t pixels_hash(const uint8_t* pixels, size_t n);

}  // namespace capture
