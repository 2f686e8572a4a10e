// capture_video.h -- zentrovia-capture --video: the frames go raw through a pipe into ffmpeg,
// which encodes them into a temporary folder; at the end a second ffmpeg run muxes the audio in
// and writes the output under a temporary name beside it, renamed when the run succeeded.
// ffmpeg's messages go to a log in the temporary folder, shown only when it fails of itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tools/capture/capture_cmdline.h"

namespace capture {

// Before a frame is rendered: checks the output's container, the size and that ffmpeg is
// there (exit 2 if not) and that the output can be written (exit 1), makes the temporary
// folder and starts the encoder. *wav: where the audio is written; when none is given, a file
// in the temporary folder.
void video_start(const Options& o, const char** wav);
// Whether frames are being taken (started, and the encoder has not stopped).
bool video_running();
// Sends one frame of count pixels; false (with a message) once the encoder stopped taking them.
bool video_frame(const uint32_t* pixels, size_t count);
// Ends the frames and muxes the audio of wav into the output's temporary file; false when the
// encoder or the muxing failed (with a message and ffmpeg's last lines) or failed is set (the
// run failed elsewhere: nothing more is said), and then the temporary file is gone.
bool video_finish(const char* wav, bool failed);
// The frames sent to the encoder.
int64_t video_frames();
// The run succeeded: the output gets its name. false with errno set: it is gone.
bool video_commit();
// The run failed after the muxing: the output's temporary file goes.
void video_discard();

}  // namespace capture
