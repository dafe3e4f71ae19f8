/*
 * Keeps one painter pointer for the whole process and passes caption drawing on to it; while the
 * pointer is null, a call draws nothing.
 */
#include "core/schematic_services.h"

namespace kn {
namespace {
SchematicPainter* g_painter = nullptr;
}  // namespace

void SetSchematicPainter(SchematicPainter* painter) { g_painter = painter; }
SchematicPainter* GetSchematicPainter() { return g_painter; }

}  // namespace kn

void DrawCompBody(Gdiplus::Graphics* g, DWORD argb, CString text, float x, float y, float size,
                  int width) {
  if (kn::SchematicPainter* p = kn::GetSchematicPainter()) p->DrawCompBody(g, argb, text, x, y, size, width);
}
