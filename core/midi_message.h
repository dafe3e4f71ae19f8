// MidiMessage: one MIDI message as it travels along MIDI links.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/types.h"

class CInst;

struct MidiMessage {
  MidiMessage(std::int16_t status, std::int16_t channel, std::int16_t data1, std::int16_t data2,
              const BYTE* sysExData, std::int32_t sysExLength, std::int16_t tag)
      : status(status), channel(channel), data1(data1), data2(data2), sysExData(sysExData),
        sysExLength(sysExLength), tag(tag) {}

  static constexpr std::int16_t kNoteOn = 0x90;
  static constexpr std::int16_t kNoteOff = 0x80;
  // The tag of every message the engine makes.
  static constexpr std::int16_t kEngineTag = -1;

  std::int16_t status;   // the status byte without its channel bits
  std::int16_t channel;  // 1 to 16
  std::int16_t data1;
  std::int16_t data2;
  // The bytes of a system-exclusive message (null and 0 otherwise). Only
  // C++ code reads the record, so this is a native pointer.
  const BYTE* sysExData;
  std::int32_t sysExLength;
  std::int16_t tag;
};

// 1 while the engine delivers a device message into the graph; redraw
// components read it from other threads.
extern std::atomic<BYTE> g_bMidiInActive;

namespace kn {

// Sends a message out of a component's output 0 (its MIDI output) with the
// given event id.
void SendMidiOut(CInst* inst, int id, MidiMessage& message);

}  // namespace kn
