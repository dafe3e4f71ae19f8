#include "core/taken_out.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/inst_container.h"
#include "core/link.h"

namespace kn {
namespace {

// Guards g_kept.
std::mutex g_keptMutex;
// Each component kept, with the engine it was taken out of.
std::unordered_map<CInst*, CSynth*> g_kept;
// How many g_kept holds: read without the mutex, so that a component
// destroyed while nothing is kept (nearly always) takes no lock; written
// under it.
std::atomic<std::size_t> g_keptCount{0};

// Every module in the tree forgets its engine; the other components reach
// theirs only through their module.
void ForgetEngine(CInstContainer* module) {
  module->m_pSynth = nullptr;
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    if (auto* inner = dynamic_cast<CInstContainer*>(module->m_pContents->GetChild(i))) ForgetEngine(inner);
  }
}

// Drops the connector's links that belong to the module the component was
// taken out of (its links to the design); the links inside a module stay.
template <class Connector>
void DropOuterLinks(Connector* connector, const CInstContainer* from) {
  if (connector == nullptr) return;
  for (int i = connector->GetLinkCount() - 1; i >= 0; --i) {
    CLink* link = connector->GetLink(i);
    if (link == nullptr || link->m_pParent != from) continue;
    connector->RemoveLink(link);
    delete link;
  }
}

void CutLoose(CInst* inst) {
  const CInstContainer* from = inst->m_pParent;
  for (int k = 0; k < inst->GetInputCount(); ++k) DropOuterLinks(inst->InputAt(k), from);
  for (int k = 0; k < inst->GetOutputCount(); ++k) DropOuterLinks(inst->OutputAt(k), from);
  inst->m_pParent = nullptr;
  if (auto* module = dynamic_cast<CInstContainer*>(inst)) ForgetEngine(module);
}

}  // namespace

void NoteTakenOut(CSynth* synth, CInst* inst) {
  if (synth == nullptr || inst == nullptr) return;
  const std::lock_guard lock(g_keptMutex);
  g_kept[inst] = synth;
  g_keptCount.store(g_kept.size());
}

void ForgetTakenOut(CInst* inst) {
  if (g_keptCount.load() == 0) return;
  const std::lock_guard lock(g_keptMutex);
  g_kept.erase(inst);
  g_keptCount.store(g_kept.size());
}

void CutTakenOutLoose(CSynth* synth) {
  std::vector<CInst*> loose;
  {
    const std::lock_guard lock(g_keptMutex);
    for (const auto& [inst, engine] : g_kept) {
      if (engine == synth) loose.push_back(inst);
    }
    for (CInst* inst : loose) g_kept.erase(inst);
    g_keptCount.store(g_kept.size());
  }
  for (CInst* inst : loose) CutLoose(inst);
}

}  // namespace kn
