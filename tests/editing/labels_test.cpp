// Labels as the user edits them (with the second text of a "Module Input"),
// connector names and tooltip texts.
#include "modules/module_io.h"
#include "tests/editing/editing_fixture.h"

namespace kn::test {
namespace {

// Sets and reads component texts through CInstHandle and compares them with the fields stored on
// the component. Pins are made inside modules, because a pin's label doubles as the connector name
// the module shows outside. Tooltips are built from the component's name followed by its help
// text.
class LabelsTest : public EditingFixture {};

TEST_F(LabelsTest, ModuleInputKeepsASecondText) {
  CInstCustom* m = MakeModule(m_design, 2, 2, "m");
  auto* pin = static_cast<CInstAllIn*>(Make(m, Types::kModuleIn, 1, 2));
  const CInstHandle h(pin);
  struct Case {
    const char* text;
    const char* label;
    const char* second;
  };
  // The separator is a backslash and the letter n, two characters. Only the first one splits, so
  // three parts give "a" and keep the rest joined. A separator with nothing after it stores "<0>",
  // which lets GetLabelText rebuild the trailing separator; without a separator the second text
  // stays empty.
  const Case cases[] = {
      {"Freq\\nHz", "Freq", "Hz"},
      {"Freq\\n", "Freq", "<0>"},
      {"Freq", "Freq", ""},
      {"Two\nlines", "Two\nlines", ""},  // a real line break is no separator
      {"a\\nb\\nc", "a", "b\\nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    h.SetLabelText(c.text);
    EXPECT_EQ(pin->m_sLabel, CString(c.label));
    EXPECT_EQ(pin->m_sText, CString(c.second));
    EXPECT_EQ(h.GetLabelText(), CString(c.text));
  }
  // Any other component stores the text as it is.
  const CInstHandle plain(Make(m_design, Types::kWirelessOut, 20, 2));
  plain.SetLabelText("x\\ny");
  EXPECT_EQ(plain.GetLabel(), CString("x\\ny"));
}

TEST_F(LabelsTest, ConnectorNamesOfAModuleAreItsPinsLabels) {
  CInstCustom* m = MakeModule(m_design, 2, 2, "m");
  Make(m, Types::kFloatIn, 1, 2, "cutoff");
  Make(m, Types::kFloatOut, 20, 2, "level");
  const CInstHandle h(m);
  EXPECT_EQ(h.GetConnectorName(0), CString("cutoff")) << "the label, not the display name";
  // Connector numbers run through the inputs first, so the only output is 1 and 2 lies past the
  // end.
  EXPECT_EQ(h.GetConnectorName(1), CString("level"));
  EXPECT_TRUE(h.GetConnectorName(2).IsEmpty());
}

TEST_F(LabelsTest, Tooltips) {
  const CInstHandle empty(MakeModule(m_design, 2, 2, ""));
  const CString help = empty.GetHelpText();
  // An unnamed module falls back to "Module", and the line break appears only when help follows.
  EXPECT_EQ(empty.GetTooltipText(), help.IsEmpty() ? CString("Module") : "Module\n" + help);
  CInstCustom* filter = MakeModule(m_design, 20, 2, "Filter");
  Make(filter, Types::kFloatSub, 2, 2);
  EXPECT_EQ(CInstHandle(filter).GetTooltipText(),
            CString("Filter\nModule component - these are built from low-level primitives and "
                    "other modules. Double-click to go inside"));
  const CInstHandle plain(Make(m_design, Types::kFloatSub, 40, 2));
  const CString text = plain.GetTooltipText();
  EXPECT_EQ(text.Left(plain.Inst()->GetName().GetLength()), plain.Inst()->GetName());
}

}  // namespace
}  // namespace kn::test
