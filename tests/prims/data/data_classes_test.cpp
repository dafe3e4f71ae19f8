// Every data-flow type is creatable through the factory, with the class
// behaviours that hold for a whole family.
#include "catalogue/component_factory.h"
#include "modules/module_io.h"
#include "prims/data/bool_compare.h"
#include "prims/data/counters.h"
#include "prims/data/float_maths.h"
#include "tests/prims/data/data_fixture.h"
#include "tests/support/creatable_types.h"

namespace kn::test {
namespace {

class DataFlowClasses : public DataFlowTest {};

constexpr short kTypes[] = {
    59,  63,  56,  66,  57,  58,  99,  304, 305, 306, 240, 410, 411, 412, 413, 414, 415,
    416, 417, 418, 283, 483, 67,  37,  7,   31,  292, 291, 289, 290, 301, 300, 299, 302,
    303, 507, 508, 509, 510, 511, 439, 440, 256, 313, 208, 315, 316, 317, 95,  309, 310,
    311, 312, 197, 198, 326, 257, 272, 266, 231, 127, 164, 174, 173};

TEST_F(DataFlowClasses, EveryTypeIsCreatableWithItsConnectorsAndName) { ExpectCreatable(kTypes); }

// Linking an input sends a trigger into it, except for the counters and
// the divider.
TEST_F(DataFlowClasses, TriggerOnConnect) {
  for (short type : kTypes) {
    CInst* inst = Make(type);
    const bool quiet = type == 326 || type == 257 || type == 231;
    for (int k = 0; k < inst->GetInputCount(); ++k) {
      EXPECT_EQ(inst->TriggerOnConnect(k), !quiet) << type << " input " << k;
    }
  }
}

TEST_F(DataFlowClasses, NamesAndHelpTexts) {
  ExpectTexts({
      {31, "Code to Str'g", ""},
      {66, "Float Divide", "Divides one float by another"},
      {266, "Int Transition", "Sends a trigger for a specified transition."},
      {418, "Tanh", "Hyperbolic tangent function"},
      {511, "Hex to Int", "Calculates the decimal integer equivalent of a hexadecimal number"},
  });
}

// A module of data-flow components saved and loaded through the module
// stream: the stored values come back, and after loading the parameters and
// kinds are taken again from the inputs and links.
TEST_F(DataFlowClasses, ModuleRoundTripKeepsStoredValuesAndRereadsTheRest) {
  CInstCustom* module = MakeModule();
  auto add = [&](short type) { return AddTo(module, type); };
  auto* counter = static_cast<data::CInstCounter*>(add(326));
  auto* advanced = static_cast<data::CInstCounterUpDown*>(add(257));
  auto* edge = static_cast<data::CInstBoolEdge*>(add(198));
  auto* rand = static_cast<data::CInstFloatRand*>(add(483));
  CInst* source = add(59);
  CInst* div = add(174);
  module->CreateLink(source, div, 0, 1);
  counter->m_nValue = 7;
  advanced->m_nValue = 41;
  advanced->m_bUp = false;
  edge->m_bValue = true;
  rand->m_nValue = 12345;

  CInstCustom* loaded = SaveAndLoad(module);

  ASSERT_EQ(loaded->m_pContents->GetChildCount(), 6);
  auto child = [&](int i) { return loaded->m_pContents->GetChild(i); };
  EXPECT_EQ(static_cast<data::CInstCounter*>(child(0))->m_nValue, 7);
  auto* advancedBack = static_cast<data::CInstCounterUpDown*>(child(1));
  EXPECT_EQ(advancedBack->m_nValue, 41);
  EXPECT_FALSE(advancedBack->m_bUp);
  EXPECT_EQ(advancedBack->m_nMax, data::CInstCounterUpDown::kUnlinkedMax);
  EXPECT_TRUE(static_cast<data::CInstBoolEdge*>(child(2))->m_bValue);
  EXPECT_EQ(static_cast<data::CInstFloatRand*>(child(3))->m_nValue, 12345);
  EXPECT_EQ(child(5)->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(child(5)->InputAt(0)->GetType(), kKindTemplate);
}

}  // namespace
}  // namespace kn::test
