// The ways a design's own wiring closes a loop around a component, shared
// by the loop tests of several columns: a module holding the component
// between a module input and output of the column's kind, its output linked
// back to its input, or the loop closed through a wireless pair.
#pragma once

#include <gtest/gtest.h>

#include "core/connectors.h"
#include "core/link.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"

namespace kn::test {

// A link made as the editor makes one: both ends told, the input first.
inline CLink* ConnectAsEditor(CInstCustom* module, CInst* from, int out, CInst* to, int in) {
  CLink* link = module->CreateLink(from, to, out, in);
  EXPECT_NE(link, nullptr);
  if (link) {
    link->m_pEnd->OnLinksChanged();
    link->m_pStart->OnLinksChanged();
  }
  return link;
}

// A component of the type made by the factory in `module`, labelled.
inline CInst* MakeLabelled(CSynth* synth, CInstCustom* module, short type, const char* label = "") {
  CInst* inst = module->CreateInst(synth, module, type, 0, 0);
  EXPECT_NE(inst, nullptr) << type;
  if (inst) {
    module->m_pContents->AddChild(inst);
    inst->m_sLabel = label;
  }
  return inst;
}

// A module in `parent` whose input of `kind` feeds input `in` of a new
// component of `type` inside, whose output `out` feeds the module's output;
// with `levels` above 1, the component sits that many modules deep, each
// module's input and output of the kind linked through the module inside.
// The typed module input and output pair of the kind where there is one,
// else the generic pair given the kind.
struct ModuleAround {
  CInstCustom* module;  // the outermost
  CInst* inner;
};
inline ModuleAround MakeModuleAround(CSynth* synth, CInstCustom* parent, int kind, short type, int in, int out,
                                     const char* label = "", int levels = 1) {
  short inType = CInstAllIn::kGenericType, outType = CInstAllOut::kGenericType;
  for (const ModuleIoType& t : ModuleIoTypes()) {
    if (t.kind == kind) {
      inType = t.inputType;
      outType = t.outputType;
    }
  }
  auto* m = static_cast<CInstCustom*>(MakeLabelled(synth, parent, 1));
  if (m == nullptr) return {nullptr, nullptr};
  CInst* inComp = MakeLabelled(synth, m, inType);
  ModuleAround deeper{nullptr, nullptr};
  if (levels > 1) deeper = MakeModuleAround(synth, m, kind, type, in, out, label, levels - 1);
  CInst* inner = levels > 1 ? deeper.module : MakeLabelled(synth, m, type, label);
  CInst* innermost = levels > 1 ? deeper.inner : inner;
  CInst* outComp = MakeLabelled(synth, m, outType);
  if (inComp == nullptr || inner == nullptr || outComp == nullptr) return {m, innermost};
  if (inType == CInstAllIn::kGenericType) {
    inComp->SetOutType(0, kind);
    outComp->SetInType(0, kind);
  }
  ConnectAsEditor(m, inComp, 0, inner, levels > 1 ? 0 : in);
  ConnectAsEditor(m, inner, levels > 1 ? 0 : out, outComp, 0);
  return {m, innermost};
}

// Closes the loop of a module made by MakeModuleAround, one level deep,
// through a wireless pair labelled `label`: the module's output feeds a
// wireless output beside it, whose wireless input inside the module feeds
// input `in` of the inner component. With `feed`, output 0 of that
// component in `parent` feeds the wireless output too, by the first of its
// links. Answers the wireless output, relinked.
inline CInstWirelessOut* CloseThroughWireless(CSynth* synth, CInstCustom* parent, const ModuleAround& around,
                                             int kind, int in, const char* label, CInst* feed = nullptr) {
  auto* wOut = static_cast<CInstWirelessOut*>(MakeLabelled(synth, parent, CInstWirelessOut::kType, label));
  auto* wIn = static_cast<CInstWirelessIn*>(MakeLabelled(synth, around.module, CInstWirelessIn::kType, label));
  if (wOut == nullptr || wIn == nullptr) return wOut;
  wOut->SetInType(0, kind);
  wIn->SetOutType(0, kind);
  if (feed != nullptr) ConnectAsEditor(parent, feed, 0, wOut, 0);
  ConnectAsEditor(parent, around.module, 0, wOut, 0);
  ConnectAsEditor(around.module, wIn, 0, around.inner, in);
  wOut->Relink();
  EXPECT_EQ(wOut->MatchedInputs().size(), 1u);
  return wOut;
}

}  // namespace kn::test
