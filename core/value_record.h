// CValueRecord: how an event-rate output (Float, Int, Boolean) mirrors its
// value into the stream sections it feeds. The output reserves a 16-byte
// slot (a float per voice lane) in each data layout it feeds (the mono
// section's block, and the voice blocks all poly sections share), and keeps
// a pooled CMemFloat cell for every lane it writes; every trigger stores the new
// value through each cell as one aligned 32-bit store, which the running
// code picks up at its next frame.
//
// The cell list is guarded by its own small lock so that a trigger on one
// thread never stores through a cell that a voice end on another thread has
// just given back; cells are bound and dropped under the audio lock.
#pragma once

#include <mutex>

#include "platform/collections.h"
#include "platform/cstring.h"

class CInstOutput;
class CMemFloat;
class CSoundProcess;
class CSynth;

// The two data layouts a compilation lays out: the mono section's block and
// the voice blocks of the poly sections (one layout for all of them).
enum class SlotLayout { mono = 0, poly = 1 };

class CValueRecord {
 public:
  CValueRecord(CInstOutput* output, float lastValue) : m_pOutput(output), m_fLastValue(lastValue) {}
  // The output goes away: it leaves the value-output list of every process
  // it has cells in, and the cells go back to the pool.
  ~CValueRecord();
  CValueRecord(const CValueRecord&) = delete;
  CValueRecord& operator=(const CValueRecord&) = delete;

  // The allocation pass: reserves the layout's slot once per pass id,
  // advancing the caller's running byte counter by 16. Each layout keeps its
  // own pass id: the poly and the mono layouts of one compilation share it.
  void AllocateOffsets(int id, int* offset, SlotLayout layout = SlotLayout::mono);
  // The data init pass of one lane: binds a cell (once per pass, lane and
  // layout) at the layout's slot and stores value there. The output is
  // registered with the process.
  void InitData(int id, CSoundProcess* process, int voice, float value, SlotLayout layout = SlotLayout::mono);
  // The data init pass `id` has already bound the lane `voice` in the layout.
  bool IsDataInitDone(int id, int voice, SlotLayout layout) const;
  // A voice start in a lane of a voice block: binds a cell with the given
  // refill count and stores the last value written (not a fresh read).
  void AddMemFloatAt(CSoundProcess* process, int lane, int refill);
  // Appends a cell that the caller made and fills.
  void AddMemFloat(CMemFloat* cell);
  // Binds one lane of the process anew: its earlier cells go back to the
  // pool, a new one takes `value`, and the process learns of the output
  // when it had no cell of it.
  void RebindLane(CSoundProcess* process, int lane, float value);
  // A trigger: remembers the value and stores it through every cell.
  void Store(float value);
  // Gives back every cell of the process.
  void ReleaseMemFloats(CSoundProcess* process);
  CString DumpMemFloats() const;

  int CellCount() const;
  // The slot's offset in the layout; a layout the output was never laid out
  // in answers the other's (an output fed to one kind of section has one
  // slot for every request). Without a layout: the one of the requests
  // being made (kn::PolyLayoutScope).
  int GetDataOffset(SlotLayout layout) const;
  float GetLastValue() const;

  CInstOutput* m_pOutput;
  CObArray m_cells;  // CMemFloat*
  // One slot per layout, with the pass markers of the requests made for it.
  // Written and read under the audio lock (compile passes, voice starts).
  // A poly and a mono section of one compilation share the pass id, so
  // with one slot the second section skipped its reservation and its data
  // init, and read the first section's offset.
  struct Slot {
    int allocPassId = -1;
    int initDataPassId = -1;
    int initVoice = -1;
    int offset = 0;
    bool reserved = false;
  };
  Slot m_slots[2];
  // Written by triggers (any thread) and the data init pass; read when a
  // voice starts. Guarded by m_cellsMutex, like the cells it is stored
  // through.
  float m_fLastValue;

 private:
  bool HasCellOf(const CSoundProcess* process) const;

  mutable std::mutex m_cellsMutex;
};

namespace kn {

// Marks the requests made while it lives as requests of the poly layout
// (allocation, offsets, data init); the others are the mono section's.
// Made by the poly section's own passes on the thread that runs them.
class PolyLayoutScope {
 public:
  PolyLayoutScope();
  ~PolyLayoutScope();
  PolyLayoutScope(const PolyLayoutScope&) = delete;
  PolyLayoutScope& operator=(const PolyLayoutScope&) = delete;
};
SlotLayout CurrentSlotLayout();

// Whether the output is itself the data source of its value in the stream
// sections it feeds (the kinds Float, Int and Boolean): it then answers the
// allocation, offset, init and init-sound passes, not its owner.
bool OutputMirrorsValue(const CInstOutput* output);
// The output's side of value mirroring, for those kinds: the record is made on the first request that needs it, with the
// output's current value (read with a new event id of the owner).
CValueRecord* EnsureValueRecord(CInstOutput* output);
void OutputAllocateOffsets(CInstOutput* output, int id, int* offset);
int OutputGetOffset(CInstOutput* output);
void OutputInitData(CInstOutput* output, int id, CSoundProcess* process, int voice);
void OutputAddMemFloatAt(CInstOutput* output, CSoundProcess* process, int lane, int refill);
// Binds the lane anew with the output's current value (read with a new
// event id of the owner).
void OutputRebindLane(CInstOutput* output, CSoundProcess* process, int lane);
// The offset of the value's slot in the current layout; 0 without a record.
int GetValueData(const CInstOutput* output);

// CSoundProcess::Clear's call on each mirroring output: the output drops
// its cells of the process, under the audio lock when its owner has an
// engine.
void ReleaseOutputCells(CInstOutput* output, CSoundProcess* process);

}  // namespace kn
