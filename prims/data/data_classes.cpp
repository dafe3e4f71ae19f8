#include "prims/data/data_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/data/bool_compare.h"
#include "prims/data/counters.h"
#include "prims/data/float_maths.h"
#include "prims/data/flow_classes.h"
#include "prims/data/general_arith.h"
#include "prims/data/int_maths.h"

namespace kn {

void RegisterDataFlowClasses() {
  using namespace kn::data;
  // Float maths and converters.
  RegisterComponentClass(59, &CreateComponentOf<CInstFloatAdd>);
  RegisterComponentClass(63, &CreateComponentOf<CInstFloatSub>);
  RegisterComponentClass(56, &CreateComponentOf<CInstFloatMult>);
  RegisterComponentClass(66, &CreateComponentOf<CInstFloatDiv>);
  RegisterComponentClass(57, &CreateComponentOf<CInstFloatMin>);
  RegisterComponentClass(58, &CreateComponentOf<CInstFloatMax>);
  RegisterComponentClass(99, &CreateComponentOf<CInstFloatPow>);
  RegisterComponentClass(304, &CreateComponentOf<CInstFloatAbs>);
  RegisterComponentClass(305, &CreateComponentOf<CInstFloatInv>);
  RegisterComponentClass(306, &CreateComponentOf<CInstFloatInvert>);
  RegisterComponentClass(240, &CreateComponentOf<CInstFloatLog>);
  for (short type = 410; type <= 418; ++type) RegisterComponentClass(type, &CreateComponentOf<CInstFloatMaths>);
  RegisterComponentClass(283, &CreateComponentOf<CInstFloatPitchToFreq>);
  RegisterComponentClass(483, &CreateComponentOf<CInstFloatRand>);
  RegisterComponentClass(67, &CreateComponentOf<CInstFloatTrigStop>);
  RegisterComponentClass(37, &CreateComponentOf<CInstFloatToTrigger>);
  RegisterComponentClass(7, &CreateComponentOf<CInstConvFloatToString>);
  RegisterComponentClass(31, &CreateComponentOf<CInstCodeToString>);
  // Integers, bits and hexadecimal text.
  RegisterComponentClass(292, &CreateComponentOf<CInstIntAdd>);
  RegisterComponentClass(291, &CreateComponentOf<CInstIntSub>);
  RegisterComponentClass(289, &CreateComponentOf<CInstIntMult>);
  RegisterComponentClass(290, &CreateComponentOf<CInstIntDiv>);
  RegisterComponentClass(301, &CreateComponentOf<CInstIntModulo>);
  RegisterComponentClass(300, &CreateComponentOf<CInstIntMin>);
  RegisterComponentClass(299, &CreateComponentOf<CInstIntMax>);
  RegisterComponentClass(302, &CreateComponentOf<CInstIntAbs>);
  RegisterComponentClass(303, &CreateComponentOf<CInstIntInv>);
  RegisterComponentClass(507, &CreateComponentOf<CInstIntAnd>);
  RegisterComponentClass(508, &CreateComponentOf<CInstIntShiftLeft>);
  RegisterComponentClass(509, &CreateComponentOf<CInstIntShiftRight>);
  RegisterComponentClass(510, &CreateComponentOf<CInstIntToHex>);
  RegisterComponentClass(511, &CreateComponentOf<CInstHexToInt>);
  // Booleans, comparisons and edge triggers.
  RegisterComponentClass(439, &CreateComponentOf<CInstBooleanAnd>);
  RegisterComponentClass(440, &CreateComponentOf<CInstBooleanOr>);
  RegisterComponentClass(256, &CreateComponentOf<CInstBoolNot>);
  RegisterComponentClass(313, &CreateComponentOf<CInstCompFloat>);
  RegisterComponentClass(208, &CreateComponentOf<CInstLess>);
  RegisterComponentClass(315, &CreateComponentOf<CInstFloatLessEqual>);
  RegisterComponentClass(316, &CreateComponentOf<CInstFloatGreater>);
  RegisterComponentClass(317, &CreateComponentOf<CInstFloatGreaterEqual>);
  RegisterComponentClass(95, &CreateComponentOf<CInstCompInt>);
  RegisterComponentClass(309, &CreateComponentOf<CInstIntLess>);
  RegisterComponentClass(310, &CreateComponentOf<CInstIntLessEqual>);
  RegisterComponentClass(311, &CreateComponentOf<CInstIntGreater>);
  RegisterComponentClass(312, &CreateComponentOf<CInstIntGreaterEqual>);
  RegisterComponentClass(197, &CreateComponentOf<CInstBoolToTriggerUp>);
  RegisterComponentClass(198, &CreateComponentOf<CInstBoolToTriggerDown>);
  // Counters, loop, transition and divider.
  RegisterComponentClass(326, &CreateComponentOf<CInstCounter>);
  RegisterComponentClass(257, &CreateComponentOf<CInstCounterUpDown>);
  RegisterComponentClass(272, &CreateComponentOf<CInstIntLoop>);
  RegisterComponentClass(266, &CreateComponentOf<CInstIntTransition>);
  RegisterComponentClass(231, &CreateComponentOf<CInstTriggerDiv>);
  // Timers, time, selectors, multiplexer, sample and hold, switches and
  // boolean selects (flow_classes.cpp).
  RegisterTimeAndFlowClasses();
  // General arithmetic.
  RegisterComponentClass(127, &CreateComponentOf<CInstAllAdd>);
  RegisterComponentClass(164, &CreateComponentOf<CInstAllMult>);
  RegisterComponentClass(174, &CreateComponentOf<CInstAllDiv>);
  RegisterComponentClass(173, &CreateComponentOf<CInstAllModulus>);
}

}  // namespace kn
