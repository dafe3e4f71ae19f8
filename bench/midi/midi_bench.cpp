// MIDI input as a device delivers it: a short message handed to the
// receiver goes through the delivery lock and the engine's routing to a
// "MIDI In" and on to a "MIDI Splitter", a "Midi Mono" and a "MIDI Control
// Change" (messages per second); and the system-exclusive text conversions
// over 1,000 bytes (bytes per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/synth.h"
#include "devices/midi_devices.h"
#include "modules/inst_custom.h"
#include "prims/host/midi_text.h"

namespace {

class Design {
 public:
  Design() {
    BuildCatalogue();
    kn::RegisterComponentClasses();
    m_synth = std::make_unique<CSynth>();
    m_root = std::make_unique<CInstCustom>(m_synth.get(), nullptr, GetSymbolByType(1), 0, 0);
    CInst* in = Add(144);
    for (short type : {235, 239, 166}) m_root->CreateLink(in, Add(type), 0, 0);
    m_synth->m_midiInInsts[0] = in;
    m_receiver.m_nDevice = 0;
    m_receiver.m_pSynth = m_synth.get();
  }
  ~Design() {
    m_synth->m_midiInInsts[0] = nullptr;
    m_root.reset();
  }
  CKNMidiReceiver& Receiver() { return m_receiver; }

 private:
  CInst* Add(short type) {
    CInst* inst = m_root->CreateInst(m_synth.get(), m_root.get(), type, 0, 0);
    m_root->m_pContents->AddChild(inst);
    return inst;
  }
  std::unique_ptr<CSynth> m_synth;
  std::unique_ptr<CInstCustom> m_root;
  CKNMidiReceiver m_receiver;
};

void BM_DeviceInputToPrimitives(benchmark::State& state) {
  Design design;
  // Note on, note off and a controller, as a player sends them.
  const DWORD words[] = {0x643C90, 0x003C80, 0x400BB0};
  size_t i = 0;
  for (auto _ : state) design.Receiver().OnShortMessage(words[i++ % 3], 0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeviceInputToPrimitives);

void BM_SysExText(benchmark::State& state) {
  std::vector<BYTE> bytes(1000, 0x5A);
  bytes.front() = 0xF0;
  bytes.back() = 0xF7;
  for (auto _ : state) {
    const CString text = kn::SysExToHex(bytes.data(), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(kn::HexToSysEx(text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SysExText);

}  // namespace
