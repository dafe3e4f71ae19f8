// kn::DesignChange: held by an action while it changes links, sections or
// the module tree of an engine's design. It holds the audio lock, and with
// it the design lock (core/audio_lock.h), so that neither the audio thread
// nor a thread that sends into the design (core/design_lock.h) walks a list
// half changed, and holds off the engine's recompilation, so that the many
// link notifications of one edit compile nothing; the recording of the edit
// then recompiles once (CSynth::UpdateAfterChange). Without an engine it
// does nothing.
//
// User-interface thread only.
#pragma once

#include "core/audio_lock.h"
#include "core/synth.h"

namespace kn {

class DesignChange {
 public:
  explicit DesignChange(CSynth* synth) : m_pSynth(synth) {
    if (m_pSynth == nullptr) return;
    LockAudio();
    m_bHeldBefore = m_pSynth->m_bNoRecompile;
    m_pSynth->m_bNoRecompile = 1;
  }
  ~DesignChange() {
    if (m_pSynth == nullptr) return;
    m_pSynth->m_bNoRecompile = m_bHeldBefore;
    UnlockAudio();
  }
  DesignChange(const DesignChange&) = delete;
  DesignChange& operator=(const DesignChange&) = delete;

 private:
  CSynth* m_pSynth;
  BYTE m_bHeldBefore = 0;
};

}  // namespace kn
