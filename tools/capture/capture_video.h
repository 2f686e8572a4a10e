// capture_video.h -- zentrovia-capture --video: one ffmpeg run encodes the frames and the audio
// as they come, each through a pipe of its own fed by a thread of its own, into the output
// under a temporary name beside it, renamed when the run succeeded. The frames are scaled and
// converted a band of rows at a time into a small ring of frame buffers that go into the pipe
// by reference. ffmpeg's messages are kept in memory, shown only when it fails of itself; an
// encoder that takes nothing for seconds is stopped, and its exit status is not taken alone.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tools/capture/capture_cmdline.h"

namespace capture {

// Before a frame is rendered: checks the output's container and the size (exit 2 if not) and
// that the output can be written (exit 1), makes the frame buffers and starts the encoder with
// its two writers (exit 2 when ffmpeg is not there).
void video_start(const Options& o);
// Whether frames are being taken (started, and the encoder has not stopped).
bool video_running();
// Sends one frame: what the window shows of the 640x400 image (present::software_present) at the
// output's size. presents counts the pictures presented so far: a frame with the count of the
// one before shows the same picture, and its bytes go again. false (with a message) once the
// encoder stopped taking frames.
bool video_frame(const uint32_t* image, int mode_width, int mode_height, float blend,
                 uint64_t presents);
// Sends count frames of audio as the device played them (44,100 Hz 16-bit stereo). false
// (with a message) once the encoder stopped taking audio.
bool video_audio(const int16_t* frames, uint32_t count);
// Ends the frames and the audio and waits for the encoder; false when it failed (with a
// message and ffmpeg's last lines: it exited with an error, was stopped, said an error, or
// left a file that is not whole) or failed is set (the run failed elsewhere: nothing more is
// said), and then the output's temporary file is gone.
bool video_finish(bool failed);
// The frames sent to the encoder.
int64_t video_frames();
// The run succeeded: the output gets its name. false with errno set: it is gone.
bool video_commit();
// The run failed after the encoding: the output's temporary file goes.
void video_discard();

}  // namespace capture
