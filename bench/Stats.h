// Summary figures of a series of measurements in milliseconds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

struct Summary {
  std::size_t count = 0;
  double mean = 0, sd = 0, min = 0, max = 0, median = 0, p99 = 0;
};

// Sorts its own copy, so the caller's order stays, and interpolates between neighbouring ranks:
// 10, 20, 40, 80 at q = 0.5 give pos 1.5, hence 30.
inline double Quantile(std::vector<double> sorted, double q) {
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  const double pos = q * (sorted.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(std::floor(pos));
  // At q = 1, or with one value, lo is already the last index.
  const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (pos - lo) * (sorted[hi] - sorted[lo]);
}

inline Summary Summarise(const std::vector<double>& values) {
  Summary s;
  s.count = values.size();
  // Dividing by zero and reading end() are avoided; count 0 marks the zeros as no data.
  if (values.empty()) return s;
  for (double v : values) s.mean += v;
  s.mean /= values.size();
  for (double v : values) s.sd += (v - s.mean) * (v - s.mean);
  // Divides by n, not n - 1: values 1 and 3 give 1.
  s.sd = std::sqrt(s.sd / values.size());
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  s.median = Quantile(values, 0.5);
  s.p99 = Quantile(values, 0.99);
  return s;
}

}  // namespace bench
