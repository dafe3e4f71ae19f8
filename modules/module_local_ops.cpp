// The module's local operations answered from its contents: deactivation,
// registration with the engine, reload, shared code and the connector-kind
// category test.
#include "core/connectors.h"
#include "core/statics.h"
#include "modules/inst_custom.h"

void CInstCustom::Deactivate() {
  UnregisterFromSynth();
  CInst::Deactivate();
  UnregisterFromParent();
}

bool CInstCustom::HasConnectorType(int nameIndex) {
  // The kind-name table has one entry more than the kind codes below it.
  const int kind = nameIndex > 5 ? nameIndex - 1 : nameIndex;
  for (int k = 0; k < GetInputCount(); ++k) {
    if (InputAt(k)->GetType() == kind) return true;
  }
  for (int k = 0; k < GetOutputCount(); ++k) {
    if (OutputAt(k)->GetType() == kind) return true;
  }
  return false;
}

void CInstCustom::Reload() {
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    CInst* child = m_pContents->GetChild(i);
    if (child && child->IsModule()) child->Reload();
  }
}

void CInstCustom::FreeSharedCode() {
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    if (CInst* child = m_pContents->GetChild(i)) child->FreeSharedCode();
  }
}

namespace {
// Copies the list first: a component told may leave or join it.
template <typename Fn>
void TellNotifyList(CInstCustom* module, Fn fn) {
  if (module->GetSynth() == nullptr || g_bExportedBuild) return;
  const std::vector<CInst*> list = module->GetNotifyList();
  for (CInst* inst : list) fn(inst);
}
}  // namespace

void CInstCustom::UnregisterFromSynth() {
  TellNotifyList(this, [](CInst* inst) { inst->UnregisterFromSynth(); });
}

void CInstCustom::RegisterWithSynth() {
  TellNotifyList(this, [](CInst* inst) { inst->RegisterWithSynth(); });
}
