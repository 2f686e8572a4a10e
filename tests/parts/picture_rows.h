// picture_rows.h -- a check of a built-in run-length picture through the part's own decoder
// (fx::decode_picture_row): every row exactly width pixels, all below colours, and the last row
// ending where the file does.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/data.h"
#include "fx/fx.h"

namespace test {

inline ::testing::AssertionResult rows_fill_width(data::Blob picture, int32_t width,
                                                  int32_t colours) {
  fx::PictureHeader h = fx::picture_header(picture.bytes);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  for (int32_t r = 0; r < h.rows; r++) {
    // Filled with a value no pixel may have: a row that falls short leaves it at its end.
    std::fill(row.begin(), row.end(), static_cast<uint8_t>(colours));
    if (!fx::decode_picture_row(row.data(), width, r, picture.bytes, picture.size))
      return ::testing::AssertionFailure()
             << "row " << r << " is longer than " << width << " pixels or runs past the file";
    for (int32_t x = 0; x < width; x++)
      if (row[static_cast<size_t>(x)] >= colours)
        return ::testing::AssertionFailure()
               << "row " << r << " pixel " << x << " is " << int{row[static_cast<size_t>(x)]}
               << " (short, or a colour past " << colours - 1 << ")";
  }
  if (h.rows > 0 &&
      fx::decode_picture_row(row.data(), width, h.rows - 1, picture.bytes, picture.size - 1))
    return ::testing::AssertionFailure() << "bytes after the last row";
  return ::testing::AssertionSuccess();
}

}  // namespace test
