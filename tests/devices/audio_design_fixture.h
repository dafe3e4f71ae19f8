// A design for the audio device components: an engine with the catalogue
// and every class, the device layer installed as its drivers, a list of
// fake ASIO drivers whose blocks the test fires, and a stream source of the
// test's own (type kSource) whose code text the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/symbol.h"
#include "core/audio_lock.h"
#include "core/synth.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "fake_asio_driver.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "stream/dyn_base2.h"

namespace kn::test {

// A ramp: 0.001 more every frame, from 0.001.
inline constexpr const char* kRamp = "float step=0.001;\nfld out0[0];\nfld step[0];\nfadd;\nfstp out0[0];\n";
// A constant in every lane.
inline CString Constant(float value) {
  return FormatString("float c=%g;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n", static_cast<double>(value));
}

class TestSource : public CInstDynBase2 {
 public:
  using CInstDynBase2::CInstDynBase2;
  void SetText(const CString& text) {
    m_sCode = text;
    Recompile();
  }
};

class AudioDesignFixture : public ::testing::Test {
 protected:
  static constexpr short kSource = 383;

  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterComponentClasses();
  }
  void SetUp() override {
    auto* source = new CSymbol(&g_catalogue);
    source->m_nType = kSource;
    source->SetRect(-1, 0, 4, 4);
    source->AddOutput(kKindStream, 3, 1, "out");
    g_symbolsByType[kSource] = source;
    RegisterComponentClass(kSource, [](CSynth* s, CInstCustom* p, CSymbol* y, BYTE a, BYTE b) -> CInst* {
      return new TestSource(s, p, y, a, b);
    });
    kn::SetAudioDrivers(&m_drivers);
    m_synth = std::make_unique<CSynth>();
  }
  void TearDown() override {
    m_synth->StopAsio(false);
    m_synth.reset();
    kn::SetAudioDrivers(nullptr);
    kn::AsioSetDriverList(nullptr);
    UnregisterComponentClass(kSource);
    delete g_symbolsByType[kSource];
    g_symbolsByType[kSource] = nullptr;
  }
  // Installs fake drivers named "Fake" and "Other" with these settings.
  void Install(std::vector<FakeDriverConfig> configs) {
    m_set.configs = std::move(configs);
    kn::AsioSetDriverList(m_set.MakeList({"Fake", "Other"}));
    // The host keeps its block length from driver to driver for the whole
    // process; each test starts where a fresh process would, at the first
    // driver's preferred length.
    if (!m_set.configs.empty()) AsioCommand(9, m_set.configs.front().preferred, nullptr);
  }
  CInstCustom* Root() { return kn::AsModule(m_synth->m_pRootModule); }
  template <class T = CInst>
  T* Add(short type) {
    CInst* inst = Root()->CreateInst(m_synth.get(), Root(), type, 10, 10);
    if (inst != nullptr) Root()->m_pContents->AddChild(inst);
    return dynamic_cast<T*>(inst);
  }
  TestSource* Source(const CString& text) {
    auto* s = Add<TestSource>(kSource);
    s->SetText(text);
    return s;
  }
  CLink* Link(CInst* from, int output, CInst* to, int input) { return Root()->CreateLink(from, to, output, input); }
  // Fires one block of the open fake driver.
  void Block(int half = 0) { m_set.made->Switch(half, true); }
  // Float sample `frame` of driver buffer `info` (inputs first, then
  // outputs), half `half`.
  float Sample(int info, int frame, int half = 0) {
    float v;
    std::memcpy(&v, m_set.made->Buffer(info, half) + 4 * frame, 4);
    return v;
  }
  void SetSample(int info, int frame, float v, int half = 0) {
    std::memcpy(m_set.made->Buffer(info, half) + 4 * frame, &v, 4);
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::DeviceDrivers m_drivers;
  FakeDriverSet m_set;
  std::unique_ptr<CSynth> m_synth;
};

}  // namespace kn::test
