/*
 * Connects a GUI module to the property component behind it. Reads go from the input pin through
 * the panel item to its owner, for values to the owner's output 0; changes go back from the output
 * pin through the item's SyncOwner(). The owner is looked up on each call, and a missing item,
 * owner or output yields a neutral value.
 */
#include "modules/property_pins.h"

#include "core/connectors.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"

CInstAllInProp::CInstAllInProp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                               CPanelItem* item)
    : CInstAllIn(synth, parent, symbol, x, y), m_pPanelItem(item) {}

CInst* CInstAllInProp::Owner() const { return m_pPanelItem ? m_pPanelItem->m_pOwner : nullptr; }

CInstOutput* CInstAllInProp::OwnerOutput() const {
  CInst* owner = Owner();
  return owner ? owner->OutputAt(0) : nullptr;
}

float CInstAllInProp::R2L_GetFloat(int id, int) {
  CInstOutput* out = OwnerOutput();
  return out ? out->R2L_GetFloat(id, 0) : 0.0f;
}

int CInstAllInProp::R2L_GetInt(int id, int) {
  CInstOutput* out = OwnerOutput();
  return out ? out->R2L_GetInt(id, 0) : 0;
}

DWORD* CInstAllInProp::R2L_GetColor(int id, int) {
  CInstOutput* out = OwnerOutput();
  return out ? out->R2L_GetColor(id, 0) : nullptr;
}

bool CInstAllInProp::R2L_GetBoolean(int id, int) {
  CInstOutput* out = OwnerOutput();
  return out && out->R2L_GetBoolean(id, 0);
}

// Only this getter looks at m_inIndex; the numeric, colour and boolean ones read output 0 whatever
// the pin's index.
CString CInstAllInProp::R2L_GetString(int id, int, CInstReference* ref) {
  CInst* owner = Owner();
  if (owner == nullptr) return CString();
  switch (m_inIndex) {
    case 0: {
      CInstOutput* out = OwnerOutput();
      return out ? out->R2L_GetString(id, 0, nullptr) : CString();
    }
    case 1:
      return owner->m_sLabel;
    case 2:
      return CString();
    default:
      return owner->R2L_GetString(id, m_inIndex, ref);
  }
}

CInstAllOutProp::CInstAllOutProp(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                 BYTE y, CPanelItem* item)
    : CInstAllOut(synth, parent, symbol, x, y), m_pPanelItem(item) {}

// The event id is passed on unchanged; without an item the event ends here.
void CInstAllOutProp::L2R_TriggerId(int id, int) {
  if (m_pPanelItem) m_pPanelItem->SyncOwner(id);
}
