/*
 * Turns a left press on the component's body, or a press of its button on the properties panel,
 * into a trigger out of output 0. Body presses get a fresh id, while panel presses keep the id
 * they arrive with.
 */
#include "prims/panel/trigger_button.h"

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"

namespace {
constexpr short kPanelDataVersion = 59;
}  // namespace

bool CInstButtonTrigger::HitTestBody(float x, float y) {
  return x >= 1.0f && x <= 3.0f && y >= 2.0f && y <= 4.0f;
}

void CInstButtonTrigger::Fire(int id) {
  if (CInstOutput* out = OutputAt(0)) out->L2R_TriggerId(id, 0);
}

void CInstButtonTrigger::OnBodyMouse(CMouseMsg* msg) {
  if (msg && msg->m_nKind == CMouseMsg::LButtonDown) Fire(NewEventId());
}

void CInstButtonTrigger::CreatePanelItem() {
  if (m_pPanelItem == nullptr) m_pPanelItem = new CPanelItem(this, nullptr);
}

void CInstButtonTrigger::CreateWinCtrl() {
  LoadControl(m_pPanelItem, kn::kBuiltinPushButton, GetSynth());
}

void CInstButtonTrigger::SyncWinCtrl(int id, int) {
  if (m_pPanelItem) Fire(id);
}

void CInstButtonTrigger::LoadData(CArchive& ar, short version) {
  // Asking an older archive for panel data would consume bytes that belong to whatever follows.
  if (version >= kPanelDataVersion) CInstProperty::LoadData(ar, version);
}
