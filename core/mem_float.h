// CMemFloat: one float cell of a stream data block (one lane of one value's
// 16-byte slot), and the process-wide pool that hands the cells out so that
// voice starts do not allocate per value.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/collections.h"

class CSoundProcess;

class CMemFloat : public CObject {
 public:
  float* m_pAddress = nullptr;
  CSoundProcess* m_pProcess = nullptr;
  int m_nLane = 0;
};

// Thread-safe: voice starts on the MIDI thread take cells while the
// user-interface thread gives others back.
class CMemFloatPool {
 public:
  static constexpr int kFirstBlock = 1600;

  // The pool, made on first use with one block of 1,600 cells.
  static CMemFloatPool& Get();

  // A cell set to (address, process, lane); when none is free, a block of
  // growBy cells (at least one) is made first.
  CMemFloat* Take(float* address, CSoundProcess* process, int lane, int growBy);
  void Give(CMemFloat* cell);

  int FreeCount() const;
  int BlockCount() const;

 private:
  CMemFloatPool();
  void Grow(int count);

  mutable std::mutex m_mutex;
  std::vector<CMemFloat*> m_free;
  std::vector<std::vector<CMemFloat>> m_blocks;  // never freed
};
