// A skinned design: its panel is a background picture with a filmstrip knob
// over it (a tall picture of frames, one shown at a time through "Bitmap
// Area", chosen by the knob's value). The pictures travel in the design's
// bitmap block. Shared by the runtime's in-process panel test and the real
// program's test.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/design_header.h"
#include "core/bitmap_store.h"
#include "modules/panel_root.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/bitmap_file.h"
#include "prims/panel/drag_accumulate.h"
#include "program/design_parts.h"

namespace kn::test::skinned {

// Catalogue types of the design's components.
constexpr short kFloatMult = 56;
constexpr short kFloatInv = 305;     // -x
constexpr short kFloatInvert = 306;  // 1/x
constexpr short kPanel = 16;
constexpr short kRedraw = 132;
constexpr short kMouseArea = 65;
constexpr short kYDragAccumulate = 108;
constexpr short kBitmap = 105;
constexpr short kBitmapDraw = 106;
constexpr short kBitmapArea = 172;

// The panel's zoom: pixels per grid unit; the panel is 50 x 30 grid units.
constexpr int kZoom = 8;
// The background: its left half and its right half.
constexpr std::uint32_t kLeft = 0xFF203040, kRight = 0xFF406080;
// The filmstrip: kFrames frames of kSide x kSide pixels, one under the
// other, each a disc of its own colour on a transparent ground. The knob
// shows it at grid (36, 18), 8 x 8 grid units (kSide pixels at zoom 8).
constexpr int kFrames = 8, kSide = 64;
constexpr int kKnobX = 36, kKnobY = 18;
constexpr std::uint32_t FrameColour(int frame) {
  return 0xFF000000u | static_cast<std::uint32_t>(frame * 30 + 20) << 16 | 0x00A000u |
         static_cast<std::uint32_t>(200 - frame * 20);
}

inline Gdiplus::Bitmap* Background() {
  auto* image = new Gdiplus::Bitmap(400, 240, Gdiplus::PixelFormat32bppARGB);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 400; ++x) image->SetPixel(x, y, Gdiplus::Color(x < 200 ? kLeft : kRight));
  }
  return image;
}

inline Gdiplus::Bitmap* Filmstrip() {
  auto* image = new Gdiplus::Bitmap(kSide, kSide * kFrames, Gdiplus::PixelFormat32bppARGB);
  for (int f = 0; f < kFrames; ++f) {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int dx = x - kSide / 2, dy = y - kSide / 2;
        const bool inside = dx * dx + dy * dy < (kSide / 2 - 4) * (kSide / 2 - 4);
        image->SetPixel(x, f * kSide + y, Gdiplus::Color(inside ? FrameColour(f) : 0x00000000u));
      }
    }
  }
  return image;
}

// The knob's value (0 to 1, down by 1/32 a grid square dragged down) picks
// frame value × (kFrames − 1); the design stores 5/7, frame 5.
inline void BuildSkinnedDesign(CSynth& synth, CInstCustom& root, kn::DesignHeader& header) {
  root.m_sLabel = "Skinned";
  kn::DesignParts parts(synth, root, 100);
  auto add = [&](short type, int x, int y) { return parts.Add(type, x, y); };
  auto link = [&](CInst* from, int out, CInst* to, int in) { parts.Link(from, out, to, in); };
  auto feed = [&](short type, int x, int y, std::initializer_list<CInst*> from) {
    return parts.Feed(type, x, y, from);
  };
  auto constant = [&](int n) { return parts.Number(n); };
  CInst* one = constant(1);
  auto bitmap = [&](int x, int y, Gdiplus::Bitmap* image) {
    CInst* inst = add(kBitmap, x, y);
    if (auto* b = dynamic_cast<CInstBitmapFile*>(inst)) b->Hold(synth.m_bitmapStore.Add(new CKNBitmap(image)));
    return inst;
  };

  CInst* knob = add(kYDragAccumulate, 64, 40);
  link(one, 0, knob, 2);                                                                    // maximum 1
  link(feed(kFloatInv, 56, 48, {feed(kFloatInvert, 56, 44, {constant(32)})}), 0, knob, 3);  // -1/32
  if (auto* accumulator = dynamic_cast<CInstMouseDragAcu*>(knob)) accumulator->m_fValue = 5.0f / 7.0f;

  CInst* panel = add(kPanel, 2, 40);
  CInst* redraw = feed(kRedraw, 12, 40, {panel});
  link(knob, 0, redraw, 1);
  // The background at its natural size (no area): 400 x 240 pixels.
  CInst* background = feed(kBitmapDraw, 22, 40, {redraw});
  link(bitmap(22, 30, Background()), 0, background, 2);
  // The knob: the frame's rectangle of the strip into its place.
  CInst* strip = add(kBitmapArea, 32, 40);
  link(background, 0, strip, 0);
  link(bitmap(32, 30, Filmstrip()), 0, strip, 1);
  CInst* top = feed(kFloatMult, 42, 30, {knob, constant((kFrames - 1) * kSide)});
  link(parts.Area(42, 20, nullptr, top, constant(kSide), constant(kSide)), 0, strip, 2);
  CInst* place = parts.Area(52, 20, constant(kKnobX), constant(kKnobY), constant(8), constant(8));
  link(place, 0, strip, 3);
  CInst* mouse = feed(kMouseArea, 52, 40, {redraw, place});
  link(mouse, 0, knob, 0);

  if (auto* front = dynamic_cast<kn::PanelRoot*>(panel)) {
    front->SetAreaWidth(50 + 4);
    front->SetAreaHeight(30 + 2);
  }
  root.SetPanelClientArea(1.0f, 1.0f, 50, 30);
  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
}

}  // namespace kn::test::skinned
