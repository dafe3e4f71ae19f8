// Wave files kept inside the design: "Wave File" turns one RIFF wave file
// into a memory buffer, "Wave File Array" keeps a resizable array of them,
// and the stream primitive "Wave File" loops the first 65,536 frames of a
// file at audio rate. Samples are stored with the design; paths are used
// only when a load is asked for and are resolved against the engine's base
// folder (kn::ResolvePath).
//
// Threads: loading, conversion and slot changes run on the user-interface
// thread; buffers are replaced in the change order of core/mem_buffer.h, and
// the stream primitive's tables are written under the audio lock.
#pragma once

#include <memory>

#include "core/inst.h"
#include "platform/mmio_wave_file.h"
#include "stream/dyn_base2.h"
#include "stream/mem_links.h"

// "Wave File": 16- and 24-bit PCM files.
class CInstWaveFileMem : public CInst {
 public:
  enum Status { kEmpty = 0, kLoading = 1, kLoaded = 2, kBadFile = 3, kBadFormat = 4 };

  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CMemBuffer* R2L_GetMem(int, int) override { return m_mem.m_pBuffer; }
  int R2L_GetInt(int id, int k) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  CString GetName() override;
  CString GetHelpText() override;

  std::unique_ptr<CMmioWaveFile> m_pWaveFile;  // made anew for every load
  int m_nRate = 0;
  int m_nChannels = 0;
  int m_nFloats = 0;        // samples × channels
  kn::mem::OwnedMem m_mem;  // the floats (m_pBytes) and their record
  int m_nStatus = kEmpty;

 private:
  void Load(int id);
  void Delete(int id);
  void SetStatus(int status);
};

// "Wave File Array": slots of 16- and 24-bit PCM waves, all of one channel
// count (files of the other are mixed down or up as they load).
class CInstWaveFileMemArray : public CInst {
 public:
  using CInst::Resize;  // beside the private helper of that name
  // Most slots a Resize makes.
  static constexpr int kMaxSlots = 65536;

  using CInst::CInst;
  ~CInstWaveFileMemArray() override;
  void L2R_TriggerId(int id, int k) override;
  kn::MemBufferVector* R2L_GetMemArray(int, int) override { return &m_buffers; }
  kn::IntVector* R2L_GetIntArray(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  void InitAfterLoad() override;
  CString GetName() override;
  CString GetHelpText() override;

  // One entry per slot in the first four; null for an empty slot.
  kn::MemBufferVector m_buffers;  // owned records
  std::vector<BYTE*> m_floats;    // owned float data
  kn::IntVector m_rates;          // samples per second
  kn::IntVector m_samples;        // samples per channel
  int m_nChannels = 2;            // every slot's channel count

 private:
  void Resize(int id);
  void DeleteSlot(int id);
  void LoadSlot(int id);
  void SetMono(int id);
  void DestroySlots(kn::MemBufferVector& buffers, std::vector<BYTE*>& floats);
};

// The stream primitive "Wave File": two outputs, left and right, playing
// position m_nCounter modulo 65,536 of its tables and advancing it.
class CInstWaveFile : public CInstDynBase2 {
 public:
  static constexpr int kFrames = 65536;

  CInstWaveFile(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  void L2R_TriggerId(int id, int k) override;
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override;

  std::unique_ptr<CMmioWaveFile> m_pWaveFile;  // kept open until the next load
  int m_nFrames = 0;                           // frames loaded
  // Read by the compiled code every frame; written under the audio lock.
  float m_left[kFrames];
  float m_right[kFrames];
  std::uint32_t m_nCounter = 0;  // advanced by the compiled code

 private:
  void Install(const float* left, const float* right, int frames);
};
