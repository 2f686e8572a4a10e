// output_file.h -- a file that is whole or absent: written under a temporary name in the
// folder of its final name, and renamed onto it only once it is complete and closed without
// error. A failed or interrupted write removes the temporary file, so an existing file is only
// ever replaced by a complete new one; two writers of the same name each rename a complete
// file of their own, and the last to finish wins. SIGKILL can leave a temporary file behind,
// under its temporary name (".NAME.XXXXXX" beside NAME), never under the final one.
//
//   OutputFile f;
//   if (!output_open(&f, path)) ...errno says why...
//   fwrite(..., f.file);
//   if (!output_commit(&f)) ...errno says why; nothing is left under either name...
//
// A final name that exists and is no regular file (a device such as /dev/null or /dev/full, a
// pipe) is written in place: there is nothing there to keep.
#pragma once
#include <cstdio>

namespace output {

struct OutputFile {
  FILE* file = nullptr;        // open for writing until closed
  const char* path = nullptr;  // the final name
  int slot = -1;               // the temporary name's entry in the list of temporaries; -1: none
  bool failed = false;         // a close failed: only a discard is left
};

// Opens a temporary file beside path (or path itself, when it is no regular file). false with
// errno set when it cannot be made; a folder as path is EISDIR.
bool output_open(OutputFile* f, const char* path);
// Where the bytes are being written now: the temporary name, or path when written in place.
const char* output_written_path(const OutputFile* f);
// Flushes and closes the file, keeping it under its temporary name (for a reader before the
// commit). false with errno set when the data did not all reach the file.
bool output_close(OutputFile* f);
// Closes the file if it is open, then renames it onto its final name. false with errno set
// when the close or the rename failed; the temporary file is then removed.
bool output_commit(OutputFile* f);
// Closes the file if it is open and removes the temporary file. Keeps errno.
void output_discard(OutputFile* f);

// Opens a file to read in binary (its name in UTF-8 on every system); nullptr with errno set.
FILE* open_input(const char* path);

// Removes every temporary file not yet committed or discarded. Async-signal-safe (unlink
// only), for signal handlers and exit.
void output_remove_temporaries();

}  // namespace output
