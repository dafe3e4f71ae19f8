/*
 * Keeps an option list and its selected index in step with the input texts, the user's clicks and
 * a drop list on the properties panel. An input trigger rebuilds the list first and only then
 * signals the outputs and the control, so whoever reads back through the R2L methods gets the new
 * state. A choice made in the control comes in through SyncWinCtrl. The panel item outlives
 * hiding: m_bInPanel says whether it is shown, and both are saved.
 */
#include "prims/panel/index_selector.h"

#include <algorithm>
#include <cstring>

#include "core/connectors.h"
#include "core/helpers.h"
#include "core/synth.h"
#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"
#include "modules/property.h"
#include "platform/archive.h"

namespace {
constexpr int kDropListInput = 3;  // where the control module reads the options
}  // namespace

CInstIndexSelector::CInstIndexSelector(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                       BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y) {
  m_selColour = 0xFF004000;
  m_rowColour = 0xFF80C080;
  m_bShowLink = false;
  m_fTextIndent = 0.5f;
  FillOptions();
}

CInstIndexSelector::~CInstIndexSelector() { delete m_pPanelItem; }

CString CInstIndexSelector::GetHelpText() {
  return "Allows you to create a list of options for selecting an index. The index can then be "
         "used to drive switching elements or other parts of your schematic\nThis component is "
         "property enabled and, when enabled, will appear on a property panel as a drop-list";
}

// The selection is kept by position, not by text, so after a refill the same index may name
// another option. The order matters: sorting moves the options, so the index is checked and the
// preset looked up in the final list.
void CInstIndexSelector::FillOptions() {
  m_options.RemoveAll();
  CInstInput* list = InputAt(0);
  const CString text = list ? list->R2L_GetString(NewEventId(), 0, nullptr) : CString();
  SplitStringList(text, &m_options, ",");
  CInstInput* sort = InputAt(1);
  if (sort && sort->R2L_GetBoolean(NewEventId(), 1)) {
    std::vector<CString> names;
    for (int i = 0; i < m_options.GetSize(); ++i) names.push_back(m_options[i]);
    // strcmp compares byte values, so capitals come before small letters: "b,a,C" becomes C, a, b.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
      return std::strcmp(a.GetString(), b.GetString()) < 0;
    });
    m_options.RemoveAll();
    for (const CString& n : names) m_options.Add(n);
  }
  const int count = m_options.GetSize();
  // An index past the end falls back to the first option: with 2 selected and the list cut to
  // "a,b", 2 >= 2 selects 0. An empty list leaves -1, and the next filled one starts at 0.
  if (count == 0) {
    m_nSelected = -1;
  } else if (m_nSelected >= count || m_nSelected == -1) {
    MarkSelected(0);
  }
  CInstInput* set = InputAt(2);
  // Only a linked input presets. The first exact match wins, and a text that matches nothing
  // leaves the selection as it is.
  if (set && set->GetLinkCount() > 0) {
    const CString wanted = set->R2L_GetString(NewEventId(), 2, nullptr);
    if (!wanted.IsEmpty()) {
      for (int i = 0; i < count; ++i) {
        if (std::strcmp(m_options[i].GetString(), wanted.GetString()) == 0) {
          MarkSelected(i);
          break;
        }
      }
    }
  }
}

int CInstIndexSelector::SelectOption(int index, bool byUser) {
  CInstOptionSelector::SelectOption(index, byUser);
  if (byUser) {
    const int id = NewEventId();
    Fire(id);
    if (m_bInPanel && m_pPanelItem) m_pPanelItem->SendTrigger(id, 0);
  }
  return index;
}

int CInstIndexSelector::GetListHeight() {
  return std::max(CInstOptionSelector::GetListHeight(), 2 * GetInputCount() + 3);
}

void CInstIndexSelector::Fire(int id) {
  for (int k = 0; k < 2; ++k) {
    if (CInstOutput* out = OutputAt(k)) out->L2R_TriggerId(id, k);
  }
}

bool CInstIndexSelector::IsModuleShown() {
  CSynth* synth = GetSynth();
  return synth && m_pParent && synth->m_pCurrentModule == m_pParent;
}

void CInstIndexSelector::L2R_TriggerId(int id, int k) {
  FillOptions();
  if (CSynth* synth = GetSynth()) {
    const int input = kn::ConnIndex(k);
    if ((input == 1 || input == 2) && IsModuleShown()) {
      synth->InvalidateInst(this, false, 0, 0, 0, 0, false);
    }
    // The same event can arrive over several links or come back round a loop; comparing it with
    // the last id keeps a repeat from going out again.
    if (id != m_nLastTriggerId) {
      m_nLastTriggerId = id;
      Fire(id);
    }
  }
  if (m_bInPanel && m_pPanelItem) {
    m_pPanelItem->SendTrigger(id, kDropListInput);
    m_pPanelItem->SendTrigger(id, 0);
  }
}

int CInstIndexSelector::R2L_GetInt(int, int k) {
  if (kn::ConnIndex(k) != 0) return 0;
  // No selection reads as 0, just like the first option.
  return m_nSelected == -1 ? 0 : m_nSelected;
}

CString CInstIndexSelector::R2L_GetString(int, int k, CInstReference*) {
  const int index = kn::ConnIndex(k);
  if (index == 1) {
    return m_nSelected >= 0 && m_nSelected < m_options.GetSize() ? m_options[m_nSelected] : CString();
  }
  if (index == kDropListInput && m_bInPanel) {
    CString all;
    for (int i = 0; i < m_options.GetSize(); ++i) {
      if (i > 0) all += ",";
      all += m_options[i];
    }
    return all;
  }
  return CString();
}

void CInstIndexSelector::DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) {
  CInstOptionSelector::DrawAt(g, px, py, zoom);
  if (!m_bInPanel || g == nullptr) return;
  // The property badge, its disc in the list's bottom-right corner.
  const float boxX = (m_fWidth - 2.8f) * zoom + px;
  const float boxY = (static_cast<float>(GetListHeight()) - 1.25f) * zoom + py;
  CInstProperty::DrawBadge(g, boxX - 2.2f * zoom, boxY - 3.75f * zoom, zoom);
}

void CInstIndexSelector::SaveData(CArchive& ar) {
  CInstOptionSelector::SaveData(ar);
  // LoadData reads these two bytes in the same order. The item is written even while hidden, so
  // its data is not lost when the component is off the panel.
  ar << static_cast<BYTE>(m_bInPanel ? 1 : 0) << static_cast<BYTE>(m_pPanelItem ? 1 : 0);
  if (m_pPanelItem) m_pPanelItem->SaveBin(ar);
}

void CInstIndexSelector::LoadData(CArchive& ar, short version) {
  CInstOptionSelector::LoadData(ar, version);
  BYTE shown = 0, hasItem = 0;
  ar >> shown >> hasItem;
  m_bInPanel = shown != 0;
  if (hasItem == 0) return;
  CreatePanelItem();
  m_pPanelItem->LoadBin(ar, version);
}

void CInstIndexSelector::SetData(CPtrArray* data) {
  if (data && data->GetSize() > 0 && m_bInPanel && m_pPanelItem) TellControl();
}

void CInstIndexSelector::TellControl() {
  // The options go first, so that the selection sent next belongs to the list just announced.
  m_pPanelItem->SendTrigger(NewEventId(), kDropListInput);
  m_pPanelItem->SendTrigger(NewEventId(), 0);
}

void CInstIndexSelector::CreatePanelItem() {
  if (m_pPanelItem == nullptr) m_pPanelItem = new CPanelItem(this, nullptr);
}

void CInstIndexSelector::UpdateWinCtrl() {
  // Each call toggles. Hiding only clears the flag; showing again reuses the item and loads a
  // control only if none is attached.
  m_bInPanel = !m_bInPanel;
  if (!m_bInPanel) return;
  CreatePanelItem();
  if (m_pPanelItem->m_pModule == nullptr) CreateWinCtrl();
  TellControl();
}

void CInstIndexSelector::CreateWinCtrl() {
  CInstProperty::LoadControl(m_pPanelItem, kn::kBuiltinDropList, GetSynth());
}

void CInstIndexSelector::RefreshWinCtrl() {
  if (m_bInPanel && m_pPanelItem && GetSynth()) TellControl();
}

void CInstIndexSelector::DestroyWinCtrl() { CInstProperty::UnloadControl(m_pPanelItem); }

void CInstIndexSelector::SyncWinCtrl(int id, int) {
  if (m_pPanelItem == nullptr || m_pPanelItem->m_pModule == nullptr) return;
  // Marked directly and not through SelectOption, whose user path would trigger the control for
  // its own choice.
  MarkSelected(m_pPanelItem->GetInt(id));
  Fire(id);
  if (IsModuleShown()) RedrawOptions();
}
