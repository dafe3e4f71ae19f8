// CSynth: the engine object, one per document. This holds the part of the
// engine that the component base relies on: the pass and event id counter,
// the fan-out counter of triggers, the busy and closing marks and the
// progress reporter of a save.
#pragma once

#include <atomic>

#include "platform/collections.h"
#include "platform/types.h"

class CProgressCounter;

class CSynth : public CObject {
 public:
  CSynth() = default;
  CSynth(const CSynth&) = delete;
  CSynth& operator=(const CSynth&) = delete;

  // The version of the module stream that this program writes.
  static short GetSchematicVersion() { return 100; }

  // Pass and event ids: handed out by CInst::NewEventId; ids are only
  // compared for equality. Atomic because the MIDI thread starts passes too.
  std::atomic<int> m_nNextId{0};
  // Trigger sends over outputs with two or more links now in progress.
  std::atomic<int> m_nFanOutCount{0};
  // While non-zero, repaint requests are dropped.
  int m_nBusy = 0;
  // Set first thing by the destructor.
  BYTE m_bClosing = 0;
  // Set while a design loads: recompilation is held off.
  BYTE m_bNoRecompile = 0;
  // Progress reporter of a save or an export, or null.
  CProgressCounter* m_pProgress = nullptr;
};

// Every engine of the process.
extern CObArray g_synths;
