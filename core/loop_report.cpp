#include "core/loop_report.h"

#include <atomic>

#include "core/inst.h"
#include "core/inst_container.h"
#include "core/synth.h"
#include "platform/cstring.h"
#include "platform/msgbox.h"

namespace kn {

void ReportWalkCut(const CInst* where, const char* walk) {
  CInst* inst = const_cast<CInst*>(where);
  CSynth* synth = inst ? inst->GetSynth() : nullptr;
  static std::atomic<bool> s_saidWithoutEngine{false};
  std::atomic<bool>& said = synth ? synth->m_bLinkCutSaid : s_saidWithoutEngine;
  if (said.exchange(true)) return;
  CString name = inst ? inst->GetName() : CString("a component");
  if (inst && !inst->m_sLabel.IsEmpty()) name = FormatString("\"%s\" (%s)", inst->m_sLabel.GetString(), name.GetString());
  AfxMessageBox(FormatString("%s came back to %s through a loop of links and was ended there; the design keeps running.",
                             walk ? walk : "A walk", name.GetString()));
}

void ReportQueueFull(const CInst* where, const char* queue) {
  CInst* inst = const_cast<CInst*>(where);
  CSynth* synth = inst ? inst->GetSynth() : nullptr;
  static std::atomic<bool> s_saidWithoutEngine{false};
  std::atomic<bool>& said = synth ? synth->m_bLinkCutSaid : s_saidWithoutEngine;
  if (said.exchange(true)) return;
  CString name = inst ? inst->GetName() : CString("a component");
  if (inst && !inst->m_sLabel.IsEmpty()) name = FormatString("\"%s\" (%s)", inst->m_sLabel.GetString(), name.GetString());
  AfxMessageBox(FormatString("The %s of %s was full, so events that did not fit were dropped; the design keeps running.",
                             queue ? queue : "queue", name.GetString()));
}

}  // namespace kn
