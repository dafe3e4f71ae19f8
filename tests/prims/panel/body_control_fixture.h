// Fixtures of the body controls (the poly slider and the ADSR control):
// one drives a control in the schematic window with synthetic mouse
// messages and paints it off-screen; the other plays it in a poly section
// through the offline runner (control × velocity → Poly to Mono).
#pragma once

#include <QImage>

#include <cstdlib>

#include "catalogue/catalogue_build.h"
#include "core/symbol.h"
#include "tests/prims/panel/panel_fixture.h"
#include "tests/prims/panel/schematic_panel_window.h"
#include "tests/stream/poly_fixture.h"

namespace kn::test {

class BodyControlTest : public PanelTest {
 protected:
  static constexpr float kZoom = 10.0f;

  void SetUp() override {
    PanelTest::SetUp();
    m_root->SetZoom(kZoom);
    m_synth.m_pCurrentModule = m_root.get();
  }
  void TearDown() override {
    m_synth.m_pCurrentModule = nullptr;
    m_synth.m_pCaptureOwner = nullptr;
    PanelTest::TearDown();
  }

  // A control of the type at grid (2, 3).
  template <class T>
  T* Control(short type) {
    T* c = Make<T>(type);
    c->SetPos(2, 3, kZoom);
    return c;
  }

  // Client pixel of a point of the control area (grid units from its
  // top-left corner, one unit inside the body at (2, 3)).
  static CPoint AreaPixel(float gx, float gy) {
    return CPoint(static_cast<int>((3.0f + gx) * kZoom), static_cast<int>((4.0f + gy) * kZoom));
  }
  static void Send(SchematicPanelWindow& window, UINT message, CPoint p, WPARAM flags = 0) {
    window.Wnd().SendMessage(message, flags, MAKELPARAM(p.x, p.y));
  }

  // The control painted into a white picture of 300 x 150 pixels.
  static QImage Painted(CInst* c, int dx = 0, int dy = 0) {
    QImage image(300, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      Gdiplus::Graphics g(&image);
      c->Draw(&g, kZoom, 0, 0);
      if (dx != 0 || dy != 0) c->DrawValue(&g, kZoom, dx, dy);
    }
    return image;
  }
  static bool Near(QRgb pixel, QRgb expected) {
    return std::abs(qRed(pixel) - qRed(expected)) <= 3 && std::abs(qGreen(pixel) - qGreen(expected)) <= 3 &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= 3;
  }
};

// The handle's colour (alpha 128) and the value line's (alpha 200) over
// the black control area, and the line over the handle.
inline constexpr QRgb kHandleOnBlack = qRgb(128, 128, 0);
inline constexpr QRgb kLineOnBlack = qRgb(200, 200, 50);
inline constexpr QRgb kLineOnHandle = qRgb(228, 228, 50);

class BodyControlSection : public PolyFixture {
 protected:
  static void SetUpTestSuite() { BuildCatalogue(); }

  // The control's output × the voice's velocity, to Poly to Mono.
  template <class T>
  T* Play(short type) {
    T* c = m_runner.Add<T>(GetSymbolByType(type));
    TextPrim* product = m_runner.Add<TextPrim>(m_twoIn, polytexts::kMultiply);
    m_runner.Link(c, 0, product, 0);
    m_runner.Link(m_midi, 2, product, 1);
    m_runner.Link(product, 0, m_polyToMono, 0);
    EXPECT_TRUE(m_runner.Compile());
    return c;
  }
  const std::vector<float>& Samples() const { return m_runner.Channel(0); }
};

}  // namespace kn::test
