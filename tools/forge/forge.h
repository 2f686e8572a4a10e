// forge.h -- the asset generator: every authored piece of the demo's data, made from source
// in this folder, deterministically. Each generator writes its files below the output folder
// with forge::write_file; the same command always writes the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/forge/generators.h"  // every generator, declared

namespace forge {

using Bytes = std::vector<uint8_t>;

// Writes bytes to <output folder>/<path> (path below data/, such as "files/U2A.001").
void write_file(const char* path, const Bytes& bytes);
// The same for a named file of the asset store: pads with zeros (bytes its reader skips) or
// fails the forge when the content is longer than the manifest's size for that name.
void write_named_file(const char* name, Bytes bytes);
// Size the manifest gives a named file; -1 for an unknown name.
int32_t named_file_size(const char* name);
// Stops the forge with a message (a generator found its own output invalid).
[[noreturn]] void fail(const char* what);

// The lava lamp of the bulge's picture, also seen small on the credit screens.
Bytes paint_stretch_picture();

}  // namespace forge
