// The host information primitives: the transport of a host program that
// runs the design as a plug-in (song position, bar start, time signature,
// tempo, playing, offline), the editor's state, the sample rate, the
// running sample position, the timing summary and the latency report.
// Most values come in a stream form, whose code copies the value into all
// four lanes of its stream outputs every sample frame, and an event form,
// which answers requests.
//
// The transport lives in a record of the engine's, kn::HostTimeOf(engine):
// each instance of an exported plug-in gives its engine one of its own and
// fills it from its host before every block, each field one atomic 32-bit
// store; every other engine reads the process-wide kn::HostTime(), which
// nothing writes, so there the components show its initial values. Sample
// rate, sample position and editor state come from the engine.
//
// Thread rule: the stream forms' code reads the record and the sample
// position on the audio thread every frame without a lock; "Sample
// Position"'s reference (m_pPosition) is changed on the user-interface
// thread under the audio lock. The event forms are asked on the
// user-interface or a sending thread and read the record's fields
// atomically; s_fSampleRate is written on the user-interface thread and
// read by requests from either, one atomic store. Which engine has which
// record (SetEngineHostTime) is changed and read under the design lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "stream/dyn_base2.h"

namespace kn {

// The host's transport; every field at a fixed address for the life of the
// process, since the stream forms' code holds its address.
struct HostTimeInfo {
  float m_fPpqPosition = 0.0f;
  float m_fBarStartPosition = 0.0f;
  float m_fTimeSigNumerator = 4.0f;
  float m_fTimeSigDenominator = 4.0f;
  float m_fTempo = 120.0f;
  float m_fPlaying = 0.0f;
  float m_fOffline = 0.0f;
};
// The record lies in the low arena, since the code holds its fields'
// addresses (the runtime may be loaded as a plug-in, far above 4 GiB).
HostTimeInfo& HostTime();

// The record an engine's components read: its own when it was given one,
// else the process's.
HostTimeInfo& HostTimeOf(const CSynth* synth);
// Gives an engine a record of its own (in the low arena, kept by the caller
// until it takes it back with a null record after the engine is gone);
// before the engine's components are made.
void SetEngineHostTime(const CSynth* synth, HostTimeInfo* record);

// A field of a record read and written by different threads.
inline float ReadHostField(float& field) { return std::atomic_ref<float>(field).load(std::memory_order_relaxed); }
inline void StoreHostField(float& field, float value) {
  std::atomic_ref<float>(field).store(value, std::memory_order_relaxed);
}

}  // namespace kn

// A stream form: each output copies one field of kn::HostTime(). The
// fields are given as member pointers, one per output.
class CInstHostValueStream : public CInstDynBase2 {
 public:
  using Field = float kn::HostTimeInfo::*;
  CInstHostValueStream(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, Field first,
                       Field second = nullptr);
};

class CInstPPQPos final : public CInstHostValueStream {
 public:
  CInstPPQPos(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "PPQ Position"; }
  CString GetHelpText() override;
};

class CInstBarStartPos final : public CInstHostValueStream {
 public:
  CInstBarStartPos(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "Bar Start Position"; }
  CString GetHelpText() override;
};

class CInstTimeSignature final : public CInstHostValueStream {
 public:
  CInstTimeSignature(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "Time Signature"; }
  CString GetHelpText() override;
};

class CInstTempo final : public CInstHostValueStream {
 public:
  CInstTempo(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "Tempo"; }
  CString GetHelpText() override;
};

class CInstIsPlaying final : public CInstHostValueStream {
 public:
  CInstIsPlaying(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "Is Playing"; }
  CString GetHelpText() override;
};

// The running sample position of the active sound process, less m_fStart.
// Its code reads the position through m_pPosition, so a new reference takes
// effect without recompiling; the engine has every Sample Position point it
// anew (StreamCompiled) whenever the active sound process may have changed.
class CInstSamplePos final : public CInstDynBase2 {
 public:
  CInstSamplePos(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstSamplePos() override;

  void StreamCompiled() override;
  void Deactivate() override;
  void Activate() override;
  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  CString GetName() override { return "Sample Position"; }
  CString GetHelpText() override;

  // The float the position is read from: the sample position word of the
  // active sound process, or s_fNoPosition.
  const float* Position() const;

  float m_fStart = 0.0f;
  // The 32-bit address of the position float.
  std::uint32_t m_pPosition = 0;

 private:
  void PointAt(const float* position);
};

class CInstSampleRate final : public CInst {
 public:
  CInstSampleRate(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstSampleRate() override;

  float R2L_GetFloat(int, int) override { return s_fSampleRate.load(); }
  void SampleRateChanged() override;
  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  CString GetName() override { return "Sample Rate"; }
  CString GetHelpText() override;

  // Shared by every "Sample Rate": the rate last announced to any of them.
  static std::atomic<float> s_fSampleRate;
};

class CInstOfflineMode final : public CInst {
 public:
  using CInst::CInst;
  bool R2L_GetBoolean(int, int) override { return kn::ReadHostField(kn::HostTimeOf(GetSynth()).m_fOffline) != 0.0f; }
  CString GetName() override { return "Offline Mode"; }
  CString GetHelpText() override;
};

class CInstTempoFloat final : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override { return kn::ReadHostField(kn::HostTimeOf(GetSynth()).m_fTempo); }
  CString GetName() override { return "Tempo"; }
  CString GetHelpText() override;
};

class CInstIsPlayingBool final : public CInst {
 public:
  using CInst::CInst;
  bool R2L_GetBoolean(int, int) override { return kn::ReadHostField(kn::HostTimeOf(GetSynth()).m_fPlaying) != 0.0f; }
  CString GetName() override { return "Is Playing"; }
  CString GetHelpText() override;
};

class CInstTimeSignatureFloat final : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int id, int k) override;
  CString GetName() override { return "Time Signature"; }
  CString GetHelpText() override;
};

// True while the engine's editor is open (always in this program).
class CInstVSTEditorOpen final : public CInst {
 public:
  CInstVSTEditorOpen(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstVSTEditorOpen() override;

  bool R2L_GetBoolean(int id, int k) override;
  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstTimeInfo final : public CInst {
 public:
  CInstTimeInfo(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstTimeInfo() override;

  float R2L_GetFloat(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  void SampleRateChanged() override;
  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  CString GetName() override { return "Timing Info"; }
  CString GetHelpText() override;

  // New timing values: a rate other than -1.0, a tempo other than -1.0 and
  // a playing state other than -1 that differ from the stored ones are
  // stored and announced on outputs 0, 1 and 2.
  void UpdateTiming(float rate, float tempo, short playing);

  float m_fTempo = 120.0f;
  float m_fSampleRate = 44100.0f;
  bool m_bPlaying = false;
};

class CInstVSTDelayCompensation final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Delay Compensation"; }
  CString GetHelpText() override;

  // The latency in samples; its address is handed to the host program.
  int m_nDelay = 0;
  bool m_bDelayChanged = false;
};
