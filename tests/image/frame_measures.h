#pragma once

#include <cstddef>
#include <vector>

#include "gpu/frame.h"

// Measures behind the frame invariants that hold on any driver.

// Brightness (Rec. 601 luma, 0..255) between the darkest and the brightest
// 2 % of the pixels: large for a drawn scene, near 0 for a uniform frame.
// Trimming the tails keeps a few stray pixels from passing a blank frame.
int brightnessSpread(const Frame& frame);

// Pixels lit warm and bright, as the firefly's yellow glow is: red at least
// `minRed`, red above green above blue, green at least 60 % of red (yellow or
// orange, not the red paint of a shield) and blue well below red (saturated,
// not a pale surface in warm light).
std::size_t warmGlowPixels(const Frame& frame, int minRed);

// The largest channel distance of any pixel from the grey (v, v, v).
int largestDistanceFromGrey(const Frame& frame, int v);

// The skyline: in each column, the first row from the top whose pixel is not
// exactly the clear grey (v, v, v); the frame's height where every pixel is.
std::vector<int> skylineRows(const Frame& frame, int clearGrey);

// How often a curve turns: its peaks and notches that rise (or sink) at
// least `minRise` against the curve on both sides. Smaller wiggles, and the
// curve's two ends, do not count.
int curveTurns(const std::vector<int>& curve, int minRise);
