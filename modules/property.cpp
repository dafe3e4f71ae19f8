/*
 * Keeps a property component, its panel item and the item's GUI module in step. Showing the
 * component creates the item and loads the module if they are missing, then sends a trigger with a
 * fresh event id; later value changes and refreshes reach the module by the same trigger. Hiding
 * only flips the flag, while DestroyWinCtrl() removes the module and keeps the item for the next
 * showing.
 */
#include "modules/property.h"

#include "core/synth.h"
#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/draw/gdiplus.h"

CInstProperty::~CInstProperty() { delete m_pPanelItem; }

void CInstProperty::DrawBadge(Gdiplus::Graphics* g, float x, float y, float z) {
  if (g == nullptr) return;
  Gdiplus::SolidBrush shadow(Gdiplus::Color(0x80808080));
  // The shadow lies 0.4 units right of and below the body and is drawn first, so that the body
  // covers most of it.
  g->FillEllipse(&shadow, x + 2.6f * z, y + 4.15f * z, 2.8f * z, 2.5f * z);
  Gdiplus::SolidBrush body(Gdiplus::Color(0xFF606060));
  g->FillEllipse(&body, x + 2.2f * z, y + 3.75f * z, 2.8f * z, 2.5f * z);
  g->FillRectangle(&body, x + 2.2f * z, y + 4.375f * z, 2.8f * z, 0.625f * z);
  Gdiplus::Pen pen(Gdiplus::Color(0xFFE6E6E6), 0.18f * z);
  Gdiplus::GraphicsPath letter;
  letter.AddLine(x + 3.46f * z, y + 5.875f * z, x + 3.46f * z, y + 5.125f * z);
  letter.AddLine(x + 3.46f * z, y + 5.125f * z, x + 3.775f * z, y + 5.125f * z);
  letter.AddArc(x + 3.67f * z, y + 5.125f * z, 0.21f * z, 0.375f * z, -90.0f, 180.0f);
  letter.AddLine(x + 3.775f * z, y + 5.5f * z, x + 3.46f * z, y + 5.5f * z);
  g->DrawPath(&pen, &letter);
}

void CInstProperty::Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) {
  CInst::Draw(g, zoom, offsetX, offsetY);
  if (m_bShowOnPanel) DrawBadge(g, zoom * m_x, zoom * m_y, zoom);
}

void CInstProperty::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  CInst::DrawAt(g, x, y, scale);
  if (m_bShowOnPanel) DrawBadge(g, x, y, scale);
}

void CInstProperty::SaveData(CArchive& ar) {
  // The second byte tells LoadData() whether an item record follows, so both methods must keep the
  // same order and sizes.
  ar << static_cast<BYTE>(m_bShowOnPanel ? 1 : 0) << static_cast<BYTE>(m_pPanelItem ? 1 : 0);
  if (m_pPanelItem) m_pPanelItem->SaveBin(ar);
}

void CInstProperty::LoadData(CArchive& ar, short version) {
  BYTE shown = 0, hasItem = 0;
  ar >> shown >> hasItem;
  m_bShowOnPanel = shown != 0;
  if (hasItem == 0) return;
  if (m_pPanelItem == nullptr) CreatePanelItem();
  // Without an item of its own the component cannot tell where the record
  // ends: refused rather than read as something else.
  if (m_pPanelItem == nullptr) {
    kn::AbandonSchematicLoad("Schematic Load: A property component's panel item cannot be read.");
  }
  m_pPanelItem->LoadBin(ar, version);
}

void CInstProperty::SetData(CPtrArray* data) {
  if (data && data->GetSize() >= 1 && m_bShowOnPanel && m_pPanelItem) {
    m_pPanelItem->SendTrigger(NewEventId(), 0);
  }
}

// The flag flips last and in every case, even when no item could be created. An existing item or
// attached module is reused, not built again.
void CInstProperty::UpdateWinCtrl() {
  if (!m_bShowOnPanel) {
    if (m_pPanelItem == nullptr) CreatePanelItem();
    if (m_pPanelItem && m_pPanelItem->m_pModule == nullptr) CreateWinCtrl();
    if (m_pPanelItem) m_pPanelItem->SendTrigger(NewEventId(), 0);
  }
  m_bShowOnPanel = !m_bShowOnPanel;
}

void CInstProperty::RefreshWinCtrl() {
  if (m_pPanelItem) m_pPanelItem->SendTrigger(NewEventId(), 0);
}

void CInstProperty::LoadControl(CPanelItem* item, int id, CSynth* synth) {
  if (item == nullptr || item->m_pModule != nullptr) return;
  if (CInstCustom* module = LoadModuleResource(id, synth)) item->Attach(module);
}

void CInstProperty::UnloadControl(CPanelItem* item) {
  if (item == nullptr || item->m_pModule == nullptr) return;
  CInstCustom* module = item->m_pModule;
  // The module is detached before it is deleted, so the item does not keep a pointer to a dead
  // module; the local copy is needed because detaching clears the item's own.
  item->Attach(nullptr);
  delete module;
}

void CInstProperty::DestroyWinCtrl() { UnloadControl(m_pPanelItem); }
