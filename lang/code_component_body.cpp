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
#include "platform/app_settings.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/text_area_body.h"

namespace {

// The band's colour by mode; 0 for none.
DWORD BandColour(int mode) {
  switch (mode) {
    case CInstCodeEdit::kModeAssembler: return 0xFF006000;
    case CInstCodeEdit::kModeCode: return 0xFF000060;
    case CInstCodeEdit::kModeEvents: return 0xFF600000;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry

void CInstCodeEdit::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // Without a symbol the caller's four values are left untouched, so they need sensible contents
  // beforehand.
  if (m_pSymbol == nullptr) return;
  kn::panel::TextAreaBodyRect(m_x, m_y, m_fWidth, m_fHeight, zoom, x, y, w, h);
}

// The text area starts one grid unit in from the left edge. Both ranges are half-open: at width
// 20, x = 1 hits and x = 21 misses.
bool CInstCodeEdit::HitTestBody(float x, float y) { return x >= 1.0f && x < 1.0f + m_fWidth && y >= 0.0f && y < m_fHeight; }

int CInstCodeEdit::GetBodyCursor(int, int) { return 1; }

void CInstCodeEdit::PlaceOutputs() {
  // Outputs stand in one column two units beyond the text width, so width 20 gives 22. Resize caps
  // the width at 240, which makes 242 and still fits the byte.
  const BYTE x = static_cast<BYTE>(static_cast<int>(m_fWidth + 2.0f));
  for (int k = 0; k < GetOutputCount(); ++k) {
    // The stored index follows the list position, so this has to run again once outputs are added,
    // removed or reordered.
    OutputAt(k)->m_outIndex = static_cast<BYTE>(k);
    OutputAt(k)->m_xOffset = x;
  }
}

void CInstCodeEdit::Resize(float w, float h) {
  // The width stays within what a connector's one-byte offset can reach.
  m_fWidth = std::isfinite(w) ? std::clamp(w - 4.0f, 1.0f, 240.0f) : m_fWidth;
  // Each connector needs two grid units of height, and the inputs count one extra: 3 inputs and 2
  // outputs give 2 * max(4, 2) = 8.
  const float least = 2.0f * static_cast<float>(std::max(GetInputCount() + 1, GetOutputCount()));
  // The upper bound rises with `least`, because std::clamp needs ordered bounds: 130 outputs need
  // 260, above the usual 250. A height that is not finite keeps the present one, raised to `least`
  // if the connectors need it.
  m_fHeight = std::isfinite(h) ? std::clamp(h - 2.0f, least, std::max(least, 250.0f)) : std::max(m_fHeight, least);
  // The output column depends on the width just set.
  PlaceOutputs();
}

CRect CInstCodeEdit::GetEditorRect(float gridX, float gridY, float zoom, float offsetX, float offsetY) const {
  return kn::panel::TextAreaEditRect(gridX, gridY, m_fWidth, m_fHeight, zoom, offsetX, offsetY);
}

// ---------------------------------------------------------------------------
// Drawing

void CInstCodeEdit::Draw(Gdiplus::Graphics* g, float zoom, int, int) {
  kn::panel::DrawTextAreaComponent(this, g, zoom, m_fWidth);
}

void CInstCodeEdit::DrawAt(Gdiplus::Graphics* g, float x, float y, float z) {
  kn::panel::DrawTextAreaBody(this, g, x, y, z, m_fWidth, m_fHeight, BandColour(m_nMode), m_panelEditWnd.get(),
                              m_sText);
}

void CInstCodeEdit::RedrawInSchematic() {
  CSynth* synth = GetSynth();
  if (synth && synth->m_pSchematicWnd) synth->m_pSchematicWnd->RedrawComponent(this);
}

// ---------------------------------------------------------------------------
// Editing

void CInstCodeEdit::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return;
  kn::panel::OpenTextEditor(this, m_editWnd.get(), m_sText, m_fWidth, m_fHeight, CCodeEditWnd::kControlId);
}

void CInstCodeEdit::OnTextChanged() {
  // The member text is updated first, since the assembly text is derived from it.
  m_sText = m_editWnd->GetText();
  const bool compileAsYouType = GetSettings()->m_bCompileAsYouType;
  bool installed = false;
  // A text that fails to translate never reaches CompileCode, so `installed` stays false. With
  // compile-as-you-type off the call is still made, because Events mode splits its handlers either
  // way.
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
  // Outside a schematic window nobody can record the undo step, so the change goes unreported.
  CWnd* window = kn::panel::SchematicWindowOf(this);
  if (window == nullptr) return;
  SendEditChangeNotify(window, m_editWnd.get(), EditChangeNotify::kTextEditId, this, oldText, newText, byTab,
                       byClickOutside);
}

void CInstCodeEdit::SetData(CPtrArray* data) {
  // The first element is taken to be a CString pointer; missing data leaves the present text
  // alone.
  if (data == nullptr || data->GetSize() < 1 || (*data)[0] == nullptr) return;
  SetText(*static_cast<CString*>((*data)[0]));
  // Relinking follows SetText, which may have changed the connectors, and runs under a fresh event
  // id.
  L2R_RelinkInLinksChanged(NewEventId(), 0);
}
