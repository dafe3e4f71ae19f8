// CInstHandle: labels, connector names, help and tooltip texts, and the
// re-matching of wireless links after a rename or a change of kind.
#include <vector>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "editing/inst_handle.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"

namespace {

const char* const kModuleHelp =
    "Module component - these are built from low-level primitives and other modules. "
    "Double-click to go inside";
// The separator of a "Module Input"'s label and second text: a backslash
// and the letter n, two characters.
const char* const kSeparator = "\\n";
// The second text of a "Module Input" whose edited text ended in the
// separator.
const char* const kEmptySecondText = "<0>";

// The second text of a "Module Input" (type 138), else null.
CString* SecondText(CInst* c) {
  // A null component, a module or a component without a symbol gives null, as does a failed cast,
  // so callers need to test only the result.
  if (c == nullptr || c->IsModule() || c->m_pSymbol == nullptr ||
      c->m_pSymbol->m_nType != CInstAllIn::kGenericType) {
    return nullptr;
  }
  auto* in = dynamic_cast<CInstAllIn*>(c);
  return in ? &in->m_sText : nullptr;
}

}  // namespace

CString CInstHandle::GetLabel() const { return m_pInst ? m_pInst->m_sLabel : CString(); }

// Joins what SetLabelText splits. A label Freq with second text 0.5 reads as Freq\n0.5 on one
// line, since the separator is two plain characters; with an empty second text it reads as Freq.
CString CInstHandle::GetLabelText() const {
  if (m_pInst == nullptr) return CString();
  const CString* second = SecondText(m_pInst);
  if (second == nullptr || second->IsEmpty()) return m_pInst->m_sLabel;
  // The marker itself is not shown: a text that was entered as Freq\n reads back as Freq\n.
  if (*second == kEmptySecondText) return m_pInst->m_sLabel + kSeparator;
  return m_pInst->m_sLabel + kSeparator + *second;
}

void CInstHandle::SetLabelText(const CString& text) const {
  if (m_pInst == nullptr) return;
  CString* second = SecondText(m_pInst);
  if (second == nullptr) {
    m_pInst->m_sLabel = text;
    return;
  }
  // Only the first separator splits. From a\nb\nc, p is 1, the label becomes a and the second text
  // b\nc.
  const int p = text.Find(kSeparator);
  if (p < 0) {
    m_pInst->m_sLabel = text;
    // Emptied so that a second text from an earlier edit does not come back in GetLabelText.
    second->Empty();
    return;
  }
  m_pInst->m_sLabel = text.Left(p);
  *second = text.Mid(p + 2);
  // An empty second text means that there was no separator, so a trailing one needs the marker to
  // be kept.
  if (second->IsEmpty()) *second = kEmptySecondText;
}

// The index k counts the inputs first and then the outputs: with 2 inputs, k = 3 is output 1. A
// module's connector takes its name from the label of the component inside that stands for it.
CString CInstHandle::GetConnectorName(int k) const {
  if (!IsInputIndex(k) && !IsOutputIndex(k)) return CString();
  if (CInstCustom* m = AsModule()) {
    const std::vector<CInst*>& comps = IsInputIndex(k) ? m->m_inComps : m->m_outComps;
    const size_t n = static_cast<size_t>(IsInputIndex(k) ? k : k - GetInputCount());
    // The component list may be shorter than the connector count or hold a null; the name is then
    // empty.
    return n < comps.size() && comps[n] ? comps[n]->m_sLabel : CString();
  }
  if (IsInputIndex(k)) return m_pInst->InputAt(k)->GetName();
  return m_pInst->OutputAt(k - GetInputCount())->GetName();
}

CString CInstHandle::GetHelpText() const { return m_pInst ? m_pInst->GetHelpText() : CString(); }

CString CInstHandle::GetTooltipText() const {
  if (m_pInst == nullptr) return CString();
  CString title = m_pInst->GetName();
  CString help = m_pInst->GetHelpText();
  if (CInstCustom* m = AsModule()) {
    // A tooltip help found in the module replaces both title and help text, so the help is cleared
    // to keep it from being appended below.
    if (m->FindTooltipHelp() != nullptr) {
      title = m->GetTooltipText();
      help.Empty();
    } else {
      if (!m->m_sLabel.IsEmpty()) title = m->m_sLabel;
      if (m->m_pContents->GetChildCount() > 0) help = kModuleHelp;
    }
  } else if (m_pInst->m_pSymbol && m_pInst->m_pSymbol->HasCategory("beta")) {
    title += " (R&D)";
  }
  return help.IsEmpty() ? title : title + "\n" + help;
}

CString CInstHandle::GetHoverHelp() const {
  if (m_pInst == nullptr) return CString();
  if (m_pInst->IsModule()) return kModuleHelp;
  const CString help = m_pInst->GetHelpText();
  CString text = m_pInst->GetName();
  if (!help.IsEmpty()) text += CString(" - ") + help;
  return text;
}

void CInstHandle::RelinkWireless(int kind, const CString& previousName) const {
  if (m_pInst == nullptr || m_pInst->m_pParent == nullptr) return;
  kn::AsModule(m_pInst->m_pParent)->RelinkWirelessOf(m_pInst, kind, previousName);
}

// The first input decides, or the first output if there are no inputs. A recorded previous type of
// 3 with a current type of 5 passes kind 3; an unchanged or unrecorded type (-1) passes -1.
void CInstHandle::RelinkWirelessAfterChange() const {
  if (m_pInst == nullptr) return;
  int kind = -1;
  short previous = -1;
  int current = 0;
  if (GetInputCount() > 0) {
    previous = m_pInst->InputAt(0)->m_nPrevType;
    current = m_pInst->InputAt(0)->GetType();
  } else if (GetOutputCount() > 0) {
    previous = m_pInst->OutputAt(0)->m_nPrevType;
    current = m_pInst->OutputAt(0)->GetType();
  }
  if (previous != -1 && previous != current) kind = previous;
  RelinkWireless(kind, GetLabelText());
}
