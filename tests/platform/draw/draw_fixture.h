// Shared helpers of the drawing-layer tests: an off-screen surface and
// pixel probes with tolerances.
#pragma once

#include <cstdlib>

#include <gtest/gtest.h>
#include <QImage>

#include "platform/draw/gdiplus.h"

namespace kn::test {

// A white back buffer in the window layer's format.
class Surface : public ::testing::Test {
 protected:
  explicit Surface(int w = 100, int h = 100) : image(w, h, QImage::Format_ARGB32_Premultiplied) {
    image.fill(Qt::white);
  }
  QImage image;

  QRgb At(int x, int y) const { return image.pixel(x, y); }
  bool IsWhite(int x, int y) const { return Near(At(x, y), 0xFFFFFFFF, 8); }


 public:
  static bool Near(QRgb a, QRgb b, int tol) {
    return std::abs(qAlpha(a) - qAlpha(b)) <= tol && std::abs(qRed(a) - qRed(b)) <= tol &&
           std::abs(qGreen(a) - qGreen(b)) <= tol && std::abs(qBlue(a) - qBlue(b)) <= tol;
  }
};

#define EXPECT_PIXEL(img, x, y, argb, tol)                                              \
  EXPECT_TRUE(::kn::test::Surface::Near((img).pixel((x), (y)), (argb), (tol)))          \
      << "pixel (" << (x) << ", " << (y) << ") is " << std::hex << (img).pixel((x), (y)) \
      << ", expected " << (argb)

}  // namespace kn::test
