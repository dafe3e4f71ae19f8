/*
 * Renders the synth's compiled section into the output channels of an ASIO driver, with one input
 * connector per channel. Selecting a device starts the driver, fits the inputs to its channels and
 * then has the synth update itself. The L2R passes resolve the inputs as mono and relink m_driver,
 * whose section ProcessBuffer runs for each block. The synth's m_pInstAsioOut names the registered
 * component, and the driver itself is shared with the ASIO input component.
 */
#include "devices/asio_out.h"

#include <algorithm>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/asio_channels.h"
#include "devices/asio_host.h"
#include "modules/module_stream.h"
#include "platform/archive.h"

namespace {

kn::SectionDriverConfig AsioOutConfig() {
  kn::SectionDriverConfig config;
  config.silenceTemplateInputs = true;
  return config;
}

// Accepts a null array, null channels and a negative frame count, which is treated as 0.
void ZeroOutputs(float** outputs, int count, int frames) {
  if (outputs == nullptr) return;
  for (int c = 0; c < count; ++c) {
    if (outputs[c]) std::fill_n(outputs[c], std::max(frames, 0), 0.0f);
  }
}

}  // namespace

CInstAsioOut::CInstAsioOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y), m_driver(this, AsioOutConfig()) {
  m_bOptionsLeft = false;
  m_bShowLink = false;
  m_selColour = 0xFF8080FF;
  m_rowColour = 0xFF000080;
  FillOptions();
  if (synth != nullptr) {
    kn::AudioLock lock;
    synth->m_pInstAsioOut = this;
    if (synth->HasAsioDevice()) {
      g_pCurAsioOut = this;
      SetDriver(synth->GetAsioDevice());
    }
  }
  // Covers construction without an open device, when SetDriver was not called; after SetDriver it
  // repeats the same fit.
  RebuildInputs();
  const int outX = static_cast<int>(m_fWidth);
  for (int i = 0; i < GetOutputCount(); ++i) {
    OutputAt(i)->m_outIndex = static_cast<BYTE>(i);
    OutputAt(i)->m_xOffset = static_cast<BYTE>(outX);
  }
}

// Unregisters before anything is freed; the parked inputs belong to this component and are deleted
// here.
CInstAsioOut::~CInstAsioOut() {
  Unregister();
  for (CInstInput* in : m_parkedInputs) delete in;
}

// Clears only pointers that still name this component, so a later one keeps its registration. The
// sample position components are updated after the pointers are cleared, still under the lock.
void CInstAsioOut::Unregister() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::AudioLock lock;
  if (synth->m_pInstAsioOut == this) synth->m_pInstAsioOut = nullptr;
  if (g_pCurAsioOut == this) g_pCurAsioOut = nullptr;
  synth->UpdateSamplePosInsts();  // none may go on reading this output's block
}

CString CInstAsioOut::GetHelpText() {
  return "Allows you to send mono data to an output on an ASIO device connected to your PC";
}

void CInstAsioOut::FillOptions() {
  m_options.RemoveAll();
  AsioGetDriverNames(m_options);
}

void CInstAsioOut::RebuildInputs() {
  kn::RebuildChannelInputs(this, m_parkedInputs, AsioGetOutputChannels(), [](int i) {
    CString name;
    AsioGetOutputChannelName(i, name);
    return name;
  });
}

// Takes the taller of the connector column and the option list: 8 inputs ask for 2 * 8 + 3 = 19.
int CInstAsioOut::GetListHeight() {
  return std::max(2 * GetInputCount() + 3, CInstOptionSelector::GetListHeight() + 2);
}

// Shows the given device and fits the inputs, without starting the driver as SelectOption does.
void CInstAsioOut::SetDriver(int device) {
  MarkSelected(device);
  RebuildInputs();
  RedrawOptions();
}

// Refuses every choice while g_nHostMode is not 0. An index of -1 is passed on to the base class
// but starts nothing, so a return of -1 can mean either case.
int CInstAsioOut::SelectOption(int index, bool byUser) {
  if (g_nHostMode != 0 || index < -1 || index >= GetOptionCount()) return -1;
  CInstOptionSelector::SelectOption(index, byUser);
  CSynth* synth = GetSynth();
  if (synth != nullptr && index != -1) {
    // Must precede RebuildInputs, which asks the host for the channel count and names.
    synth->StartAsio(false);
    RebuildInputs();
    synth->UpdateAfterChange(true, false, false);
    synth->UpdateSampleRate(false);
  }
  return index;
}

void CInstAsioOut::DeselectOption(int index) {
  if (index < 0 || index >= GetOptionCount()) return;
  if (CSynth* synth = GetSynth()) {
    synth->StopAsio(true);
    kn::ResetCpuMeter(synth);
    synth->UpdateSampleRate(false);
  }
  CInstOptionSelector::DeselectOption(index);
}

void CInstAsioOut::ClearSelection() { kn::ClearDeviceSelection(*this); }

void CInstAsioOut::Activate() {
  CInst::Activate();
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  {
    // The block ends the lock before StartAsio, so this function does not hold up the audio thread
    // while a driver starts.
    kn::AudioLock lock;
    synth->m_pInstAsioOut = this;
  }
  if (synth->HasAsioDevice()) {
    synth->StartAsio(false);
    synth->UpdateSampleRate(false);
  }
  synth->UpdateAfterChange(true, false, false);
}

// Stops the shared driver only if the ASIO input component has no device. Nothing but the base
// call happens when another component has taken over the registration.
void CInstAsioOut::Deactivate() {
  CSynth* synth = GetSynth();
  if (synth != nullptr && synth->m_pInstAsioOut == this) {
    const bool inputKeepsDriver = synth->m_pInstAsioIn != nullptr && synth->m_pInstAsioIn->HasDevice();
    if (!inputKeepsDriver) synth->StopAsio(false);
    Unregister();
    kn::ResetCpuMeter(synth);
    synth->UpdateSampleRate(false);
  }
  CInst::Deactivate();
}

void CInstAsioOut::InitAfterLoad() {
  if (CountSelected() > 0) RebuildInputs();
  // A fresh event id keeps the pass check on m_nResolvePassId from taking this for a pass already
  // done.
  if (GetSynth() != nullptr) L2R_ResolveStreamType(NewEventId(), 0);
}

void CInstAsioOut::InLinksChanged(int /*k*/) {
  if (CountSelected() > 0) RebuildInputs();
}

CString CInstAsioOut::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  return m_driver.CodeReport();
}

// Without a selected device nothing is relinked, and L2R_AmIRunning reports false on the same
// condition.
void CInstAsioOut::L2R_ReLink(int id, int /*k*/) {
  if (CountSelected() > 0) m_driver.Relink(id);
}

void CInstAsioOut::L2R_ResolveStreamType(int id, int /*k*/) { kn::ResolveInputsAsMono(this, m_nResolvePassId, id); }

bool CInstAsioOut::L2R_AmIRunning(int /*id*/, int /*k*/) { return CountSelected() > 0; }

// Writes the output buffers on every path, as zeros when there is no synth, the synth is suspended
// or no section is compiled; otherwise the driver would play whatever they held.
void CInstAsioOut::ProcessBuffer(float** /*inputs*/, float** outputs, int /*inputCount*/, int outputCount,
                                 int frames, int /*samplePosition*/) {
  CSynth* synth = GetSynth();
  if (synth == nullptr || synth->m_bSuspended.load() || !m_driver.IsCompiled()) {
    ZeroOutputs(outputs, outputCount, frames);
    return;
  }
  // The section writes straight into the driver's buffers, so a block of
  // any length is rendered whole.
  m_driver.RunBlock(frames, outputs, outputCount);
  // m_bSuspended is read again because it can be set while the block is being rendered. Such a
  // block is replaced by silence and does not count towards voice ends.
  if (synth->m_bSuspended.load()) {
    ZeroOutputs(outputs, outputCount, frames);
  } else {
    synth->CheckVoiceEnds(frames);
  }
}

// --- Panel button and stored data -------------------------------------------------

void CInstAsioOut::DrawAt(Gdiplus::Graphics* g, float px, float py, float zoom) {
  CInstOptionSelector::DrawAt(g, px, py, zoom);
  kn::DrawAsioPanelButton(g, *this, px, py, zoom);
}

void CInstAsioOut::OnBodyMouse(CMouseMsg* msg) {
  if (!kn::AsioPanelButtonMouse(*this, msg)) CInstOptionSelector::OnBodyMouse(msg);
}

// The button's area counts as body only while a device is selected; elsewhere the base class
// decides.
bool CInstAsioOut::HitTestBody(float x, float y) {
  if (CountSelected() > 0 && kn::AsioPanelButtonRect(*this).Contains(x, y)) return true;
  return CInstOptionSelector::HitTestBody(x, y);
}

void CInstAsioOut::LoadData(CArchive& ar, short version) {
  CInstOptionSelector::LoadData(ar, version);
  LONG count = 0;
  ar >> count;
  // One connector per channel: no driver has more than 255 of them.
  kn::AddMonoInputsUpTo(this, std::clamp<LONG>(count, 0, 255));
}

// LoadData reads these fields in the same order, so a change here needs the same change there.
void CInstAsioOut::SaveData(CArchive& ar) {
  CInstOptionSelector::SaveData(ar);
  ar << static_cast<LONG>(GetInputCount());
}
