// CSoundProcess: the run-time block of one compiled stream section: the
// 16-byte aligned data block that the section's code reads and writes, and
// the state of the four voice lanes that the section computes side by side.
#pragma once

#include <cstdint>

#include "platform/collections.h"
#include "platform/types.h"

class CInst;
class CInstOutput;
class CSynth;

// The record by which a poly envelope registers one of its cells, per voice
// lane, with the voice bookkeeping of a section. It owns nothing.
class CReleaseAddress : public CObject {
 public:
  CReleaseAddress(float* stageCell, BYTE skipOnStart, BYTE waitWhileHeld, int32_t* fastReleaseCell)
      : m_pStageCell(stageCell),
        m_bSkipOnStart(skipOnStart),
        m_bWaitWhileHeld(waitWhileHeld),
        m_pFastReleaseCell(fastReleaseCell) {}

  float* m_pStageCell;            // the lane's envelope stage cell in the data block
  BYTE m_bSkipOnStart;            // a voice start leaves this cell alone
  BYTE m_bWaitWhileHeld;          // the lane is not finished while its voice is held
  int32_t* m_pFastReleaseCell;    // the lane's fast-release cell, or null
};

class CSoundProcess : public CObject {
 public:
  static constexpr int kLanes = 4;
  static constexpr int kDefaultDataSize = 120000;
  // Byte offsets of the fixed lane words (one 32-bit value per lane).
  static constexpr int kGateMask = 4112;
  static constexpr int kTriggerCounter = 4128;
  static constexpr int kSamplePosition = 4144;
  static constexpr int kVoiceAlive = 4160;
  static constexpr int kFirstComponentData = 4176;
  // Stage cell values of the envelopes.
  static constexpr float kStageAttack = 1.0f;
  static constexpr float kStageRelease = 4.0f;
  static constexpr float kStageFinished = 4.5f;

  // `stagger` (a multiple of 16) moves the data block that many bytes into
  // its allocation: voice blocks are made with different staggers so that
  // their cells do not all fall on the same offset modulo 4 KiB, where the
  // blocks would evict each other from the L1 cache.
  explicit CSoundProcess(CSynth* synth, int dataSize = kDefaultDataSize, int stagger = 0);
  ~CSoundProcess() override;
  CSoundProcess(const CSoundProcess&) = delete;
  CSoundProcess& operator=(const CSoundProcess&) = delete;

  // Tells the compiled components and the mirroring outputs that the block
  // goes away, and drops the release entries; Delete then destroys it.
  void Clear(CInst* exempt);
  void Delete(CInst* exempt);

  void AddInst(CInst* inst);
  void AddValueOutput(CInstOutput* output);
  // Removes every occurrence of the output.
  void RemoveValueOutput(CInstOutput* output);

  // Lanes.
  short FindLaneByNote(short note) const;
  short FindLaneByVoiceId(int id) const;
  short FindFreeLane() const;
  void StartLane(short lane, bool registerWithSynth);
  void VoiceAttack(short lane, short note, short velocity, int intValue, float float1, float float2);
  void VoiceUpdate(short lane, short note, short velocity, int intValue, float float1, float float2);
  void VoiceRelease(short lane);
  void ReleaseAllLanes();
  void ForceLaneRelease(short lane);
  void AddReleaseAddress(float* stage, short lane, BYTE skip, BYTE waitRelease, int32_t* fastRelease);
  void AddReleaseAddressNoHold(float* stage, short lane, BYTE skip, BYTE waitRelease,
                               int32_t* fastRelease);
  // The voice-end check after every audio block. Answers true when the
  // process disposed of itself (all four lanes free).
  bool CheckLaneEnds(int frames);

  bool IsLaneFree(int lane) const { return m_bFree[lane] != 0; }
  bool IsLaneActive(int lane) const { return m_bActive[lane] != 0; }
  bool IsLaneReleasing(int lane) const { return !m_bFree[lane] && !m_bActive[lane]; }

  // The lane words of the data block.
  int32_t* GateMask() { return Word<int32_t>(kGateMask); }
  float* TriggerCounter() { return Word<float>(kTriggerCounter); }
  int32_t* SamplePosition() { return Word<int32_t>(kSamplePosition); }
  int32_t* VoiceAlive() { return Word<int32_t>(kVoiceAlive); }

  CInst* m_pVoiceSource = nullptr;
  BYTE m_bAcceptRelease = 1;
  CSynth* m_pSynth;
  short m_note[kLanes];
  short m_prevNote[kLanes];
  int m_voiceId[kLanes];
  short m_velocity[kLanes];
  BYTE m_bActive[kLanes];
  BYTE m_bFree[kLanes];
  int m_nReleaseSamples[kLanes];
  float m_fValue1[kLanes];
  float m_fValue2[kLanes];
  float m_fValue3[kLanes];
  int m_reservedInts[kLanes];
  BYTE m_reservedBytes[kLanes];
  BYTE* m_pDataAlloc = nullptr;  // owned, in the low arena
  BYTE* m_pData = nullptr;       // 16-byte aligned start of the data block
  int m_nDataSize;
  CObArray m_insts;         // CInst*
  CObArray m_valueOutputs;  // CInstOutput*
  CObArray m_holdReleases[kLanes];  // CReleaseAddress*, owned
  CObArray m_freeReleases[kLanes];  // CReleaseAddress*, owned

 private:
  template <class T>
  T* Word(int offset) {
    return reinterpret_cast<T*>(m_pData + offset);
  }
  void SetLaneActive(short lane, short note, short velocity, int intValue, float float1, float float2);
  void SetStages(short lane, float value);
  void ClearUnlocked(CInst* exempt);
  bool LaneMayEnd(int lane) const;
  void EndLane(int lane);
};
