#include "core/loop_report.h"

#include <atomic>

#include "core/inst.h"
#include "core/inst_container.h"
#include "core/synth.h"
#include "platform/cstring.h"
#include "platform/msgbox.h"

namespace kn {

namespace {

// True the first time the design of `inst` (the process, for components
// outside an engine) says where it was cut: the one message is shared.
bool FirstToSay(CInst* inst) {
  CSynth* synth = inst ? inst->GetSynth() : nullptr;
  static std::atomic<bool> s_saidWithoutEngine{false};
  std::atomic<bool>& said = synth ? synth->m_bLinkCutSaid : s_saidWithoutEngine;
  return !said.exchange(true);
}

// The component as the message names it: its label, when it has one, with
// its type.
CString Named(CInst* inst) {
  CString name = inst ? inst->GetName() : CString("a component");
  if (inst && !inst->m_sLabel.IsEmpty()) name = FormatString("\"%s\" (%s)", inst->m_sLabel.GetString(), name.GetString());
  return name;
}

}  // namespace

void ReportWalkCut(const CInst* where, const char* walk) {
  CInst* inst = const_cast<CInst*>(where);
  if (!FirstToSay(inst)) return;
  AfxMessageBox(FormatString("%s came back to %s through a loop of links and was ended there; the design keeps running.",
                             walk ? walk : "A walk", Named(inst).GetString()));
}

void ReportQueueFull(const CInst* where, const char* queue) {
  CInst* inst = const_cast<CInst*>(where);
  if (!FirstToSay(inst)) return;
  AfxMessageBox(FormatString("The %s of %s was full, so events that did not fit were dropped; the design keeps running.",
                             queue ? queue : "queue", Named(inst).GetString()));
}

}  // namespace kn
