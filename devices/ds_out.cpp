/*
 * Plays a two-channel stream section through the DirectSound output. Choosing a device records the
 * selection and has the engine start the output, while the engine's pointer to this object marks
 * which instance is the current one. That pointer is changed under the audio lock, but starting
 * and stopping happen outside it. For each block, ProcessBuffer runs the compiled section in steps
 * and interleaves the result as 16-bit samples.
 */
#include "devices/ds_out.h"

#include <algorithm>
#include <cmath>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/asio_channels.h"
#include "devices/ds_output.h"
#include "modules/module_stream.h"

namespace {

kn::SectionDriverConfig DirectSoundConfig() {
  kn::SectionDriverConfig config;
  config.messages.mainTooLarge = "CInstDirectSoundOut::Compile> error: code exceeded";
  config.messages.failed = "CInstDirectSoundOut::Compile> error: the stream code does not assemble:";
  return config;
}

}  // namespace

// The newest instance takes over the engine's pointer, replacing an earlier one.
CInstDirectSoundOut::CInstDirectSoundOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y), m_driver(this, DirectSoundConfig()) {
  m_bOptionsLeft = false;
  m_bShowLink = false;
  m_selColour = 0xFF8080FF;
  m_rowColour = 0xFF000080;
  FillOptions();
  if (synth != nullptr) {
    kn::AudioLock lock;
    synth->m_pInstDirectSoundOut = this;
  }
  kn::AddMonoInputsUpTo(this, 2);
  const int outX = static_cast<int>(m_fWidth);
  for (int i = 0; i < GetOutputCount(); ++i) {
    OutputAt(i)->m_outIndex = static_cast<BYTE>(i);
    OutputAt(i)->m_xOffset = static_cast<BYTE>(outX);
  }
}

CInstDirectSoundOut::~CInstDirectSoundOut() { Unregister(); }

void CInstDirectSoundOut::Unregister() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  kn::AudioLock lock;
  // If another instance has registered since, its pointer must survive this one's removal.
  if (synth->m_pInstDirectSoundOut == this) synth->m_pInstDirectSoundOut = nullptr;
  synth->UpdateSamplePosInsts();  // none may go on reading this output's block
}

CString CInstDirectSoundOut::GetHelpText() {
  return "Allows you to send mono data to an output on a DirectSound device connected to your PC.\n"
         "Click to select the device you want to use";
}

void CInstDirectSoundOut::FillOptions() {
  // GetOutputDeviceNames appends, so a refill without this would list each device twice.
  m_options.RemoveAll();
  CDXLMain::GetOutputDeviceNames(m_options);
}

// Only marks the choice and redraws; unlike SelectOption it does not start the output.
void CInstDirectSoundOut::SetDriver(int device) {
  MarkSelected(device);
  RedrawOptions();
}

int CInstDirectSoundOut::SelectOption(int index, bool byUser) {
  // An index of -1 passes this check and goes on to the base class and the engine.
  if (g_nHostMode != 0 || index < -1 || index >= GetOptionCount()) return -1;
  CInstOptionSelector::SelectOption(index, byUser);
  if (CSynth* synth = GetSynth()) {
    synth->StartDirectSound();
    synth->UpdateAfterChange(true, false, false);
    synth->UpdateSampleRate(false);
  }
  return index;
}

void CInstDirectSoundOut::DeselectOption(int index) {
  if (index < 0 || index >= GetOptionCount()) return;
  // The engine stops its output while the option is still selected; the selection is cleared last.
  if (CSynth* synth = GetSynth()) {
    synth->StopDirectSound(false);
    kn::ResetCpuMeter(synth);
    synth->UpdateSampleRate(false);
  }
  CInstOptionSelector::DeselectOption(index);
}

void CInstDirectSoundOut::ClearSelection() { kn::ClearDeviceSelection(*this); }

void CInstDirectSoundOut::Activate() {
  CInst::Activate();
  RegisterWithSynth();
}

void CInstDirectSoundOut::RegisterWithSynth() {
  CSynth* synth = GetSynth();
  if (synth == nullptr) return;
  {
    kn::AudioLock lock;
    synth->m_pInstDirectSoundOut = this;
  }
  if (synth->HasDirectSoundDevice()) synth->StartDirectSound();
  synth->UpdateAfterChange(true, false, false);
  synth->UpdateSampleRate(false);
}

void CInstDirectSoundOut::Deactivate() {
  UnregisterFromSynth();
  CInst::Deactivate();
}

void CInstDirectSoundOut::UnregisterFromSynth() {
  CSynth* synth = GetSynth();
  // An instance that is not the current output must not stop the one that is.
  if (synth != nullptr && synth->m_pInstDirectSoundOut == this) {
    synth->StopDirectSound(false);
    Unregister();
    kn::ResetCpuMeter(synth);
    synth->UpdateSampleRate(false);
  }
}

CString CInstDirectSoundOut::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  return m_driver.CodeReport();
}

void CInstDirectSoundOut::L2R_ReLink(int id, int /*k*/) {
  // With no device selected, the section is not linked.
  if (CountSelected() > 0) m_driver.Relink(id);
}

void CInstDirectSoundOut::L2R_ResolveStreamType(int id, int /*k*/) {
  kn::ResolveInputsAsMono(this, m_nResolvePassId, id);
}

bool CInstDirectSoundOut::L2R_AmIRunning(int /*id*/, int /*k*/) { return CountSelected() > 0; }

// Works in double: 1.0 gives 32767, -1.0 gives -32767, and -1.5 gives -49150, clipped to -32768.
short CInstDirectSoundOut::ToSample16(float value) {
  const double scaled = std::trunc(static_cast<double>(value) * 32767.0);
  // Only NaN differs from itself. It has to be caught here, since clamp would let it through to
  // the integer cast.
  if (!(scaled == scaled)) return 0;
  return static_cast<short>(std::clamp(scaled, -32768.0, 32767.0));
}

// The count covers both channels, so 512 samples are 256 frames.
void CInstDirectSoundOut::ProcessBuffer(int count, short* samples) {
  if (samples == nullptr || count <= 0) return;
  if (!m_driver.IsCompiled()) {
    // Without compiled code the whole block is silenced and the voice check at the end is skipped.
    std::fill_n(samples, count, short{0});
    return;
  }
  const int frames = count / 2;
  float* channels[2] = {m_channelBuffers[0].data(), m_channelBuffers[1].data()};
  for (int done = 0; done < frames;) {
    // A block of 10000 frames takes two steps, 8192 and then 1808, so the channel buffers are not
    // overrun.
    const int n = std::min(kChunkFrames, frames - done);
    m_driver.RunBlock(n, channels, 2);
    for (int i = 0; i < n; ++i) {
      samples[2 * (done + i)] = ToSample16(channels[0][i]);
      samples[2 * (done + i) + 1] = ToSample16(channels[1][i]);
    }
    done += n;
  }
  // An odd count leaves its last sample: it is silent, not stale.
  if (count % 2 != 0) samples[count - 1] = 0;
  // Runs once per block with the full frame count, after all steps are rendered.
  if (CSynth* synth = GetSynth()) synth->CheckVoiceEnds(frames);
}
