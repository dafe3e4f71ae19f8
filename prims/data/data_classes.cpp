#include "prims/data/data_classes.h"

#include "modules/inst_custom.h"
#include "prims/data/bool_compare.h"
#include "prims/data/counters.h"
#include "prims/data/float_maths.h"
#include "prims/data/general_arith.h"
#include "prims/data/int_maths.h"

namespace kn {

namespace {

template <typename C>
CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new C(synth, parent, symbol, x, y);
}

}  // namespace

void RegisterDataFlowClasses() {
  using namespace kn::data;
  // Float maths and converters.
  RegisterComponentClass(59, &Create<CInstFloatAdd>);
  RegisterComponentClass(63, &Create<CInstFloatSub>);
  RegisterComponentClass(56, &Create<CInstFloatMult>);
  RegisterComponentClass(66, &Create<CInstFloatDiv>);
  RegisterComponentClass(57, &Create<CInstFloatMin>);
  RegisterComponentClass(58, &Create<CInstFloatMax>);
  RegisterComponentClass(99, &Create<CInstFloatPow>);
  RegisterComponentClass(304, &Create<CInstFloatAbs>);
  RegisterComponentClass(305, &Create<CInstFloatInv>);
  RegisterComponentClass(306, &Create<CInstFloatInvert>);
  RegisterComponentClass(240, &Create<CInstFloatLog>);
  for (short type = 410; type <= 418; ++type) RegisterComponentClass(type, &Create<CInstFloatMaths>);
  RegisterComponentClass(283, &Create<CInstFloatPitchToFreq>);
  RegisterComponentClass(483, &Create<CInstFloatRand>);
  RegisterComponentClass(67, &Create<CInstFloatTrigStop>);
  RegisterComponentClass(37, &Create<CInstFloatToTrigger>);
  RegisterComponentClass(7, &Create<CInstConvFloatToString>);
  RegisterComponentClass(31, &Create<CInstCodeToString>);
  // Integers, bits and hexadecimal text.
  RegisterComponentClass(292, &Create<CInstIntAdd>);
  RegisterComponentClass(291, &Create<CInstIntSub>);
  RegisterComponentClass(289, &Create<CInstIntMult>);
  RegisterComponentClass(290, &Create<CInstIntDiv>);
  RegisterComponentClass(301, &Create<CInstIntModulo>);
  RegisterComponentClass(300, &Create<CInstIntMin>);
  RegisterComponentClass(299, &Create<CInstIntMax>);
  RegisterComponentClass(302, &Create<CInstIntAbs>);
  RegisterComponentClass(303, &Create<CInstIntInv>);
  RegisterComponentClass(507, &Create<CInstIntAnd>);
  RegisterComponentClass(508, &Create<CInstIntShiftLeft>);
  RegisterComponentClass(509, &Create<CInstIntShiftRight>);
  RegisterComponentClass(510, &Create<CInstIntToHex>);
  RegisterComponentClass(511, &Create<CInstHexToInt>);
  // Booleans, comparisons and edge triggers.
  RegisterComponentClass(439, &Create<CInstBooleanAnd>);
  RegisterComponentClass(440, &Create<CInstBooleanOr>);
  RegisterComponentClass(256, &Create<CInstBoolNot>);
  RegisterComponentClass(313, &Create<CInstCompFloat>);
  RegisterComponentClass(208, &Create<CInstLess>);
  RegisterComponentClass(315, &Create<CInstFloatLessEqual>);
  RegisterComponentClass(316, &Create<CInstFloatGreater>);
  RegisterComponentClass(317, &Create<CInstFloatGreaterEqual>);
  RegisterComponentClass(95, &Create<CInstCompInt>);
  RegisterComponentClass(309, &Create<CInstIntLess>);
  RegisterComponentClass(310, &Create<CInstIntLessEqual>);
  RegisterComponentClass(311, &Create<CInstIntGreater>);
  RegisterComponentClass(312, &Create<CInstIntGreaterEqual>);
  RegisterComponentClass(197, &Create<CInstBoolToTriggerUp>);
  RegisterComponentClass(198, &Create<CInstBoolToTriggerDown>);
  // Counters, loop, transition and divider.
  RegisterComponentClass(326, &Create<CInstCounter>);
  RegisterComponentClass(257, &Create<CInstCounterUpDown>);
  RegisterComponentClass(272, &Create<CInstIntLoop>);
  RegisterComponentClass(266, &Create<CInstIntTransition>);
  RegisterComponentClass(231, &Create<CInstTriggerDiv>);
  // General arithmetic.
  RegisterComponentClass(127, &Create<CInstAllAdd>);
  RegisterComponentClass(164, &Create<CInstAllMult>);
  RegisterComponentClass(174, &Create<CInstAllDiv>);
  RegisterComponentClass(173, &Create<CInstAllModulus>);
}

}  // namespace kn
