/*
 * Implements a text box component: its stored text, its optional copy on the properties panel, its
 * width, its file data and its drawing. Text set from outside or copied from another box goes
 * through SendChange, which triggers output 0 under a fresh id. The panel side needs its steps in
 * order: first the panel item, then the control module loaded into it, then a trigger to refresh
 * it. While the design is shown from a module reference, a box marked as a reference variable
 * displays the reference's item instead of its own text. Resize and the geometry methods share
 * m_fWidth, the width of the edit field alone.
 */
#include "prims/panel/edit_base.h"

#include <algorithm>
#include <cmath>

#include "core/connectors.h"
#include "core/helpers.h"
#include "core/inst_reference.h"
#include "core/mouse_msg.h"
#include "core/schematic_services.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"
#include "modules/property.h"
#include "platform/archive.h"

namespace {

using kn::panel::TruncInt;

// Colours are alpha, red, green, blue; the alpha 0x80 lets what lies beneath show through the
// shadow and the caption.
constexpr DWORD kShadow = 0x80808080;
constexpr DWORD kBody = 0xFF006000;
constexpr DWORD kGreyedField = 0xFF808080;
constexpr DWORD kField = 0xFFFFFFFF;
constexpr DWORD kMarkerLetter = 0xFFE6E6E6;
constexpr DWORD kCaption = 0x80FFFFFF;

// Stored widths are kept where float holds whole grid units exactly.
constexpr float kMaxStoredWidth = 1048576.0f;

}  // namespace

CInstEditBase::CInstEditBase(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

CInstEditBase::~CInstEditBase() {
  // The edit window goes first, while the box and its panel item still exist.
  CloseEditWindow();
  delete m_pPanelItem;
}

CNamedArea* CInstEditBase::FindEditArea() const {
  return m_pSymbol ? m_pSymbol->FindNamedArea("editArea") : nullptr;
}

// --- Change and panel --------------------------------------------------------

void CInstEditBase::SendChange() {
  // A change that arrives while m_bSending is set is dropped, not queued.
  if (m_bSending) return;
  const int id = NewEventId();
  // Kept before the trigger leaves, so that code run from within SendOut already finds the new id.
  m_nLastTriggerId = id;
  SendOut(id);
}

void CInstEditBase::SendOut(int id) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
}

void CInstEditBase::CreatePanelItem() {
  // Creates the item at most once, so callers may ask freely. The box owns it and deletes it in
  // its destructor.
  if (m_pPanelItem == nullptr) m_pPanelItem = new CPanelItem(this, nullptr);
}

void CInstEditBase::TriggerPanel(int id) {
  if (m_bInPanel && m_pPanelItem) m_pPanelItem->SendTrigger(id, 0);
}

void CInstEditBase::RepaintIfShown() {
  if (CSynth* synth = GetSynth()) synth->RepaintIfShown(this);
}

void CInstEditBase::UpdateWinCtrl() {
  // Each call flips the state. Switching off leaves the panel item and its control in place;
  // switching on again reuses them.
  m_bInPanel = m_bInPanel ? 0 : 1;
  if (!m_bInPanel) return;
  CreatePanelItem();
  CreateWinCtrl();
  RefreshWinCtrl();
}

void CInstEditBase::CreateWinCtrl() {
  // A control already loaded is kept, which makes repeated calls harmless.
  if (m_pPanelItem == nullptr || m_pPanelItem->m_pModule != nullptr) return;
  CInstProperty::LoadControl(m_pPanelItem, ControlModuleId(), GetSynth());
}

void CInstEditBase::RefreshWinCtrl() {
  if (m_pPanelItem) m_pPanelItem->SendTrigger(NewEventId(), 0);
}

void CInstEditBase::DestroyWinCtrl() { CInstProperty::UnloadControl(m_pPanelItem); }

// --- References --------------------------------------------------------------

bool CInstEditBase::ShowsReference() const {
  CSynth* synth = const_cast<CInstEditBase*>(this)->GetSynth();
  return synth && synth->m_pShownFrom && synth->m_pShownFrom->IsReference();
}

CRefVarBase* CInstEditBase::ShownRefItem() const {
  if (!ShowsReference()) return nullptr;
  CSynth* synth = const_cast<CInstEditBase*>(this)->GetSynth();
  // The cast relies on ShowsReference having confirmed that m_pShownFrom is a reference.
  auto* reference = static_cast<CInstReference*>(synth->m_pShownFrom);
  // The box's own index counts from the first item shown: with m_nShownIndex 4 and m_nRefIndex 2
  // the item is number 6.
  return reference->GetItemAt(synth->m_nShownIndex + m_nRefIndex);
}

CString CInstEditBase::GetShownText() const {
  if (!m_bRefVar || !ShowsReference()) return m_sText;
  CRefVarBase* item = ShownRefItem();
  return item ? item->GetString() : CString("NULL");
}

// --- Geometry ------------------------------------------------------------------

void CInstEditBase::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // Without a symbol the four results are left untouched, so the caller should set them
  // beforehand.
  if (m_pSymbol == nullptr) return;
  *x = TruncInt(zoom * (m_x + m_pSymbol->m_left));
  *y = TruncInt(zoom * (m_y + m_pSymbol->m_top));
  *w = TruncInt(zoom * (m_fWidth + 4.0f));
  *h = TruncInt(zoom * m_pSymbol->m_height);
}

bool CInstEditBase::HitTestBody(float x, float y) {
  // Only the position and height come from the symbol's area; the width is m_fWidth, as the user
  // can resize the box. Points on the border count as hits.
  const CNamedArea* area = FindEditArea();
  if (area == nullptr) return false;
  return x >= area->m_x && x <= area->m_x + m_fWidth && y >= area->m_y &&
         y <= area->m_y + area->m_height;
}

void CInstEditBase::OnBodyMouse(CMouseMsg* msg) {
  if (msg && msg->m_nKind == CMouseMsg::LButtonDown) BeginEdit();
}

void CInstEditBase::Resize(float w, float /*h*/) {
  // The given width includes 4 grid units around the field, the same 4 that GetRect adds: 30
  // becomes 26. The field never gets narrower than 1 unit.
  m_fWidth = std::max(w - 4.0f, 1.0f);
  for (int i = 0; i < GetOutputCount(); ++i) {
    CInstOutput* out = OutputAt(i);
    out->m_outIndex = static_cast<BYTE>(i);
    // The outputs follow the right edge: a field 26 units wide puts them at offset 28.
    out->m_xOffset = static_cast<BYTE>(TruncInt(m_fWidth + 2.0f));
  }
}

int CInstEditBase::GetBodyCursor(int /*x*/, int /*y*/) { return 1; }

CRect CInstEditBase::GetDragRect() {
  const CNamedArea* area = FindEditArea();
  if (area == nullptr) return CRect(0, 0, 0, 0);
  CInstCustom* module = kn::AsModule(m_pParent);
  const float zoom = module ? module->GetZoom() : 1.0f;
  const float left = (m_x + area->m_x) * zoom;
  const float top = (m_y + area->m_y) * zoom;
  const int right = TruncInt(left + m_fWidth * zoom - 0.5f);
  const int bottom = TruncInt(top + area->m_height * zoom - 0.5f);
  // A strip about one grid unit wide inside the field's right edge. With m_x 10, area x 2, width
  // 20 and zoom 4, left is 48, right is 127 and the strip starts at 123.
  return CRect(right - TruncInt(zoom + 0.5f), TruncInt(top + 1.5f), right, bottom);
}

Gdiplus::RectF CInstEditBase::GetDragHandleRect(float zoom, float gx, float gy) const {
  return Gdiplus::RectF(zoom * (gx + m_fWidth), zoom * gy, zoom, 2.0f * zoom);
}

// --- Data ----------------------------------------------------------------------

void CInstEditBase::SetData(CPtrArray* data) {
  if (data == nullptr || data->GetSize() < 1 || data->GetAt(0) == nullptr) return;
  m_sText = *static_cast<CString*>(data->GetAt(0));
  SendChange();
}

CPtrArray* CInstEditBase::GetData() {
  auto* data = new CPtrArray;
  // The array holds a pointer to the box's own text, not a copy, so it must not be used after the
  // box is gone. The caller receives the new array and has to delete it.
  data->Add(&m_sText);
  return data;
}

void CInstEditBase::CopyEditState(const CInst* other) {
  const auto* box = dynamic_cast<const CInstEditBase*>(other);
  if (box == nullptr) return;
  // Only the text is taken over; the width and the panel state stay as they are.
  m_sText = box->m_sText;
  SendChange();
}

void CInstEditBase::SaveData(CArchive& ar) {
  // The order has to match LoadData: width, panel state, then a byte telling whether a panel item
  // follows.
  ar << m_fWidth << m_bInPanel << static_cast<BYTE>(m_pPanelItem ? 1 : 0);
  if (m_pPanelItem) m_pPanelItem->SaveBin(ar);
}

void CInstEditBase::LoadData(CArchive& ar, short version) {
  if (version >= 4) {
    float width = 0.0f;
    ar >> width;
    // A width that is infinite or NaN is skipped and the current one stays. The clamp also keeps
    // the arithmetic in Resize exact.
    if (std::isfinite(width)) m_fWidth = std::clamp(width, 1.0f, kMaxStoredWidth);
    // Adds the 4 units that Resize takes off again, so the width is unchanged and only the outputs
    // are moved into place.
    Resize(m_fWidth + 4.0f, 4.0f);
  }
  if (version >= 53) ar >> m_bInPanel;
  if (version >= 54) {
    BYTE hasItem = 0;
    ar >> hasItem;
    if (hasItem) {
      CreatePanelItem();
      m_pPanelItem->LoadBin(ar, version);
    } else {
      // A box shown on the properties panel always has a panel item.
      m_bInPanel = 0;
    }
  } else if (m_bInPanel) {
    // Version 53 data holds the panel state but no item, so an empty one is made for a box that is
    // shown.
    CreatePanelItem();
  }
}

// --- Drawing -------------------------------------------------------------------

void CInstEditBase::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  // The y passed is one grid unit above the box, and DrawAt adds that unit back: m_y 5 at zoom 4
  // is passed as 16, and 16 / 4 + 1 is 5 again.
  DrawAt(g, zoom * m_x, zoom * (m_y - 1.0f), zoom);
  ::DrawCompBody(g, kCaption, m_sLabel, zoom * m_x, zoom * (m_y - 1.5f), 1.1f * zoom,
                 TruncInt(zoom * (m_fWidth + 4.0f)));
}

void CInstEditBase::DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) {
  const CNamedArea* area = FindEditArea();
  if (g == nullptr || area == nullptr || zoom == 0.0f) return;
  const float gx = x / zoom;
  const float gy = y / zoom + 1.0f;
  const float ax = area->m_x + gx;
  const float ay = area->m_y + gy;
  const float ah = static_cast<float>(area->m_height);

  const Gdiplus::RectF body((ax - 1.0f) * zoom, (ay - 0.4f) * zoom, (m_fWidth + 2.0f) * zoom,
                            (ah + 0.8f) * zoom);
  // The marker ends flush with the body's right edge and is centred on its bottom edge, 1.25 being
  // half of its height, so its lower half shows below the body.
  const Gdiplus::RectF marker(body.X + body.Width - 2.8f * zoom, body.Y + body.Height - 1.25f * zoom,
                              2.8f * zoom, 2.5f * zoom);
  const float s = 0.4f * zoom;

  Gdiplus::SolidBrush shadow{Gdiplus::Color(kShadow)};
  // All shadows are drawn before any body or connector, so that none falls on top of a part of the
  // box.
  if (m_bInPanel) g->FillEllipse(&shadow, marker.X + s, marker.Y + s, marker.Width, marker.Height);
  g->FillRectangle(&shadow, body.X + s, body.Y + s, body.Width, body.Height);
  for (CObject* o : m_inputs) static_cast<CInstInput*>(o)->DrawShadow(g, zoom, gx, gy);
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->DrawShadow(g, zoom, gx, gy);

  Gdiplus::SolidBrush bodyBrush{Gdiplus::Color(kBody)};
  if (m_bInPanel) g->FillEllipse(&bodyBrush, marker);
  g->FillRectangle(&bodyBrush, body);
  for (CObject* o : m_inputs) static_cast<CInstInput*>(o)->Draw(g, zoom, gx, gy);
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->Draw(g, zoom, gx, gy);

  const Gdiplus::RectF field(ax * zoom, ay * zoom, m_fWidth * zoom, ah * zoom);
  // The field is grey when a reference is shown but this box is not one of its variables.
  Gdiplus::SolidBrush fieldBrush{Gdiplus::Color(!m_bRefVar && ShowsReference() ? kGreyedField : kField)};
  g->FillRectangle(&fieldBrush, field);

  if (m_bInPanel) {
    // The letter P in the marker.
    Gdiplus::Pen pen(Gdiplus::Color(kMarkerLetter), 0.18f * zoom);
    const float stemX = marker.X + 1.26f * zoom;
    // The body's bottom edge lies 1.25 units into the marker, so starting at 1.375 keeps the
    // letter in the visible half.
    const float top = marker.Y + 1.375f * zoom;
    const float bottom = top + 0.75f * zoom;
    const float middle = top + 0.375f * zoom;
    const float bowl = stemX + 0.315f * zoom;
    Gdiplus::GraphicsPath letter;
    letter.AddLine(stemX, bottom, stemX, top);
    letter.AddLine(stemX, top, bowl, top);
    // The half circle runs clockwise from the top at x = bowl to the middle height at the same x,
    // where the closing line back to the stem begins.
    letter.AddArc(bowl - 0.105f * zoom, top, 0.21f * zoom, 0.375f * zoom, -90.0f, 180.0f);
    letter.AddLine(bowl, middle, stemX, middle);
    g->DrawPath(&pen, &letter);
  }

  const Gdiplus::RectF textRect(field.X, field.Y + 0.125f * zoom, field.Width, field.Height - 0.125f * zoom);
  // The size is in pixels and follows the field: a height of 2 units at zoom 8 gives a 12 pixel
  // font.
  Gdiplus::Font font("Arial", (ah - 0.5f) * zoom, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
  // The graphics object is shared with whatever is drawn next, so its text setting is put back
  // afterwards.
  const Gdiplus::TextRenderingHint hint = g->GetTextRenderingHint();
  g->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  const CString text = GetShownText();
  g->DrawString(text.GetString(), -1, &font, textRect, &format, &black);
  g->SetTextRenderingHint(hint);
}
