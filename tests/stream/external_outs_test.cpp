// The left and right external outputs hold the engine's slots while they
// are active and live.
#include "core/synth.h"
#include "stream/external_outs.h"
#include "tests/stream/stream_fixture.h"

namespace {

using ExternalOuts = StreamFixture;

template <class T>
void CheckSlot(kn::OfflineRunner& runner, CInst* CSynth::*slot) {
  CSynth& synth = runner.Synth();
  CSymbol* symbol = runner.MakeSymbol({kKindMono}, {});
  T* out = runner.Add<T>(symbol);
  EXPECT_EQ(synth.*slot, out);
  EXPECT_TRUE(T::Held(&synth));
  out->Deactivate();
  EXPECT_EQ(synth.*slot, nullptr);
  out->Activate();
  EXPECT_EQ(synth.*slot, out);

  // A component that does not hold the slot leaves it alone.
  T* other = new T(&synth, nullptr, symbol, 0, 0);
  synth.*slot = out;
  delete other;
  EXPECT_EQ(synth.*slot, out);
}

TEST_F(ExternalOuts, HoldTheEngineSlotWhileActive) {
  CheckSlot<CInstLeftOut>(m_runner, &CSynth::m_pLeftOut);
  CheckSlot<CInstRightOut>(m_runner, &CSynth::m_pRightOut);
  EXPECT_NE(m_runner.Synth().m_pLeftOut, m_runner.Synth().m_pRightOut);
}

}  // namespace
