/*
 * Gives the layers below their schematic drawing, their route to the user-interface thread and two
 * cursors. The install functions hand over function-local statics or guard themselves with a flag,
 * so repeated calls do no harm and the painter pointer stays valid until the program ends. The
 * cursor pictures are drawn in code, not loaded.
 */
#include "schematic/schematic_painter.h"

#include <QImage>
#include <QPainter>

#include "core/schematic_services.h"
#include "core/ui_services.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd.h"
#include "canvas/drawing_helpers.h"

namespace kn {

namespace {

class LabelPainter : public SchematicPainter {
 public:
  void DrawCompBody(Graphics* g, DWORD /*argb*/, const CString& text, float x, float y, float size,
                    int width) override {
    if (g == nullptr || text.IsEmpty()) return;
    DrawLabelTag(g, text, x, y, size, static_cast<REAL>(width));
  }
  void DrawOutlineRect(CDC* dc, const CRect& rect, COLORREF colour, int penWidth) override {
    // Graphics needs a surface to draw on, so a device context without one draws no outline.
    if (dc == nullptr || dc->GetSurface() == nullptr) return;
    Graphics g(dc->GetSurface());
    Pen pen(Color(GetRValue(colour), GetGValue(colour), GetBValue(colour)),
            static_cast<REAL>(penWidth));
    g.DrawRectangle(&pen, static_cast<REAL>(rect.left), static_cast<REAL>(rect.top),
                    static_cast<REAL>(rect.Width()), static_cast<REAL>(rect.Height()));
  }
};

QImage CursorImage(bool text) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  if (text) {
    p.drawLine(8, 1, 8, 14);
    p.drawLine(5, 1, 11, 1);
    p.drawLine(5, 14, 11, 14);
  } else {
    // A pointing finger: the body cursor over something that reacts.
    p.setBrush(Qt::white);
    p.drawRoundedRect(4, 6, 9, 8, 2, 2);
    p.drawRect(5, 0, 3, 7);
  }
  return image;
}

}  // namespace

void InstallSchematicPainter() {
  static LabelPainter painter;
  if (GetSchematicPainter() == nullptr) SetSchematicPainter(&painter);
}

void InstallUiPoster() {
  static bool done = false;
  if (done) return;
  done = true;
  SetUiPoster([](UiTask task) { PostToUiLoop(std::move(task)); });
}

void RegisterSchematicCursors() {
  static bool done = false;
  if (done) return;
  done = true;
  // The hot spots match the drawn shapes: (6, 0) is the tip of the finger, which spans x 5 to 8
  // from y 0, and (8, 8) lies on the text beam's stem at x 8.
  RegisterCursorResource(104, CursorImage(false), CPoint(6, 0));
  RegisterCursorResource(169, CursorImage(true), CPoint(8, 8));
}

}  // namespace kn
