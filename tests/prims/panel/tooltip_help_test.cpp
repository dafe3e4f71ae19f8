// Tooltip Help: its text, and the module's tooltip built from it.
#include "prims/panel/tooltip_help.h"

#include "tests/prims/panel/value_source.h"

namespace kn::test {
namespace {

constexpr short kHelp = 170;

using TooltipHelpTest = ValueTest;

// The help component returns its input text raw, with backslash and n as two characters; the
// module finds that component itself and turns those pairs into real line breaks, so the two
// expected strings differ.
TEST_F(TooltipHelpTest, TextIsItsInputAndTheModuleMakesLinesOfIt) {
  auto* module = new CInstCustom(&m_synth, m_root.get(), GetSymbolByType(1), 10, 4);
  m_root->m_pContents->AddChild(module);
  auto* help = MakeIn<CInstMHelp>(module, kHelp);
  EXPECT_TRUE(help->GetText().IsEmpty());  // nothing linked
  EXPECT_TRUE(module->GetTooltipText().IsEmpty());
  EXPECT_EQ(module->FindTooltipHelp(), help);
  ValueSource* text = MakeIn<ValueSource>(module, kSourceType);
  text->m_text = "Title\\nFirst paragraph\\nSecond";
  // Output 1 of the source is its text, linked to the input the help reads.
  LinkIn(module, text, 1, help, 0);
  EXPECT_STREQ(help->GetText().GetString(), "Title\\nFirst paragraph\\nSecond");
  EXPECT_STREQ(module->GetTooltipText().GetString(), "Title\nFirst paragraph\nSecond");
  EXPECT_FALSE(help->TriggerOnConnect(0));
}

}  // namespace
}  // namespace kn::test
