// The engine quieted around a preset program change or a preset file load:
// the audio renders silence, recompiling, change updates and repaints are
// held off and all voices are released while the program's values are sent;
// afterwards the flags come back, the audio is cleared and recompiled, the
// panel is repainted and the host is told.
//
// A program change also pauses the audio drivers at a block boundary: the
// pause flags are set under the ASIO gate (a block in progress finishes
// first) and cleared under it at the end; the gate is never held together
// with the audio lock. A preset file load leaves the drivers running.
//
// Threads: the thread that delivers the change (the user-interface thread,
// or the MIDI input thread for a program change from MIDI). The last step
// recompiles, which only the user-interface thread may do: from any other
// thread it is handed to the user-interface thread, the audio staying
// silent until it has run. An exception between the start and the end puts
// the flags and the pause back (without recompiling) as the object goes.
#pragma once

#include "core/audio_lock.h"
#include "core/synth.h"

namespace kn {

class EngineQuiet {
 public:
  // Quiets `synth` (nothing at all without one); `pauseDrivers` for a
  // program change.
  EngineQuiet(CSynth* synth, bool pauseDrivers);
  ~EngineQuiet();
  EngineQuiet(const EngineQuiet&) = delete;
  EngineQuiet& operator=(const EngineQuiet&) = delete;

  // Recompiling is allowed again and `after` runs under the audio lock, so
  // what the design does then is serialised with the audio thread.
  template <class F>
  void AfterUnderLock(F after) {
    AudioLock lock;
    if (m_pSynth != nullptr) m_pSynth->m_bNoRecompile = 0;
    after();
  }

  // The end: flags back under the audio lock, the audio cleared and
  // recompiled, the whole panel repainted, the host told of the new
  // program, and last the drivers' pause ended.
  void Finish();

 private:
  CSynth* m_pSynth;
  bool m_bPause;
  bool m_bFinished = false;
};

// Tells the host program of a preset event (code 2: a parameter's record
// flag changed, 3: the program list changed, 5 and 6: a program change
// begins and ends); only in host-plug-in
// mode with the engine's host callback set, so never in this program;
// nothing without an engine.
void NotifyHost(CSynth* synth, int code);

}  // namespace kn
