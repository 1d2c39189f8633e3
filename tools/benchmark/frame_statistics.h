#pragma once

#include <vector>

// Nearest-rank percentile (0 < p <= 100) of the values; 0 for none.
double percentile(std::vector<double> values, double p);
inline double median(const std::vector<double>& values) { return percentile(values, 50.0); }
