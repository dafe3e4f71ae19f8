/*
 * Three components that query a hosted plug-in through their inputs and keep the last result in a
 * member. Requests at the outputs are answered from that member without asking the plug-in again.
 * Triggers and parameter events refresh the member first and then trigger the outputs, so a reader
 * that responds at once finds the new value.
 */
#include "prims/host/vst_parameters.h"

#include "core/component_registry.h"
#include "core/connectors.h"
#include "modules/inst_custom.h"

namespace {

// Does nothing when the component has no output k.
void Trigger(CInst* c, int k, int id) {
  if (CInstOutput* out = c->OutputAt(k)) out->L2R_TriggerId(id, k);
}

// The Int of input 1 ("Index"), asked with a fresh event id.
int IndexInput(CInst* c) {
  CInstInput* in = c->InputAt(1);
  return in ? in->R2L_GetInt(c->NewEventId(), 1) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// "VST CanDo"

bool CInstVstCanDo::Ask() {
  CInstInput* text = InputAt(1);
  const CString query = text ? text->R2L_GetString(NewEventId(), 1, nullptr) : CString();
  CInstInput* plugin = InputAt(0);
  // False when there is no plug-in input; a missing text input asks with empty text.
  return plugin && plugin->R2L_GetVstCanDo(NewEventId(), query, 0);
}

void CInstVstCanDo::InitAfterLoad() {
  m_bCanDo = Ask() ? 1 : 0;
  // Sent after loading whatever the answer, unlike L2R_TriggerId, which reports only a change.
  Trigger(this, 1, NewEventId());
}

bool CInstVstCanDo::R2L_GetBoolean(int, int) { return m_bCanDo != 0; }

void CInstVstCanDo::L2R_TriggerId(int id, int) {
  const BYTE answer = Ask() ? 1 : 0;
  // An unchanged answer sends nothing on, so repeated triggers stay quiet.
  if (answer == m_bCanDo) return;
  m_bCanDo = answer;
  Trigger(this, 1, id);
}

CString CInstVstCanDo::GetName() { return "VST CanDo"; }
CString CInstVstCanDo::GetHelpText() { return "Allows you to investigate the capabilities of a VST plugin"; }

// ---------------------------------------------------------------------------
// "VST Parameter"

float CInstVstParameter::R2L_GetFloat(int, int k) { return kn::ConnIndex(k) == 0 ? m_info.m_fValue : 0.0f; }

CString CInstVstParameter::R2L_GetString(int, int k, CInstReference*) {
  switch (kn::ConnIndex(k)) {
    case 1: return m_info.m_sName;
    case 2: return m_info.m_sDisplay;
    case 3: return m_info.m_sLabel;
    default: return CString();
  }
}

void CInstVstParameter::L2R_TriggerId(int id, int k) {
  // Only a trigger at input 1 reads the parameter anew.
  if (kn::ConnIndex(k) != 1) return;
  const int index = IndexInput(this);
  CInstInput* plugin = InputAt(0);
  if (const auto* info = static_cast<const VstParamInfo*>(plugin ? plugin->R2L_GetVstParamInfo(NewEventId(), index, 0) : nullptr)) {
    // Copied, so later requests do not depend on the plug-in's structure. Without an answer the
    // former values stay, and the outputs are triggered all the same.
    m_info = *info;
  }
  for (int out = 0; out < 4; ++out) Trigger(this, out, id);
}

void CInstVstParameter::L2R_SetVstParameter(int id, int index, float value, int) {
  // Changes of other parameters are ignored. For its own, only the value is updated and only
  // output 0 triggered; name, display text and label stay as last read until the next trigger at
  // input 1.
  if (index != IndexInput(this)) return;
  m_info.m_fValue = value;
  Trigger(this, 0, id);
}

CString CInstVstParameter::GetName() { return "VST Parameter"; }
CString CInstVstParameter::GetHelpText() {
  return "Allows you to get information about a particular parameter used by a VST";
}

// ---------------------------------------------------------------------------
// "VST Parameter Change"

int CInstVstParameterChange::R2L_GetInt(int, int) { return m_nLastIndex; }

void CInstVstParameterChange::L2R_SetVstParameter(int id, int index, float, int) {
  // Moving one control sends a run of events with the same index, and only the first counts: from
  // the start, indexes 3, 3, 5 give two triggers.
  if (index == m_nLastIndex) return;
  m_nLastIndex = index;
  Trigger(this, 0, id);
}

CString CInstVstParameterChange::GetName() { return "VST Parameter Change"; }
CString CInstVstParameterChange::GetHelpText() {
  return "Shows the index of the parameter that was just changed when interacting with a VST plugin";
}

namespace kn {

void RegisterVstParameterClasses() {
  // The type numbers select the class to create, so each must stay with its class.
  RegisterComponentClass(141, &CreateComponentOf<CInstVstCanDo>);
  RegisterComponentClass(142, &CreateComponentOf<CInstVstParameter>);
  RegisterComponentClass(143, &CreateComponentOf<CInstVstParameterChange>);
}

}  // namespace kn
