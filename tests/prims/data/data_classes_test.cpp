// Every data-flow type is creatable through the factory, with the class
// behaviours that hold for a whole family.
#include "catalogue/component_factory.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {
namespace {

class DataFlowClasses : public DataFlowTest {};

constexpr short kTypes[] = {
    59,  63,  56,  66,  57,  58,  99,  304, 305, 306, 240, 410, 411, 412, 413, 414, 415,
    416, 417, 418, 283, 483, 67,  37,  7,   31,  292, 291, 289, 290, 301, 300, 299, 302,
    303, 507, 508, 509, 510, 511, 439, 440, 256, 313, 208, 315, 316, 317, 95,  309, 310,
    311, 312, 197, 198, 326, 257, 272, 266, 231, 127, 164, 174, 173};

TEST_F(DataFlowClasses, EveryTypeIsCreatableWithItsConnectorsAndName) {
  const std::vector<int> creatable = CreatableTypes();
  for (short type : kTypes) {
    SCOPED_TRACE(type);
    EXPECT_NE(std::find(creatable.begin(), creatable.end(), type), creatable.end());
    CInst* inst = Make(type);
    ASSERT_NE(inst, nullptr);
    CSymbol* symbol = GetSymbolByType(type);
    EXPECT_EQ(inst->GetInputCount(), symbol->InputCount());
    EXPECT_EQ(inst->GetOutputCount(), symbol->OutputCount());
    EXPECT_FALSE(inst->GetName().IsEmpty());
  }
}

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
  const struct {
    short type;
    const char* name;
    const char* help;
  } cases[] = {
      {31, "Code to Str'g", ""},
      {66, "Float Divide", "Divides one float by another"},
      {266, "Int Transition", "Sends a trigger for a specified transition."},
      {418, "Tanh", "Hyperbolic tangent function"},
      {511, "Hex to Int", "Calculates the decimal integer equivalent of a hexadecimal number"},
  };
  for (const auto& c : cases) {
    CInst* inst = Make(c.type);
    EXPECT_EQ(inst->GetName(), c.name);
    EXPECT_EQ(inst->GetHelpText(), c.help);
  }
}

}  // namespace
}  // namespace kn::test
