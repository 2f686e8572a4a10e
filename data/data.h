// data.h -- the built-in data as the build links it in (cmake/embed.cmake, written by tools/forge).
#pragma once
#include <cstddef>
#include <cstdint>

namespace data {

// One linked-in file: its bytes and its length.
struct Blob {
  const uint8_t* bytes;
  int32_t size;
};

}  // namespace data

// DATA_BLOB(files_U2A_001) is the Blob of data/files/U2A.001: the path below data/ with every
// character that is not a letter or digit turned into '_'. Use it at namespace scope once
// (DATA_DECLARE) and then as an expression (DATA_BLOB).
#define DATA_DECLARE(id)                                   \
  extern "C" const uint8_t zv_data_##id[];                 \
  extern "C" const uint8_t zv_data_##id##_end[]
#define DATA_BLOB(id) \
  (::data::Blob{zv_data_##id, static_cast<int32_t>(zv_data_##id##_end - zv_data_##id)})
