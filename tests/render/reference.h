// A plain, independent statement of the renderers' arithmetic for whole pictures: every
// working variable a float, each assignment evaluated in type T and rounded where
// stored. T = long double is what the renderers must match; T = float shows what a
// careless rounding would give.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

template <typename T>
int16_t iterate(float x, float y, float cr, float ci) {
  int16_t n = 0;
  do {
    const float xx = (T)x * x - (T)y * y + cr;
    y = (T)2 * x * y + ci;
    x = xx;
    n++;
  } while (n <= 100 && (T)x * x + (T)y * y < 4);
  return n;
}

// Counts of a Mandelbrot picture in file order.
template <typename T = long double>
std::vector<int16_t> mandel(int16_t x1, int16_t x2, int16_t x3, int16_t x4, int rr) {
  float xx1 = (T)x1 / 100, xx2 = (T)x2 / 100, xx3 = (T)x3 / 100, xx4 = (T)x4 / 100;
  std::vector<int16_t> counts;
  for (int i = 0; i < 300; i += rr)
    for (int j = 0; j < 300; j += rr) {
      float r = (T)i * (xx3 / (T)300) + xx1;
      float k = (T)j * (xx4 / (T)300) + xx2;
      counts.push_back(iterate<T>(0, 0, r, k));
    }
  return counts;
}

// Counts of a Julia picture in file order; c in hundredths.
template <typename T = long double>
std::vector<int16_t> julia(int16_t x1, int16_t x2, int16_t x3, int rr, int cr100, int ci100) {
  float xx1 = (T)x1 / 100, xx2 = (T)x2 / 100, xx3 = (T)x3 / 100;
  float cv2 = (T)cr100 / 100, cv1 = (T)ci100 / 100;
  std::vector<int16_t> counts;
  for (int i = 0; i < 300; i += rr)
    for (int j = 0; j < 300; j += rr) {
      T q = xx3 / (T)300;
      float qf = q;
      float r = (T)i * q + xx1;
      float k = (T)j * qf + xx2;
      counts.push_back(iterate<T>(r, k, cv2, cv1));
    }
  return counts;
}

}  // namespace reference
