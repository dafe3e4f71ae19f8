// Memory buffers at event rate: "Mem Create", the array converters "Float
// Array to Mem", "Int Array to Mem" and "Int Array to Int Mem", "Mem to
// Integer", the byte reader and writer "ReadB" and "WriteB", and "Mem to
// Float Array Min/Max". They make, inspect and edit the buffers that the
// wave readers play (core/mem_buffer.h).
//
// Threads: every operation runs on the user-interface thread; the buffers'
// bytes are shared with the audio thread, which reads them without a lock.
#pragma once

#include "core/inst.h"
#include "stream/mem_links.h"

// "Mem Create": a buffer of the size on input 0, made on Create (input 1)
// and dropped on Delete (input 2). Stores its bytes with the design.
class CInstMemCreate : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CMemBuffer* R2L_GetMem(int, int) override { return m_mem.m_pBuffer; }
  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override;
  CString GetHelpText() override;

  kn::mem::OwnedMem m_mem;  // m_pBuffer (channels 0) and m_pBytes
};

// The array converters: a new buffer from the array on input 0 at every
// trigger, and again after loading (they store nothing).
class CInstArrayToMemBase : public CInst {
 public:
  using CInst::CInst;
  void InitAfterLoad() override { L2R_TriggerId(NewEventId(), 0); }
  CMemBuffer* R2L_GetMem(int, int) override { return m_mem.m_pBuffer; }

  kn::mem::OwnedMem m_mem;

 protected:
  // Installs n floats or ints already in bytes (channel count 1).
  void Install(BYTE* bytes, std::size_t n, int id);
};

// "Float Array to Mem" (its input a float array) and "Int Array to Mem" (an
// int array): the array as floats, channel count 1.
class CInstFloatArrayToMem : public CInstArrayToMemBase {
 public:
  using CInstArrayToMemBase::CInstArrayToMemBase;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

 private:
  bool FloatInput();
};

// "Int Array to Int Mem": the ints unchanged, channel count 1.
class CInstIntArrayToMem : public CInstArrayToMemBase {
 public:
  using CInstArrayToMemBase::CInstArrayToMemBase;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;
};

// "Mem to Integer": the 32-bit address and the size of the buffer on its
// input, kept when the input loses it.
class CInstMemToInt : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

  int m_nAddress = 0;
  int m_nSize = 0;
};

// "ReadB": the byte at the index, 0 to 255; -9999 without a buffer (or for
// another output), 9999 for an index outside it.
class CInstMemReadByte : public CInst {
 public:
  static constexpr int kNoBuffer = -9999;
  static constexpr int kOutside = 9999;

  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;
};

// "WriteB": stores the low 8 bits of input 2 at the index on a trigger on
// input 3.
class CInstMemWriteByte : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override;
};

// "Mem to Float Array Min/Max": per group of "Step" frames, the extremes of
// each channel (a mono buffer gives equal left and right arrays).
class CInstMemStereoToFloatArray : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  void InLinksChanged(int k) override;
  int R2L_GetInt(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;
  CString GetName() override;
  CString GetHelpText() override;

  kn::FloatVector m_leftMin, m_leftMax, m_rightMin, m_rightMax;
  int m_nPoints = 0;
};
