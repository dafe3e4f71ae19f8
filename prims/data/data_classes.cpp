/*
 * Tells the component factory which class to build for each data-flow type number, by pairing the
 * number with the address of a CreateComponentOf instance. It is one straight run of calls that
 * has to happen before the factory is asked for any of these types. Each number occurs once, so no
 * line overrides another and the grouping serves the reader alone. The number still matters after
 * creation: CInstDataFlow looks up the display name and help text by Type(), so a class under a
 * wrong number shows another type's texts unless it overrides those methods.
 */
#include "prims/data/data_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/data/bool_compare.h"
#include "prims/data/counters.h"
#include "prims/data/float_maths.h"
#include "prims/data/general_arith.h"
#include "prims/data/int_maths.h"
#include "prims/data/array_stores.h"
#include "prims/data/float_array_maths.h"
#include "prims/data/float_history.h"
#include "prims/data/parser_rules.h"
#include "prims/data/spectra.h"
#include "prims/data/state_machine.h"
#include "prims/data/string_arrays.h"
#include "prims/data/strings.h"

namespace kn {

// To add a type, include the header that defines its class, since CreateComponentOf needs the
// complete class, and pick a number that no group below uses. Search the whole function for it,
// and remember that the loop over 410 to 418 takes numbers that are not written out one by one.
void RegisterDataFlowClasses() {
  using namespace kn::data;
  // Float maths and converters.
  RegisterComponentClass(59, &CreateComponentOf<CInstFloatAdd>);
  // Numbers follow no order within a group, so a neighbouring number says nothing about a class:
  // 59 and 63 stand together here, while 67 and 99 are further down.
  RegisterComponentClass(63, &CreateComponentOf<CInstFloatSub>);
  RegisterComponentClass(56, &CreateComponentOf<CInstFloatMult>);
  RegisterComponentClass(66, &CreateComponentOf<CInstFloatDiv>);
  RegisterComponentClass(57, &CreateComponentOf<CInstFloatMin>);
  RegisterComponentClass(58, &CreateComponentOf<CInstFloatMax>);
  RegisterComponentClass(99, &CreateComponentOf<CInstFloatPow>);
  RegisterComponentClass(304, &CreateComponentOf<CInstFloatAbs>);
  // CInstFloatInv and CInstFloatInvert are separate classes under adjacent numbers. Swapping them
  // would still compile and would silently exchange the two types.
  RegisterComponentClass(305, &CreateComponentOf<CInstFloatInv>);
  RegisterComponentClass(306, &CreateComponentOf<CInstFloatInvert>);
  RegisterComponentClass(240, &CreateComponentOf<CInstFloatLog>);
  // One class serves nine numbers, 410 to 418 with both ends included. The factory function is the
  // same for all of them, so an instance has to tell its operation from its type number, not from
  // its class.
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
  // The bit and hexadecimal types run from 507 to 511, apart from the other integer types, which
  // lie between 289 and 303.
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
  // 208 stands apart from 315 to 317, and 314 in that gap is taken by CInstCompString in the
  // string group.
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
  // 326 and 257 are not interchangeable. The plain counter sends on each step or reset, whereas
  // this one sends its value just when it changes, has two more outputs and stores its direction
  // as well, so their saved data differ in length.
  RegisterComponentClass(257, &CreateComponentOf<CInstCounterUpDown>);
  RegisterComponentClass(272, &CreateComponentOf<CInstIntLoop>);
  // This class and the divider below take their starting state from their inputs in InitAfterLoad,
  // so neither needs saved data of its own.
  RegisterComponentClass(266, &CreateComponentOf<CInstIntTransition>);
  RegisterComponentClass(231, &CreateComponentOf<CInstTriggerDiv>);
  // General arithmetic.
  RegisterComponentClass(127, &CreateComponentOf<CInstAllAdd>);
  RegisterComponentClass(164, &CreateComponentOf<CInstAllMult>);
  RegisterComponentClass(174, &CreateComponentOf<CInstAllDiv>);
  RegisterComponentClass(173, &CreateComponentOf<CInstAllModulus>);
  // Parser rules and the custom parser.
  RegisterComponentClass(243, &CreateComponentOf<CInstCustomParser>);
  // The rule numbers lie between 244 and 265 but do not own that span: 249 is CInstNewLine, 256 is
  // CInstBoolNot and 257 is the range counter.
  RegisterComponentClass(252, &CreateComponentOf<CInstRuleSequence>);
  RegisterComponentClass(246, &CreateComponentOf<CInstRuleOr>);
  RegisterComponentClass(264, &CreateComponentOf<CInstRuleOptional>);
  RegisterComponentClass(255, &CreateComponentOf<CInstRulePlus>);
  RegisterComponentClass(248, &CreateComponentOf<CInstRuleStar>);
  RegisterComponentClass(254, &CreateComponentOf<CInstRuleAlpha>);
  RegisterComponentClass(251, &CreateComponentOf<CInstRuleAlnum>);
  RegisterComponentClass(265, &CreateComponentOf<CInstRuleRange>);
  RegisterComponentClass(247, &CreateComponentOf<CInstRuleString>);
  RegisterComponentClass(245, &CreateComponentOf<CInstRuleInt>);
  RegisterComponentClass(244, &CreateComponentOf<CInstRuleReal>);
  RegisterComponentClass(250, &CreateComponentOf<CInstRuleAction>);
  // State machine.
  RegisterComponentClass(268, &CreateComponentOf<CInstStateMachine>);
  // Strings.
  RegisterComponentClass(128, &CreateComponentOf<CInstStringAdd>);
  // These numbers fall from 437 to 431 as the lines go down. The next ones up belong elsewhere:
  // 438 and 441 to string arrays, 439 and 440 to booleans.
  RegisterComponentClass(437, &CreateComponentOf<CInstStringReplace>);
  RegisterComponentClass(436, &CreateComponentOf<CInstStringSplit>);
  RegisterComponentClass(435, &CreateComponentOf<CInstStringFind>);
  RegisterComponentClass(434, &CreateComponentOf<CInstStringLength>);
  RegisterComponentClass(433, &CreateComponentOf<CInstStringSubStr>);
  RegisterComponentClass(432, &CreateComponentOf<CInstStringToAscii>);
  RegisterComponentClass(431, &CreateComponentOf<CInstAsciiToString>);
  RegisterComponentClass(407, &CreateComponentOf<CInstFormatString>);
  RegisterComponentClass(314, &CreateComponentOf<CInstCompString>);
  RegisterComponentClass(249, &CreateComponentOf<CInstNewLine>);
  // String arrays.
  RegisterComponentClass(277, &CreateComponentOf<CInstStringArraySort>);
  RegisterComponentClass(494, &CreateComponentOf<CInstStringArraySplit>);
  RegisterComponentClass(493, &CreateComponentOf<CInstStringArrayFind>);
  RegisterComponentClass(441, &CreateComponentOf<CInstStringArrayToString>);
  RegisterComponentClass(438, &CreateComponentOf<CInstStringToStringArray>);
  // Array stores, element getters, Graph Create and the float container.
  RegisterComponentClass(350, &CreateComponentOf<CInstFloatArray2>);
  // CInstFloatArray2 under 350 and CInstFloatArray under 87, at the end of this group, are
  // different classes; the similar names make them easy to mix up.
  RegisterComponentClass(336, &CreateComponentOf<CInstIntArray>);
  RegisterComponentClass(338, &CreateComponentOf<CInstStringArray>);
  RegisterComponentClass(348, &CreateComponentOf<CInstFloatGetAt>);
  RegisterComponentClass(337, &CreateComponentOf<CInstIntGetAt>);
  RegisterComponentClass(273, &CreateComponentOf<CInstStringGetAt>);
  RegisterComponentClass(182, &CreateComponentOf<CInstCustomGraph>);
  RegisterComponentClass(87, &CreateComponentOf<CInstFloatArray>);
  // Float-array maths.
  RegisterComponentClass(360, &CreateComponentOf<CInstFloatArrayAddArray>);
  // 359 adds one number to each element, while 360 adds two arrays. 358 and 502 divide
  // multiplication the same way. The two-array forms treat a missing input differently: the sum
  // answers the other array, the product an empty one.
  RegisterComponentClass(359, &CreateComponentOf<CInstFloatArrayAdd>);
  RegisterComponentClass(358, &CreateComponentOf<CInstFloatArrayMult>);
  RegisterComponentClass(502, &CreateComponentOf<CInstFloatArrayMultArray>);
  RegisterComponentClass(454, &CreateComponentOf<CInstFloatArrayShift>);
  RegisterComponentClass(168, &CreateComponentOf<CInstFloatArraySection>);
  // The classes from here to 567 are implemented in float_array_maths.cpp beside the FloatArray
  // ones, in spite of their "Graph" names.
  RegisterComponentClass(183, &CreateComponentOf<CInstGraphToFloat>);
  RegisterComponentClass(232, &CreateComponentOf<CInstGraphMax>);
  RegisterComponentClass(148, &CreateComponentOf<CInstGraphSum>);
  RegisterComponentClass(147, &CreateComponentOf<CInstGraphSort>);
  RegisterComponentClass(195, &CreateComponentOf<CInstGraphNorm>);
  RegisterComponentClass(229, &CreateComponentOf<CInstGraphLog>);
  // Spectra, complex conversions and biquad responses.
  RegisterComponentClass(178, &CreateComponentOf<CInstGraphFFT>);
  // 479 and 480 are neighbours, but 178 above is far from them, and 503 and 504 follow on from 502
  // in the float-array group.
  RegisterComponentClass(479, &CreateComponentOf<CInstGraphFFTRI>);
  RegisterComponentClass(480, &CreateComponentOf<CInstGraphIFFTRI>);
  RegisterComponentClass(503, &CreateComponentOf<CInstRItoMagPhase>);
  RegisterComponentClass(504, &CreateComponentOf<CInstMagPhaseToRI>);
  RegisterComponentClass(356, &CreateComponentOf<CInstBiquadFreq>);
  RegisterComponentClass(357, &CreateComponentOf<CInstBiquadPhase>);
  // Float history, stack and array drawing.
  RegisterComponentClass(449, &CreateComponentOf<CInstFloatArrayHistory>);
  RegisterComponentClass(238, &CreateComponentOf<CInstFloatStack>);
  RegisterComponentClass(613, &CreateComponentOf<CInstFloatArrayDraw>);
}

}  // namespace kn
