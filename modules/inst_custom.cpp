#include "modules/inst_custom.h"

#include <algorithm>
#include <map>

#include "core/connectors.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/synth.h"

// ---------------------------------------------------------------------------
// Contents

CInstCustomContents::~CInstCustomContents() {
  // Children first: deleting a child's connectors removes their links from
  // this list as it goes.
  while (!m_children.IsEmpty()) {
    CObject* child = m_children[m_children.GetUpperBound()];
    m_children.RemoveAt(m_children.GetUpperBound());
    delete child;
  }
  while (!m_links.IsEmpty()) {
    CObject* link = m_links[m_links.GetUpperBound()];
    m_links.RemoveAt(m_links.GetUpperBound());
    delete link;
  }
}

CInst* CInstCustomContents::GetChild(int i) const {
  return i >= 0 && i < m_children.GetSize() ? static_cast<CInst*>(m_children[i]) : nullptr;
}

CLink* CInstCustomContents::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? static_cast<CLink*>(m_links[i]) : nullptr;
}

void CInstCustomContents::AddChild(CInst* child) {
  child->m_nIndexInParent = static_cast<short>(m_children.GetSize());
  m_children.Add(child);
}

void CInstCustomContents::AddLink(CLink* link) { m_links.Add(link); }

void CInstCustomContents::RemoveLink(CLink* link) {
  auto& v = m_links.vec();
  auto it = std::find(v.begin(), v.end(), link);
  if (it != v.end()) v.erase(it);
}

// ---------------------------------------------------------------------------
// Class registry

namespace kn {
namespace {
std::map<short, ComponentCreator>& Registry() {
  static std::map<short, ComponentCreator> registry;
  return registry;
}
}  // namespace

void RegisterComponentClass(short type, ComponentCreator creator) { Registry()[type] = creator; }
void UnregisterComponentClass(short type) { Registry().erase(type); }

ComponentCreator FindComponentClass(short type) {
  auto it = Registry().find(type);
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace kn

// ---------------------------------------------------------------------------
// Module

CInstCustom::CInstCustom(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y),
      m_pSynth(synth),
      m_pContents(new CInstCustomContents(this)),
      m_nVersion(CSynth::GetSchematicVersion()) {
  RegisterWithParent();
}

CInstCustom::~CInstCustom() {
  UnregisterFromParent();
  delete m_pContents;
  m_pContents = nullptr;
}

CInst* CInstCustom::CreateInst(CSynth* synth, CInstCustom* parent, short type, int x, int y) {
  if (type < 1) return nullptr;
  CSymbol* symbol = GetSymbolByType(type);
  if (symbol == nullptr) return nullptr;
  kn::ComponentCreator create = kn::FindComponentClass(type);
  if (create == nullptr) return nullptr;
  return create(synth, parent, symbol, static_cast<BYTE>(x), static_cast<BYTE>(y));
}

CLink* CInstCustom::CreateLink(CInst* from, CInst* to, int outIndex, int inIndex) {
  if (!from || !to || outIndex < 0 || inIndex < 0 || outIndex >= from->GetOutputCount() ||
      inIndex >= to->GetInputCount()) {
    return nullptr;
  }
  auto* link = new CLink(this);
  link->SetStart(from->OutputAt(outIndex));
  link->SetEnd(to->InputAt(inIndex));
  m_pContents->AddLink(link);
  return link;
}

void CInstCustom::AddToNotifyList(CInst* inst) { m_notifyList.push_back(inst); }

void CInstCustom::RemoveFromNotifyList(CInst* inst) {
  auto it = std::find(m_notifyList.begin(), m_notifyList.end(), inst);
  if (it != m_notifyList.end()) m_notifyList.erase(it);
}
