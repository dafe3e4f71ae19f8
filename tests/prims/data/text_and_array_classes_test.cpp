// The string, array, parser-rule and state-machine types: each is
// creatable through the factory with its catalogue connectors and texts,
// and a module holding every one of them survives the module stream with
// the stored data of each.
#include <algorithm>

#include "catalogue/component_factory.h"
#include "modules/module_io.h"
#include "prims/data/array_stores.h"
#include "prims/data/float_history.h"
#include "prims/data/spectra.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

constexpr short kTypes[] = {
    // Parser rules, custom parser, state machine.
    243, 252, 246, 264, 255, 248, 254, 251, 265, 247, 245, 244, 250, 268,
    // Strings and string arrays.
    128, 437, 436, 435, 434, 433, 432, 431, 407, 314, 249, 277, 494, 493, 441, 438,
    // Array stores and getters, Graph Create, the float container.
    350, 336, 338, 348, 337, 273, 182, 87,
    // Float-array maths.
    360, 359, 358, 502, 454, 168, 183, 232, 148, 147, 195, 229,
    // Spectra, complex conversions, biquad responses.
    178, 479, 480, 503, 504, 356, 357,
    // History, stack, drawing.
    449, 238, 613};

class TextAndArrayClasses : public ArrayTest {};

TEST_F(TextAndArrayClasses, EveryTypeIsCreatableWithItsConnectorsNameAndHelpText) {
  ExpectCreatable(kTypes);
  for (short type : kTypes) EXPECT_FALSE(Make(type)->GetHelpText().IsEmpty()) << type;
}

TEST_F(TextAndArrayClasses, NamesAndHelpTexts) {
  ExpectTexts({
      {87, "Float Array",
       "Container that stores floating point data. After the number of floats in the container is set, "
       "individual elements can be set or retrieved by supplying the relevant index"},
      {243, "Custom Parser", "For creating a custom parser."},
      {268, "State Machine", "Behaves as a state machine defined by a string"},
      {435, "String Find",
       "Finds the position of the first occurance of a given sub string.\nA value of -1 indicates that the sub "
       "string was not found"},
      {502, "Multiply Float Array Pair",
       "Multiplies an array of floats by another array of floats.\nElements at the same index in each of the "
       "input arrays are multiplied together"},
      {613, "Float Array Draw", "For drawing a line into a float array while dragging"},
  });
}

// A module holding one of every type, with stored data in those that
// keep some, saved and loaded back: the same bytes, and the stored values.
TEST_F(TextAndArrayClasses, ModuleRoundTripKeepsEveryStoredArray) {
  CInstCustom* module = MakeModule();
  for (short type : kTypes) AddTo(module, type)->m_sLabel = FormatString("t%d", type);
  auto child = [](CInstCustom* m, short type) {
    for (int i = 0; i < m->m_pContents->GetChildCount(); ++i) {
      CInst* c = m->m_pContents->GetChild(i);
      if (c->m_pSymbol->m_nType == type) return c;
    }
    return static_cast<CInst*>(nullptr);
  };
  static_cast<data::CInstFloatArray2*>(child(module, 350))->m_aValues.Publish({1.5f, -2});
  static_cast<data::CInstIntArray*>(child(module, 336))->m_aValues.Publish({7, -8, 9});
  static_cast<data::CInstStringArray*>(child(module, 338))->m_aValues.Publish({"a", "", "b c"});
  static_cast<data::CInstFloatGetAt*>(child(module, 348))->m_fValue = 0.25f;
  static_cast<data::CInstIntGetAt*>(child(module, 337))->m_nValue = -3;
  static_cast<data::CInstStringGetAt*>(child(module, 273))->m_sValue.Set("kept");
  static_cast<data::CInstCustomGraph*>(child(module, 182))->m_aValues.Publish({3, 4});
  static_cast<data::CInstFloatArrayHistory*>(child(module, 449))->m_aHistory.Publish({5, 6});
  static_cast<data::CInstFloatArrayDraw*>(child(module, 613))->m_aValues.Publish({0, 1});
  auto* fft = static_cast<data::CInstGraphFFTRI*>(child(module, 479));
  fft->m_aOut0.Publish({1, 2});
  fft->m_aOut1.Publish({-3});

  std::vector<BYTE> bytes;
  CInstCustom* loaded = SaveAndLoad(module, &bytes);
  ASSERT_EQ(loaded->m_pContents->GetChildCount(), static_cast<int>(std::size(kTypes)));
  std::vector<BYTE> again;
  SaveAndLoad(loaded, &again);
  EXPECT_EQ(again, bytes);

  EXPECT_EQ(FloatsOf(child(loaded, 350)), (Floats{1.5f, -2}));
  EXPECT_EQ(IntsOf(child(loaded, 336)), (Ints{7, -8, 9}));
  EXPECT_EQ(StringsOf(child(loaded, 338)), (Texts{"a", "", "b c"}));
  EXPECT_EQ(AskFloat(child(loaded, 348)), 0.25f);
  EXPECT_EQ(AskInt(child(loaded, 337)), -3);
  EXPECT_EQ(AskString(child(loaded, 273)), "kept");
  EXPECT_EQ(FloatsOf(child(loaded, 182)), (Floats{3, 4}));
  EXPECT_EQ(FloatsOf(child(loaded, 449)), (Floats{5, 6}));
  EXPECT_EQ(FloatsOf(child(loaded, 613)), (Floats{0, 1}));
  EXPECT_EQ(FloatsOf(child(loaded, 479), 0), (Floats{1, 2}));
  EXPECT_EQ(FloatsOf(child(loaded, 479), 1), Floats{-3});
}

}  // namespace
}  // namespace kn::test
