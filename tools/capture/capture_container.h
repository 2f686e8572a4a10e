// capture_container.h -- whether a video file the encoder says it finished is whole: an encoder
// that cannot write its last bytes (a full disk) may still exit with 0, leaving a file cut
// short or without its index, which no player can open.
#pragma once
#include <cstdint>
#include <string>

namespace capture {

enum class Container { mp4, matroska };  // mp4: MP4, M4V and QuickTime files alike

// Whether the size bytes of the file open as fd are a whole file of the container: its
// top-level boxes (MP4) or elements (Matroska: the header and one Segment of known size) fill
// it exactly, and its index is there and whole (the moov box with its movie header; the Cues
// in the Segment). false with *why saying what is wrong, as in "cut short: the mdat box ends at
// byte 9000 of 4096".
bool container_whole(int fd, int64_t size, Container container, std::string* why);

}  // namespace capture
