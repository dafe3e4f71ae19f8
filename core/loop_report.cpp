#include "core/loop_report.h"

#include <atomic>
#include <cctype>

#include "core/inst.h"
#include "core/inst_container.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "platform/msgbox.h"

namespace kn {

namespace {

// A module by its label, else by its number in its own module; the top
// module as such.
CString ModuleName(const CInstContainer* module) {
  if (!module->m_sLabel.IsEmpty()) return module->m_sLabel;
  if (module->m_pParent == nullptr) return "top";
  return FormatString("#%d", module->m_nIndexInParent + 1);
}

CString ModulePath(const CInstContainer* module) {
  CString path;
  for (const CInstContainer* m = module; m != nullptr; m = m->m_pParent) {
    path = path.IsEmpty() ? ModuleName(m) : ModuleName(m) + "/" + path;
  }
  return path;
}

CSynth* SynthOf(const CInst* inst) { return inst ? const_cast<CInst*>(inst)->GetSynth() : nullptr; }

// The component's type: the name its class gives, else the name of its
// catalogue entry (the drawing and transforming components give none of
// their own), else, for an entry without a name, its type number.
CString TypeText(const CInst* inst) {
  const CString name = const_cast<CInst*>(inst)->GetName();
  if (!name.IsEmpty()) return name;
  const CSymbol* symbol = inst->m_pSymbol;
  if (symbol == nullptr) return "a component";
  if (!symbol->m_sName.IsEmpty()) return symbol->m_sName;
  return FormatString("a component of type %d", symbol->m_nType);
}

}  // namespace

CString DescribeForMessage(const CInst* inst) {
  if (inst == nullptr) return "a component";
  const CString typeText = TypeText(inst);
  CString text = inst->m_sLabel.IsEmpty()
                     ? typeText
                     : FormatString("\"%s\" (%s)", inst->m_sLabel.GetString(), typeText.GetString());
  if (const CInstContainer* module = inst->m_pParent) {
    text += FormatString(", number %d in module \"%s\"", inst->m_nIndexInParent + 1, ModulePath(module).GetString());
  }
  return text;
}

void SayLinkCut(CSynth* synth, const CString& text) {
  // Once per design: the first cut claims the message, and the message is
  // shown whatever thread met the bound (handed over to the window's
  // thread when there is one).
  static std::atomic<bool> s_saidWithoutEngine{false};
  std::atomic<bool>& said = synth ? synth->m_bLinkCutSaid : s_saidWithoutEngine;
  if (said.exchange(true)) return;
  if (PostToUiThread([text] { AfxMessageBox(text); })) return;
  AfxMessageBox(text);
}

void ReportWalkCut(const CInst* where, const char* walk) {
  // The walk's name ("a draw") starts the sentence.
  CString what = walk && *walk ? CString(walk) : CString("a walk");
  what.SetAt(0, static_cast<char>(std::toupper(static_cast<unsigned char>(what[0]))));
  SayLinkCut(SynthOf(where),
             FormatString("%s came back to %s through a loop of links and was ended there; the design keeps running.",
                          what.GetString(), DescribeForMessage(where).GetString()));
}

void ReportQueueFull(const CInst* where, const char* queue) {
  SayLinkCut(SynthOf(where),
             FormatString("The %s of %s was full, so events that did not fit were dropped; the design keeps running.",
                          queue ? queue : "queue", DescribeForMessage(where).GetString()));
}

}  // namespace kn
