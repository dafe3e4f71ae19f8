// Redrawing a front panel into the back buffer: 1000 × 600 pixels, 500
// mixed primitives (rounded rectangles with gradients, text, lines and a
// bitmap), anti-aliased. Pens, brushes and fonts are made and deleted per
// primitive, as the panel primitives do.
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QImage>

#include "platform/draw/gdiplus.h"

namespace {

// `d` is the corner diameter, not the radius, and must not exceed `w` or `h`, or the straight
// edges run backwards. With w 60 and d 8 the top edge goes from x + 8 to x + 52.
void FillRoundRect(Graphics& g, const Brush& brush, REAL x, REAL y, REAL w, REAL h, REAL d) {
  GraphicsPath p;
  // Angles run clockwise from the right, so each arc ends where the next edge starts.
  p.AddArc(x, y, d, d, 180, 90);
  p.AddLine(x + d, y, x + w - d, y);
  p.AddArc(x + w - d, y, d, d, 270, 90);
  p.AddLine(x + w, y + d, x + w, y + h - d);
  p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  p.AddLine(x + w - d, y + h, x + d, y + h);
  p.AddArc(x, y + h - d, d, d, 90, 90);
  p.AddLine(x, y + h - d, x, y + d);
  p.CloseFigure();
  g.FillPath(&brush, &p);
}

void DrawPanel(QImage& buffer, Bitmap& knob, int primitives) {
  Graphics g(&buffer);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  g.SetTextRenderingHint(TextRenderingHintAntiAlias);
  g.Clear(Color(0xFF303030));
  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  for (int i = 0; i < primitives; ++i) {
    // The position follows from `i` alone, so every redraw does the same work: i = 30 gives x 170,
    // y 470 and, as 30 % 4 is 2, a line.
    const REAL x = REAL((i * 37) % 940), y = REAL((i * 53) % 560);
    switch (i % 4) {
      case 0: {
        // One pixel larger than the shape on each side, which keeps the filled edge off the
        // gradient's own border.
        LinearGradientBrush grad(RectF(x - 1, y - 1, 62, 32), Color(0xFF6080C0),
                                 Color(0xFF203050), 90.0f);
        FillRoundRect(g, grad, x, y, 60, 30, 8);
        break;
      }
      case 1: {
        const Font font(u"Arial", 12, FontStyleRegular, UnitPixel);
        SolidBrush white(0xFFE0E0E0);
        g.DrawString(u"Cutoff 440 Hz", -1, &font, RectF(x, y, 90, 20), &centred, &white);
        break;
      }
      case 2: {
        Pen pen(Color(0xFF80FF80), 1.5f);
        g.DrawLine(&pen, x, y, x + 50, y + 25);
        break;
      }
      case 3:
        g.DrawImage(&knob, RectF(x, y, 32, 32), 0, 0, 32, 32, UnitPixel);
        break;
    }
  }
}

void BM_PanelRedraw(benchmark::State& state) {
  // QGuiApplication keeps references to these, so they must outlive this call.
  static int argc = 1;
  static char name[] = "bench_draw";
  static char* argv[] = {name, nullptr};
  // The function is entered repeatedly, but a process may hold only one application object.
  if (!QGuiApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
  QImage buffer(1000, 600, QImage::Format_ARGB32_Premultiplied);
  Bitmap knob(32, 32);
  {
    // Painted before the timed loop; the scope ends `kg` before the bitmap is drawn from.
    Graphics kg(&knob);
    kg.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush grey(0xFFA0A0A0);
    kg.FillEllipse(&grey, 1, 1, 30, 30);
  }
  const int primitives = int(state.range(0));
  for (auto _ : state) {
    DrawPanel(buffer, knob, primitives);
    // `constBits` reads without detaching, so no image copy enters the timing.
    benchmark::DoNotOptimize(buffer.constBits());
  }
}
BENCHMARK(BM_PanelRedraw)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
