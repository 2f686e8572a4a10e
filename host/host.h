// host.h -- the program-wide flags of the host, and the frame pacer. Main thread only.
#pragma once
#include <cstdint>

#include "host/options.h"
#include "host/sequencer.h"

namespace host {

// Set by Escape and by closing the window; every loop returns as soon as it sees it.
extern bool quit_flag;

// Returns when the next 70 Hz tick is due: at least 14,285,715 ns (1/70 s rounded up) after the
// previous tick was taken, counted in integer nanoseconds since the first call; lost time is not
// made up. Sleeps to an absolute time shortly before the tick and spins only the last 150 us.
void wait_frame();
// The tick: 1/70 s rounded up to whole nanoseconds, so no tick ever comes early against 70 Hz.
constexpr uint64_t kTickNs = 14'285'715;
// Forgets the pacer's start time and last tick (a new program run; tests).
void reset_pacer();

// Handles one window event as the window procedure does. Used by present_frame and by the
// backend's servicing of the window during waits.
void handle_event(uint8_t event);

// Command line: parses the arguments (argv[1..argc-1]) into options (start_row: the row of the
// table whose key an argument names; loop; window), over what options holds already. false:
// the command line is invalid.
bool parse_command_line(int argc, const char* const* argv, PartsTable table, Options* options);
// What an invalid command line shows: the table's keys and the fixed options (one static
// buffer, rewritten by each call).
const char* option_list_text(PartsTable table);
extern const char kOptionListCaption[];
// What follows the option list on stdout: the keys, --version, the sound output and the
// capture tool (the box shows the list alone).
extern const char kOptionListNotes[];

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Called first in main,
// before anything opens a file: a program started with one of them closed would otherwise
// give it to the next file it opens (the X connection, an output), and its messages would go
// into that file.
void open_standard_files();

// Program entry: --version, the command line (the option list when it is invalid), then
// run_program. Returns the exit code.
int run_command_line(int argc, const char* const* argv, PartsTable table);
// The run the options ask for: window, presenter, the table's sequence, shutdown. Returns the
// exit code. The capture tool fills the options itself.
int run_program(const Options& options, PartsTable table);

}  // namespace host
