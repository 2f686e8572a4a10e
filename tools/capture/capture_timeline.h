// capture_timeline.h -- zentrovia-capture --timeline: one TSV line per 70 Hz frame. A picture
// is hashed only when it differs from the last one hashed, and then on threads of their own, so
// that a timeline costs little more than a plain capture. A picture converted whole is kept as
// its index pixels and palette, and its colour image's hash worked out from those.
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
};

// The column names, in order (the header line, tab-separated).
extern const char kTimelineColumns[];

// Creates the file (under a temporary name until committed), writes the header and starts the
// hashing threads. false with errno set when the file cannot be created.
bool timeline_open(const char* path);
// Takes the picture about to be presented from the display (the present hook, after the
// conversion if the backend reads the image): as index pixels and palette when its conversion
// draws the whole image, which is then left unconverted when the backend does not read it; any
// other as its colour image, hashed at once. Kept until the next one (no pixels, all black,
// before the first).
void timeline_present();
// Appends frame f's line, with the hashes of the last picture given.
void timeline_frame(const TimelineFrame& f);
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

}  // namespace capture
