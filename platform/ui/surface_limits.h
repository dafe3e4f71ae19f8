// The largest back buffer a window can be given: each side at most 32,767
// pixels (the coordinate range of the raster painter's fast paths and of
// the framework's drawing calls) and at most 2^26 pixels in all (a 256 MiB
// ARGB buffer). A window sized from stored data (a design's panel) checks
// the size here first.
#pragma once

namespace kn {

constexpr int kMaxSurfaceSide = 32767;
constexpr long long kMaxSurfacePixels = 1LL << 26;

constexpr bool SurfaceFits(long long width, long long height) {
  return width >= 0 && height >= 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide &&
         width * height <= kMaxSurfacePixels;
}

}  // namespace kn
