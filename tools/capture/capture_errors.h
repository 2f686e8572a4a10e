// capture_errors.h -- how zentrovia-capture ends on an error: a command line it cannot run is
// exit 2, an output it cannot write is exit 1 naming the file.
#pragma once

namespace capture {

// The message and the usage on stderr, exit 2.
[[noreturn]] void usage_error(const char* what);
// "what path: reason" (errno's) on stderr, exit 1.
[[noreturn]] void output_error(const char* what, const char* path);

}  // namespace capture
