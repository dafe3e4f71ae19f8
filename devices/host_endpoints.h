// The host endpoints: the ends of a design that a host program serves when
// the runtime runs inside one. "Audio Output" compiles the section ending in
// its left and right inputs, "Audio Input" and "VST input" are stream
// sources that read rings the host fills, "Mono Out" hands a mono signal to
// the host through the engine's own section and "Voices" keeps the host's
// voice records. Standing alone nothing fills the rings or runs the host
// output's code: the inputs deliver silence and the outputs are inert.
//
// Thread rule: registrations change on the user-interface thread under the
// audio lock (adding a "Mono Out" or "VST input" to the engine's list does
// not take it); the read code of the rings advances m_nReadPos on the thread
// that runs the section; the rings are written by the host side only.
#pragma once

#include <cstddef>
#include <vector>

#include "core/engine_components.h"
#include "devices/section_driver.h"
#include "stream/dyn_base2.h"

class CInstTPOut : public CInst {
 public:
  CInstTPOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstTPOut() override;

  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  CString GetName() override { return "Audio Output"; }
  CString GetHelpText() override { return "Sends processed or generated audio back to Tavrin Studio"; }
  void L2R_ReLink(int id, int k) override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  void L2R_ResolveStreamType(int id, int k) override;

  // Full compile of the section (the engine holds the audio lock); the init
  // code runs with the host's sample counter.
  void Compile();
  kn::SectionDriver& Driver() { return m_driver; }

 private:
  kn::SectionDriver m_driver;
  int m_nResolvePassId = -1;
};

class CInstTPIn : public CInstDynBase2 {
 public:
  static constexpr int kRingFrames = 16384;

  CInstTPIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstTPIn() override;

  CString GetName() override { return "Audio Input"; }
  CString GetHelpText() override { return "Receives audio from Tavrin Studio for applying effects"; }
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  float m_ringLeft[kRingFrames] = {};   // host side writes
  float m_ringRight[kRingFrames] = {};  // host side writes
  int m_nReadPos = 0;                   // the read code
};

class CInstVstIn : public CInstDynBase2 {
 public:
  static constexpr int kRingFrames = 8192;

  CInstVstIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstVstIn() override;

  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "VST input"; }
  CString GetHelpText() override {
    return "receives a mono signal from the host when Kestrion is running as a VST plugin";
  }

  float m_ring[kRingFrames] = {};  // host side writes
  int m_nReadPos = 0;              // the read code
};

class CInstMonoExtOut : public CInst {
 public:
  CInstMonoExtOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstMonoExtOut() override;

  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "Mono Out"; }
  CString GetHelpText() override { return "Sends a mono signal to the host when Kestrion is running as a VST plugin"; }
  void L2R_ReLink(int id, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  bool L2R_AmIRunning(int /*id*/, int /*k*/) override { return true; }

  // The passes of the engine's host section, handed to input 0.
  void AllocateOffsets(int id, int* offset);
  void Compile(int id, CCode* data, int stage, CString* buffer, int* position);
  int GetOffset();
  void InitData(int id, CSoundProcess* process, int lane);

 private:
  void Remove();

  // The kind pass that last asked input 0 for Mono: a pass that comes back
  // through a loop asks no more (kn::ResolveInputsAsMono).
  int m_nResolvePassId = -1;
};

// A voice the host program plays. Records live in the low arena: the
// 32-bit address of a record is its voice id in the voice events and in
// the voice blocks.
struct HostVoiceRecord {
  static void* operator new(std::size_t size);
  static void operator delete(void* p) noexcept;
  int VoiceId() const;

  int state = 0;  // -2 when finished
  CSoundProcess* process = nullptr;
  short lane = 0;
};

class CInstTPVoices : public CInst, public kn::HostVoices {
 public:
  CInstTPVoices(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstTPVoices() override;

  void RegisterWithSynth() override;
  void UnregisterFromSynth() override;
  void InitAfterLoad() override;
  // `record` is one of the records, or the voice id of one (as the voice
  // blocks report a voice's end); anything else is ignored.
  void VoiceFinished(void* record) override;
  void SoundProcessReleased(CSoundProcess* process) override;
  void Deactivate() override;
  void Activate() override;
  CString GetName() override { return "Voices"; }
  CString GetHelpText() override { return "Voice events received from Tavrin Studio"; }

  void KillAllVoices() override;
  void AttachSoundProcess(CSoundProcess* process, int lane, HostVoiceRecord* record);
  void AttachVoice(CSoundProcess* process, int lane, int voiceId) override;
  int HostVoiceCount() const override { return static_cast<int>(m_records.size()); }
  int HostStolenCount() const override { return static_cast<int>(m_stolen.size()); }

  // The record whose voice id this is, or null.
  HostVoiceRecord* RecordOf(int voiceId) const;

  // The host glue's records (owned), its stolen voices (records of
  // m_records) and its voice handler; nothing in this program fills them.
  // User-interface thread, process fields under the audio lock.
  std::vector<HostVoiceRecord*> m_records;
  std::vector<HostVoiceRecord*> m_stolen;
  void* m_pHostHandler = nullptr;
};
