/*
 * Ties a component to one engine slot through a pointer to member, so the left and right classes
 * differ only in the slot and texts they supply. Construction and registering write the component
 * into the slot over whatever was there, so the latest one wins. Deactivating, unregistering and
 * destruction all end in Release.
 */
#include "stream/external_outs.h"

#include "modules/inst_custom.h"
#include "core/audio_lock.h"
#include "core/synth.h"

CInstExternalOut::CInstExternalOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                   CInst* CSynth::*slot)
    : CInst(synth, parent, symbol, x, y), m_slot(slot) {
  if (synth) synth->*m_slot = this;
}

CInstExternalOut::~CInstExternalOut() { Release(); }

void CInstExternalOut::Release() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::AudioLock lock;
  // Only the current holder may clear the slot: if A registers and then B, releasing A leaves B in
  // place. A second Release, such as the destructor's after Deactivate, changes nothing.
  if (synth->*m_slot == this) synth->*m_slot = nullptr;
}

void CInstExternalOut::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstExternalOut::Deactivate() {
  CInst::Deactivate();
  UnregisterFromSynth();
}

void CInstExternalOut::RegisterWithSynth() {
  if (CSynth* synth = GetSynth()) synth->*m_slot = this;
}

void CInstExternalOut::UnregisterFromSynth() { Release(); }

CInstLeftOut::CInstLeftOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstExternalOut(synth, parent, symbol, x, y, &CSynth::m_pLeftOut) {}
CString CInstLeftOut::GetName() { return "XLeft Out"; }
CString CInstLeftOut::GetHelpText() { return "Sends a mono signal to your soundcard's left audio channel"; }
bool CInstLeftOut::Held(CSynth* synth) { return synth->m_pLeftOut != nullptr; }

CInstRightOut::CInstRightOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstExternalOut(synth, parent, symbol, x, y, &CSynth::m_pRightOut) {}
CString CInstRightOut::GetName() { return "XRight Out"; }
CString CInstRightOut::GetHelpText() { return "Sends a mono signal to your soundcard's right audio channel"; }
bool CInstRightOut::Held(CSynth* synth) { return synth->m_pRightOut != nullptr; }
