// Fixture of the flow tests that compile and run stream sections: the
// offline runner (one channel) with the built catalogue and the data-flow
// classes, stream sources that write a constant into all four lanes of
// their output, and links made as the editor makes them (both ends told).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/statics.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "prims/data/data_classes.h"
#include "stream/dyn_base2.h"

namespace kn::test {

// out0 = the constant in all four lanes, set at construction.
class ConstSource : public CInstDynBase2 {
 public:
  ConstSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, float value)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = FormatString("float c=%.9g;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n", static_cast<double>(value));
    Recompile();
  }
};

// An event-rate Int output answering a value the test sets.
class IntSource : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int) override { return m_nValue; }
  bool TriggerOnConnect(int) override { return false; }
  int m_nValue = 0;
};

// Whether the audio lock is held (by this thread): another thread cannot
// take it.
inline bool AudioLockHeld() {
  bool taken = false;
  std::thread other([&] {
    taken = g_audioMutex.try_lock();
    if (taken) g_audioMutex.unlock();
  });
  other.join();
  return !taken;
}

// Downstream of a stream router: records the offset changes, the relinks
// and the triggers that reach it, and whether another thread found the audio
// lock held at each relink.
class RelinkProbe : public CInst {
 public:
  using CInst::CInst;
  void L2R_OffsetChange(int, int) override { ++m_nOffsetChanges; }
  void L2R_ReLink(int, int) override { m_locked.push_back(AudioLockHeld()); }
  void L2R_TriggerId(int id, int) override { m_triggers.push_back(id); }
  int m_nOffsetChanges = 0;
  std::vector<bool> m_locked;
  std::vector<int> m_triggers;
};

class SectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterDataFlowClasses();
  }

  SectionTest() : m_runner(1) {
    m_monoSource = m_runner.MakeSymbol({}, {kKindMono});
    m_intSource = m_runner.MakeSymbol({}, {kKindInt});
  }

  // A component of the type, through the factory, in the runner's module.
  template <typename T = CInst>
  T* Add(short type) {
    CInst* inst = CreateComponentOfType(&m_runner.Synth(), m_runner.Root(), type, 0, 0);
    EXPECT_NE(inst, nullptr) << type;
    m_runner.Adopt(inst);
    return static_cast<T*>(inst);
  }
  ConstSource* Const(float value) { return m_runner.Add<ConstSource>(m_monoSource, value); }
  IntSource* Index(int value) {
    auto* s = m_runner.Add<IntSource>(m_intSource);
    s->m_nValue = value;
    return s;
  }
  // Links as the editor does: both ends are told of the new link.
  CLink* Link(CInst* from, int out, CInst* to, int in) {
    return Notified(m_runner.Link(from, out, to, in));
  }
  CLink* ToChannel(CInst* from, int out = 0) {
    return Notified(m_runner.LinkToChannel(from, out, 0));
  }
  static CLink* Notified(CLink* link) {
    if (link) {
      link->m_pStart->OnLinksChanged();
      link->m_pEnd->OnLinksChanged();
    }
    return link;
  }
  // The last sample the channel played after `frames` more frames.
  float Play(int frames = 4) {
    m_runner.Run(frames, frames);
    return m_runner.Channel(0).back();
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_monoSource;
  CSymbol* m_intSource;
};

// The bytes of a routine part, as unsigned values.
inline std::vector<unsigned> Bytes(const CString& buffer, int from, int to) {
  std::vector<unsigned> bytes;
  for (int i = from; i < to; ++i) bytes.push_back(static_cast<unsigned char>(buffer[i]));
  return bytes;
}

// movaps xmm0,[ebp+source]; movaps [ebp+slot],xmm0
inline std::vector<unsigned> CopyBytes(int source, int slot) {
  auto le = [](std::vector<unsigned>& v, int x) {
    for (int i = 0; i < 4; ++i) v.push_back((static_cast<unsigned>(x) >> (8 * i)) & 0xFF);
  };
  std::vector<unsigned> v = {0x0F, 0x28, 0x85};
  le(v, source);
  v.insert(v.end(), {0x0F, 0x29, 0x85});
  le(v, slot);
  return v;
}

}  // namespace kn::test
