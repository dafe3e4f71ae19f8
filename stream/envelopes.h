// The voice envelopes of the poly sections: three linear ADSRs and Envelope
// Control, a bare stage machine. Their state lives per voice lane in the
// section's data block; each registers its stage cell, per lane, with the
// voice bookkeeping of the block as a release cell, so that a voice lane is
// freed once its envelopes have finished (stage 4.5 or above).
//
// Stages: 1 attack, 2 decay, 3 sustain, 4 release, 5 finished. The bodies
// run on all four lanes with compare masks, without branches.
//
// Threads: the voice hooks (InitVoiceData, InitVoiceEnvelope,
// UpdateVoiceEnvelope, ResetVoice) run under the audio lock of the voice
// start or compile that calls them; each writes aligned 32-bit lane words
// that the audio thread reads.
#pragma once

#include "stream/dyn_base2.h"

class CInstPolyADSRBase : public CInstDynBase2 {
 public:
  using CInstDynBase2::CInstDynBase2;

  // Lets the next release of the lane compute its slope afresh (clears the
  // lane's computed-release flag).
  virtual void ResetVoice(CSoundProcess* process, int lane);

  void R2L_InitSound(int id, CPolySection* section, int k) override;
  void InitVoiceData(int id, CSoundProcess* process, int lane, int flag) override;
  void InitVoiceEnvelope(int id, CSoundProcess* process, int lane) override;
  void UpdateVoiceEnvelope(int id, CSoundProcess* process, int lane) override;

 protected:
  struct Variant {
    int minimumTime;         // shortest A, D and R in samples
    int framesPerRun;        // 1, or 4 for a body that runs every 4th frame
    bool ratesAtInitData;    // InitVoiceData writes the rates
    bool registersAtInitData;  // InitVoiceData registers the stage cell
    bool waitWhileHeld;      // the release cell waits while the voice is held
    int holdInput;           // the Boolean "Hold" input
    int firstStreamInput;    // inputs from here on take the init-sound pass
    bool hasRates;
  };
  virtual Variant GetVariant() const = 0;
  // Computes the rates from the inputs and writes them into the lane.
  void WriteRates(CSoundProcess* process, int lane);
  void RegisterStageCell(CSoundProcess* process, int lane);
};

// "ADSR (automatic)": started by the voice, every frame.
class CInstPolyADSRsr : public CInstPolyADSRBase {
 public:
  CInstPolyADSRsr(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "ADSR (automatic)"; }
  CString GetHelpText() override;

 protected:
  Variant GetVariant() const override { return {2, 1, true, true, true, 4, 5, true}; }
};

// "ADSR4 (automatic)": the same envelope, its body run every 4th frame; one
// code object per class.
class CInstPolyADSR2 : public CInstPolyADSRBase {
 public:
  CInstPolyADSR2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void FreeSharedCode() override;
  CString GetName() override { return "ADSR4 (automatic)"; }
  CString GetHelpText() override;

 protected:
  Variant GetVariant() const override { return {5, 4, true, true, true, 4, 5, true}; }
};

// "ADSR (manual)": opened and closed by its Gate input, re-attacked by Trig.
class CInstPolyADSR2Trig : public CInstPolyADSRBase {
 public:
  CInstPolyADSR2Trig(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override { return "ADSR (manual)"; }
  CString GetHelpText() override;

  bool m_bGateText = true;       // the text has the gate and trigger part
  bool m_bPerSampleRates = true;  // rates per sample, not per 4th sample

 protected:
  Variant GetVariant() const override { return {5, 1, false, false, true, 4, 5, true}; }
};

// "Envelope Control": the stage alone; the design builds its own envelope
// from it and ends the voice through End.
class CInstPolyADSRsrStage : public CInstPolyADSRBase {
 public:
  CInstPolyADSRsrStage(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void ResetVoice(CSoundProcess*, int) override {}
  void R2L_SetInOutType(int id, int kind, int k) override;
  CString GetName() override { return "Envelope Control"; }
  CString GetHelpText() override;

 protected:
  Variant GetVariant() const override { return {0, 1, false, true, false, 1, 0, false}; }
};
