// raster.cpp -- the palette quantiser of the forge's painters (k-means on 6-bit colours).
#include "tools/forge/paint/raster.h"

#include <algorithm>

namespace forge::paint {

// Perceptual-ish weighted squared distance.
static float distance(Rgb a, Rgb b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// Luminance for ordering.
static float luma(Rgb c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The nearest palette entry from first on.
int nearest(const std::vector<Rgb>& palette, Rgb c, int first) {
  int best = first;
  float best_d = 1e30f;
  for (int i = first; i < static_cast<int>(palette.size()); i++) {
    float d = distance(palette[i], c);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// k-means over every third pixel, rounded to 6 bits, sorted dark to light.
std::vector<Rgb> choose_palette(const std::vector<Rgb>& image, int count, int iterations) {
  std::vector<Rgb> samples;
  for (size_t i = 0; i < image.size(); i += 3) samples.push_back(image[i]);
  std::vector<Rgb> sorted = samples;
  std::stable_sort(sorted.begin(), sorted.end(), [](Rgb a, Rgb b) { return luma(a) < luma(b); });
  std::vector<Rgb> centres(static_cast<size_t>(count));
  for (int k = 0; k < count; k++)
    centres[static_cast<size_t>(k)] =
        sorted[(sorted.size() - 1) * static_cast<size_t>(k) / static_cast<size_t>(count - 1)];
  std::vector<int> owner(samples.size());
  for (int it = 0; it < iterations; it++) {
    std::vector<Rgb> sum(centres.size(), Rgb{0, 0, 0});
    std::vector<int> n(centres.size(), 0);
    for (size_t i = 0; i < samples.size(); i++) {
      int k = nearest(centres, samples[i], 0);
      sum[static_cast<size_t>(k)] = sum[static_cast<size_t>(k)] + samples[i];
      n[static_cast<size_t>(k)]++;
    }
    for (size_t k = 0; k < centres.size(); k++)
      if (n[k]) centres[k] = sum[k] * (1.0f / static_cast<float>(n[k]));
  }
  for (Rgb& c : centres) c = {six_bit(c.r) / 63.0f, six_bit(c.g) / 63.0f, six_bit(c.b) / 63.0f};
  std::stable_sort(centres.begin(), centres.end(), [](Rgb a, Rgb b) { return luma(a) < luma(b); });
  return centres;
}

}  // namespace forge::paint
