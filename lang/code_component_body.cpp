// The code component's body on the schematic: a white text area that shows
// the text, framed by a band whose colour tells the mode, inputs down the
// left side and outputs down the right; a press on the text area opens the
// in-place editor.
#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/schematic_services.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "editing/edit_change_notify.h"
#include "lang/code_component.h"
#include "lang/code_edit_wnd.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"

namespace {

constexpr DWORD kShadowColour = 0x80808080;  // alpha 128, grey
constexpr DWORD kLabelColour = 0x80FFFFFF;   // white, alpha 128

// The band's colour by mode; 0 for none.
DWORD BandColour(int mode) {
  switch (mode) {
    case CInstCodeEdit::kModeAssembler: return 0xFF006000;
    case CInstCodeEdit::kModeCode: return 0xFF000060;
    case CInstCodeEdit::kModeEvents: return 0xFF600000;
    default: return 0;
  }
}

int Trunc(float value) { return static_cast<int>(value); }

CWnd* SchematicWindow(CInst* inst) {
  CSynth* synth = inst->GetSynth();
  return synth ? dynamic_cast<CWnd*>(synth->m_pSchematicWnd) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

void CInstCodeEdit::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  if (m_pSymbol == nullptr) return;
  *x = Trunc((static_cast<float>(m_x) - 1.0f) * zoom);
  *y = Trunc((static_cast<float>(m_y) - 1.0f) * zoom);
  *w = Trunc((m_fWidth + 4.0f) * zoom);
  *h = Trunc((m_fHeight + 2.0f) * zoom);
}

bool CInstCodeEdit::HitTestBody(float x, float y) { return x >= 1.0f && x < 1.0f + m_fWidth && y >= 0.0f && y < m_fHeight; }

int CInstCodeEdit::GetBodyCursor(int, int) { return 1; }

void CInstCodeEdit::PlaceOutputs() {
  const BYTE x = static_cast<BYTE>(static_cast<int>(m_fWidth + 2.0f));
  for (int k = 0; k < GetOutputCount(); ++k) {
    OutputAt(k)->m_outIndex = static_cast<BYTE>(k);
    OutputAt(k)->m_xOffset = x;
  }
}

void CInstCodeEdit::Resize(float w, float h) {
  // The width stays within what a connector's one-byte offset can reach.
  m_fWidth = std::isfinite(w) ? std::clamp(w - 4.0f, 1.0f, 240.0f) : m_fWidth;
  const float least = 2.0f * static_cast<float>(std::max(GetInputCount() + 1, GetOutputCount()));
  m_fHeight = std::isfinite(h) ? std::clamp(h - 2.0f, least, std::max(least, 250.0f)) : std::max(m_fHeight, least);
  PlaceOutputs();
}

CRect CInstCodeEdit::GetEditorRect(float gridX, float gridY, float zoom, float offsetX, float offsetY) const {
  const float left = (gridX + 1.0f) * zoom - offsetX;
  const float top = gridY * zoom - offsetY;
  return CRect(Trunc(left + 1.5f), Trunc(top + 1.5f), Trunc(left + m_fWidth * zoom - 0.5f),
               Trunc(top + m_fHeight * zoom - 0.5f));
}

// ---------------------------------------------------------------------------
// Drawing

void CInstCodeEdit::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  DrawAt(g, static_cast<float>(m_x) * zoom, (static_cast<float>(m_y) - 1.0f) * zoom, zoom);
  DrawCompBody(g, kLabelColour, m_sLabel, static_cast<float>(m_x) * zoom, (static_cast<float>(m_y) - 1.5f) * zoom,
               1.1f * zoom, Trunc(m_fWidth * zoom));
}

void CInstCodeEdit::DrawAt(Gdiplus::Graphics* g, float x, float y, float z) {
  if (g == nullptr || z <= 0.0f) return;
  // The component's own grid position: the body starts one unit above it.
  const float gx = x / z, gy = y / z + 1.0f;
  const float w = m_fWidth, h = m_fHeight;
  Gdiplus::SolidBrush shadow{Gdiplus::Color(kShadowColour)};
  g->FillRectangle(&shadow, x + 0.4f * z, y + z, (w + 2.0f) * z, (h + 0.8f) * z);
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->DrawShadow(g, z, gx, gy);
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->DrawShadow(g, z, gx, gy);
  if (const DWORD band = BandColour(m_nMode)) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(band)};
    g->FillRectangle(&brush, x, y + 0.6f * z, (w + 2.0f) * z, (h + 0.8f) * z);
  }
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->Draw(g, z, gx, gy);
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->Draw(g, z, gx, gy);
  Gdiplus::SolidBrush white{Gdiplus::Color(255, 255, 255, 255)};
  g->FillRectangle(&white, x + z, y + z, w * z, h * z);
  if (m_panelEditWnd->GetText() != m_sText) m_panelEditWnd->SetText(m_sText);
  const CRect area = GetEditorRect(gx, gy, z, 0.0f, 0.0f);
  m_panelEditWnd->RenderText(g, Gdiplus::RectF(static_cast<float>(area.left), static_cast<float>(area.top),
                                               static_cast<float>(area.Width()), static_cast<float>(area.Height())),
                             z);
}

void CInstCodeEdit::RedrawInSchematic() {
  CSynth* synth = GetSynth();
  if (synth && synth->m_pSchematicWnd) synth->m_pSchematicWnd->RedrawComponent(this);
}

// ---------------------------------------------------------------------------
// Editing

void CInstCodeEdit::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown || m_editWnd->IsOpen()) return;
  CWnd* parent = SchematicWindow(this);
  if (parent == nullptr) return;
  CInstCustom* module = kn::AsModule(m_pParent);
  const float zoom = module ? module->GetZoom() : 8.0f;
  float viewX = 0.0f, viewY = 0.0f;
  if (module) module->GetViewOffset(&viewX, &viewY);
  if (m_editWnd->GetText() != m_sText) m_editWnd->SetText(m_sText);
  m_editWnd->Open(parent, GetEditorRect(m_x, m_y, zoom, viewX, viewY), zoom);
}

void CInstCodeEdit::OnTextChanged() {
  m_sText = m_editWnd->GetText();
  const bool compileAsYouType = GetSettings()->m_bCompileAsYouType;
  bool installed = false;
  if (DeriveAssemblyText()) installed = CompileCode(compileAsYouType);
  m_editWnd->Recolour();
  m_panelEditWnd->Recolour();
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  TriggerCodeOutput();
  // Refused code leaves the running streams as they are.
  if (compileAsYouType && installed) synth->UpdateAfterChange(true, false, true);
}

void CInstCodeEdit::NotifyCodeChange(const CString& oldText, const CString& newText, bool byTab,
                                     bool byClickOutside) {
  CWnd* window = SchematicWindow(this);
  if (window == nullptr) return;
  SendEditChangeNotify(window, m_editWnd.get(), EditChangeNotify::kTextEditId, this, oldText, newText, byTab,
                       byClickOutside);
}

void CInstCodeEdit::SetData(CPtrArray* data) {
  if (data == nullptr || data->GetSize() < 1 || (*data)[0] == nullptr) return;
  SetText(*static_cast<CString*>((*data)[0]));
  L2R_RelinkInLinksChanged(NewEventId(), 0);
}
