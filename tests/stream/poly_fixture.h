// A poly design in the offline runner: MIDI to Poly → a poly primitive →
// Poly to Mono → channel 0. MIDI is injected straight into MIDI to Poly.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "platform/msgbox.h"
#include "stream/midi_to_poly.h"
#include "stream/poly_to_mono.h"
#include "tests/stream/stream_fixture.h"
#include "modules/inst_custom.h"

// Answers fixed event-rate values on its outputs (Int, Float, Boolean), and
// integer arrays on the outputs after those.
class ControlValues : public CInst {
 public:
  ControlValues(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, std::vector<float> values,
                std::vector<kn::IntVector> arrays = {})
      : CInst(synth, parent, symbol, x, y), m_values(std::move(values)), m_arrays(std::move(arrays)) {}
  float Value(int k) const {
    const int i = kn::ConnIndex(k);
    return i >= 0 && i < static_cast<int>(m_values.size()) ? m_values[static_cast<std::size_t>(i)] : 0.0f;
  }
  int R2L_GetInt(int, int k) override { return static_cast<int>(Value(k)); }
  float R2L_GetFloat(int, int k) override { return Value(k); }
  bool R2L_GetBoolean(int, int k) override { return Value(k) != 0.0f; }
  kn::IntVector* R2L_GetIntArray(int, int k) override {
    const auto i = static_cast<std::size_t>(kn::ConnIndex(k)) - m_values.size();
    return i < m_arrays.size() ? &m_arrays[i] : nullptr;
  }

  std::vector<float> m_values;
  std::vector<kn::IntVector> m_arrays;
};

// Templates of poly primitives.
namespace polytexts {
// out0 = in0 (all lanes).
inline constexpr const char* kCopy = "movaps xmm0,in0;\nmovaps out0,xmm0;\n";
// out0 = in0 × in1.
inline constexpr const char* kMultiply = "movaps xmm0,in0;\nmulps xmm0,in1;\nmovaps out0,xmm0;\n";
}  // namespace polytexts

class PolyFixture : public ::testing::Test {
 protected:
  explicit PolyFixture(int channels = 1, const kn::SectionDriverConfig& config = kn::SectionDriverConfig())
      : m_runner(channels, config) {
    m_midiType = m_runner.MakeSymbol({kKindMidi}, {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean});
    m_polyToMonoType = m_runner.MakeSymbol({kKindPoly}, {kKindMono, kKindString});
    m_oneIn = m_runner.MakeSymbol({kKindStream}, {kKindStream});
    m_twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
    m_midi = m_runner.Add<CInstMidiToPoly>(m_midiType);
    m_polyToMono = m_runner.Add<CInstPolyToMono>(m_polyToMonoType);
    m_runner.LinkToChannel(m_polyToMono, 0, 0);
  }

  // The usual section: the voice's pitch (input 0 of a two-input copy whose
  // input 1 takes the gate, so the gate code is compiled too).
  void PitchSection() {
    TextPrim* prim = m_runner.Add<TextPrim>(m_twoIn, polytexts::kCopy);
    m_runner.Link(m_midi, 1, prim, 0);
    m_runner.Link(m_midi, 3, prim, 1);
    m_runner.Link(prim, 0, m_polyToMono, 0);
    ASSERT_TRUE(m_runner.Compile());
  }

  void Send(short status, short data1, short data2, short channel = 1) {
    MidiMessage msg(status, channel, data1, data2, nullptr, 0, MidiMessage::kEngineTag);
    m_midi->L2R_MidiEvent(m_midi->NewEventId(), &msg, 0);
  }
  void On(short note, short velocity = 100) { Send(MidiMessage::kNoteOn, note, velocity); }
  void Off(short note) { Send(MidiMessage::kNoteOff, note, 0); }
  void Pedal(short value) { Send(0xB0, 64, value); }

  // Runs frames and answers the last mono sample.
  float Run(int frames, int block = 64) {
    m_runner.Run(frames, block);
    return m_runner.Channel(0).back();
  }

  // Whether some block has an active lane playing the note.
  bool Sounding(short note) const {
    for (int b = 0; b < m_midi->BlockCount(); ++b) {
      if (m_midi->Block(b)->FindLaneByNote(note) >= 0) return true;
    }
    return false;
  }
  int UsedLanes() const {
    int used = 0;
    for (int b = 0; b < m_midi->BlockCount(); ++b) {
      for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) used += m_midi->Block(b)->IsLaneFree(lane) ? 0 : 1;
    }
    return used;
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_midiType;
  CSymbol* m_polyToMonoType;
  CSymbol* m_oneIn;
  CSymbol* m_twoIn;
  CInstMidiToPoly* m_midi;
  CInstPolyToMono* m_polyToMono;
};
