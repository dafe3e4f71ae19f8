// The runtime's two pictures, drawn by the program: the splash picture
// (bitmap 195) and the picture a design without a front panel shows
// (bitmap 130).
#pragma once

#include <QImage>

#include "platform/types.h"

namespace kn {

constexpr UINT kBitmapFallback = 130;
constexpr UINT kBitmapSplash = 195;

// The picture of a bitmap resource; a null image for an unknown id.
QImage LoadBitmapResource(UINT id);

}  // namespace kn
