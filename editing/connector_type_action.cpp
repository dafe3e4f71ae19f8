#include "editing/connector_type_action.h"

#include <vector>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/inst_container.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"

namespace {

// The component at the same place inside target as inst inside source: the
// child indices from source down to inst, followed from target. Empty when
// inst is not a child below source or the place does not exist in target.
CInstHandle SamePlace(CInstHandle inst, CInstHandle source, CInstHandle target) {
  if (inst == source) return target;
  std::vector<int> path;
  bool reached = false;
  for (CInst* c = inst.Inst(); c != nullptr && !reached; c = c->m_pParent) {
    CInstCustom* parent = kn::AsModule(c->m_pParent);
    if (parent == nullptr) return CInstHandle();
    int index = -1;
    for (int i = 0; i < parent->m_pContents->GetChildCount(); ++i) {
      if (parent->m_pContents->GetChild(i) == c) {
        index = i;
        break;
      }
    }
    if (index < 0) return CInstHandle();  // a part the module keeps apart
    path.push_back(index);
    reached = CInstHandle(parent) == source;
  }
  if (!reached) return CInstHandle();
  CInst* d = target.Inst();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    CInstCustom* m = CInstHandle(d).AsModule();
    if (m == nullptr || *it >= m->m_pContents->GetChildCount()) return CInstHandle();
    d = m->m_pContents->GetChild(*it);
  }
  return CInstHandle(d);
}

}  // namespace

ActChangeConnectorType::ActChangeConnectorType(CSchematicModifier* modifier, CInstHandle module,
                                               CInstHandle inst, int connector, int kind,
                                               bool joined)
    : ModifierAction(modifier, module, joined),
      m_inst(inst),
      m_nConnector(connector),
      m_nOldKind(GetConnectorType(inst, connector)),
      m_nNewKind(kind) {}

int ActChangeConnectorType::GetConnectorType(CInstHandle inst, int k) {
  CInst* c = inst.Inst();
  if (c == nullptr || k < 0) return 0;
  const int inputs = c->GetInputCount();
  if (k < inputs) return c->InputAt(k)->GetType();
  if (k < inputs + c->GetOutputCount()) return c->OutputAt(k - inputs)->GetType();
  return 0;
}

void ActChangeConnectorType::SetConnectorType(CInstHandle inst, int k, int kind) {
  CInst* c = inst.Inst();
  if (c == nullptr || k < 0) return;
  const int inputs = c->GetInputCount();
  if (k < inputs) {
    c->SetInType(k, kind);
  } else if (k < inputs + c->GetOutputCount()) {
    c->SetOutType(k - inputs, kind);
  }
}

bool ActChangeConnectorType::IsWireless(CInstHandle inst) {
  CInst* c = inst.Inst();
  if (c == nullptr || c->IsModule() || c->m_pSymbol == nullptr) return false;
  const short type = c->m_pSymbol->m_nType;
  return type == CInstWirelessOut::kType || type == CInstWirelessOut::kModuleTransmitterType ||
         type == CInstWirelessIn::kType;
}

bool ActChangeConnectorType::IsStreamSectionKind(int kind) {
  switch (kind) {
    case kKindPoly:
    case kKindMono:
    case kKindBus:
    case kKindPolyBoolean:
    case kKindPolyInt:
    case kKindMono4:
    case kKindMonoBoolean:
    case kKindMonoInt:
    case kKindStream:
    case kKindStreamBoolean:
      return true;
    default:
      return false;
  }
}

void ActChangeConnectorType::Do() { SetConnectorType(m_inst, m_nConnector, m_nNewKind); }

void ActChangeConnectorType::Undo() { SetConnectorType(m_inst, m_nConnector, m_nOldKind); }

ModifierAction* ActChangeConnectorType::CloneForModule(CInstHandle source, CInstHandle target) {
  const CInstHandle mapped = SamePlace(m_inst, source, target);
  if (mapped.IsEmpty()) return nullptr;
  // The copy reads the kind its own connector has, so that its Undo puts
  // that one back.
  return new ActChangeConnectorType(m_pModifier, m_module, mapped, m_nConnector, m_nNewKind,
                                    m_bJoined != 0);
}

bool ActChangeConnectorType::NeedsAudioReset() {
  return IsStreamSectionKind(m_nOldKind) || IsStreamSectionKind(m_nNewKind);
}

bool ActChangeConnectorType::TouchesWireless() { return IsWireless(m_inst); }

void ActChangeConnectorType::ReinitAfter(bool, bool, bool) {
  if (IsWireless(m_inst)) m_inst.Inst()->ReInit();
}

bool ActChangeConnectorType::RelinkWirelessAfter(bool /*afterDo*/, bool /*afterRedo*/,
                                                 bool afterUndo) {
  if (!IsWireless(m_inst)) return true;
  CInst* c = m_inst.Inst();
  if (CInstCustom* parent = kn::AsModule(c->m_pParent)) {
    parent->RelinkWirelessOf(c, afterUndo ? m_nNewKind : m_nOldKind, c->m_sLabel);
  }
  return true;
}
