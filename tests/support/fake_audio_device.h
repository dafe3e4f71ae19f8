// A device component for tests: a selectable device of a given engine,
// with a count of the blocks it was asked for.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/audio_devices.h"

class CSynth;

namespace kn::test {

template <class Base>
class FakeDevice : public Base {
 public:
  explicit FakeDevice(CSynth* synth, int selected = 0) : m_synth(synth), m_selected(selected) {}
  CSynth* DeviceSynth() override { return m_synth; }
  int GetSelected() override { return m_selected; }
  void ClearSelection() override { m_selected = -1; }
  void SetDriver(int device) override { m_selected = device; }
  CSoundProcess* GetSoundProcess() override { return nullptr; }

  CSynth* m_synth;
  int m_selected;  // user-interface thread
  // Written by the audio thread.
  std::atomic<int> m_blocks{0};
  std::atomic<std::int64_t> m_frames{0};
};

}  // namespace kn::test
