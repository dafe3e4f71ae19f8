/*
 * Lays out, paints and opens for editing a text area that sits on the schematic. The rectangle
 * helpers turn grid positions into whole pixels, and painting and the in-place editor share one of
 * them, so drawn and edited text line up. A caller-supplied editor object renders the text while
 * painting and becomes a child of the schematic window when opened.
 */
#include "prims/panel/text_area_body.h"

#include "core/connectors.h"
#include "core/schematic_services.h"
#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn::panel {

namespace {

constexpr DWORD kShadowColour = 0x80808080;  // alpha 128, grey
constexpr DWORD kLabelColour = 0x80FFFFFF;   // white, alpha 128

int Trunc(float value) { return static_cast<int>(value); }

}  // namespace

// Reaches past the text area by two units at each side and one above and below: position (10, 5),
// size 20 by 10 and zoom 8 give x 72, y 32, w 192, h 96.
void TextAreaBodyRect(int gridX, int gridY, float width, float height, float zoom, int* x, int* y, int* w, int* h) {
  *x = Trunc((static_cast<float>(gridX) - 1.0f) * zoom);
  *y = Trunc((static_cast<float>(gridY) - 1.0f) * zoom);
  *w = Trunc((width + 4.0f) * zoom);
  *h = Trunc((height + 2.0f) * zoom);
}

CRect TextAreaEditRect(float gridX, float gridY, float width, float height, float zoom, float offsetX,
                       float offsetY) {
  const float left = (gridX + 1.0f) * zoom - offsetX;
  const float top = gridY * zoom - offsetY;
  // The edges move one pixel inwards, and the other half pixel makes truncation round to nearest
  // for positive values: at gridX 10, width 20, zoom 8 and no offset, left 88 becomes 89 and right
  // 248 becomes 247.
  return CRect(Trunc(left + 1.5f), Trunc(top + 1.5f), Trunc(left + width * zoom - 0.5f),
               Trunc(top + height * zoom - 0.5f));
}

void DrawTextAreaBody(CInst* inst, Gdiplus::Graphics* g, float x, float y, float z, float width, float height,
                      DWORD frame, CTextEditorWnd* render, const CString& text) {
  // A zero zoom must stop here, since the grid position below is found by dividing by it.
  if (g == nullptr || z <= 0.0f) return;
  // The component's own grid position: the body starts one unit above it.
  const float gx = x / z, gy = y / z + 1.0f;
  const float w = width, h = height;
  Gdiplus::SolidBrush shadow{Gdiplus::Color(kShadowColour)};
  g->FillRectangle(&shadow, x + 0.4f * z, y + z, (w + 2.0f) * z, (h + 0.8f) * z);
  // Connector shadows go down before the frame and the connectors themselves after it, so the
  // frame covers the shadows but not the connectors.
  for (CObject* o : inst->m_outputs) static_cast<CInstOutput*>(o)->DrawShadow(g, z, gx, gy);
  for (CObject* i : inst->m_inputs) static_cast<CInstInput*>(i)->DrawShadow(g, z, gx, gy);
  if (frame != 0) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(frame)};
    g->FillRectangle(&brush, x, y + 0.6f * z, (w + 2.0f) * z, (h + 0.8f) * z);
  }
  for (CObject* o : inst->m_outputs) static_cast<CInstOutput*>(o)->Draw(g, z, gx, gy);
  for (CObject* i : inst->m_inputs) static_cast<CInstInput*>(i)->Draw(g, z, gx, gy);
  Gdiplus::SolidBrush white{Gdiplus::Color(255, 255, 255, 255)};
  g->FillRectangle(&white, x + z, y + z, w * z, h * z);
  // The text draws through the graphics' own transform, so the rectangle
  // stays in its coordinates.
  if (render->GetText() != text) render->SetText(text);
  // The offsets are zero because gx and gy were derived from x and y, which already are in the
  // graphics' coordinates; the result lies just inside the white area, as (gx + 1) * z equals x +
  // z.
  const CRect area = TextAreaEditRect(gx, gy, w, h, z, 0.0f, 0.0f);
  render->RenderText(g, Gdiplus::RectF(static_cast<float>(area.left), static_cast<float>(area.top),
                                       static_cast<float>(area.Width()), static_cast<float>(area.Height())),
                     z);
}

void DrawTextAreaComponent(CInst* inst, Gdiplus::Graphics* g, float zoom, float width) {
  const float x = static_cast<float>(inst->m_x) * zoom;
  inst->DrawAt(g, x, (static_cast<float>(inst->m_y) - 1.0f) * zoom, zoom);
  // The label is placed half a grid unit above the body's top edge.
  DrawCompBody(g, kLabelColour, inst->m_sLabel, x, (static_cast<float>(inst->m_y) - 1.5f) * zoom, 1.1f * zoom,
               Trunc(width * zoom));
}

CWnd* SchematicWindowOf(CInst* inst) {
  CSynth* synth = inst->GetSynth();
  // The cast gives null both for an unset window and for an object that is not a CWnd.
  return synth ? dynamic_cast<CWnd*>(synth->m_pSchematicWnd) : nullptr;
}

bool OpenTextEditor(CInst* inst, CTextEditorWnd* editor, const CString& text, float width, float height, UINT id) {
  if (editor->IsOpen()) return false;
  CWnd* parent = SchematicWindowOf(inst);
  if (parent == nullptr) return false;
  CInstCustom* module = kn::AsModule(inst->m_pParent);
  // Without an owning module the editor is placed at zoom 8 with no view offset.
  const float zoom = module ? module->GetZoom() : 8.0f;
  float viewX = 0.0f, viewY = 0.0f;
  if (module) module->GetViewOffset(&viewX, &viewY);
  // The editor starts from the text as it is now, whatever reached the
  // component while the editor was closed.
  if (editor->GetText() != text) editor->SetText(text);
  return editor->Open(parent, TextAreaEditRect(inst->m_x, inst->m_y, width, height, zoom, viewX, viewY), zoom, id);
}

}  // namespace kn::panel
