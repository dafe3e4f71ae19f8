// "Settings" answers the chosen system value; "VST Plugin Info" hands the
// plug-in export what its inputs say.
#include "platform/app_settings.h"
#include "prims/host/system_settings.h"
#include "tests/prims/host/preset_fixture.h"

namespace kn::test {
namespace {

// Places each component in the fixture's design and reads it through its own getters. The settings
// test steps one selection through the six options while a sink counts triggers; the plug-in info
// test compares the answers before and after its inputs are fed.
class SystemSettingsTest : public PresetDesign {};

TEST_F(SystemSettingsTest, SettingsAnswersTheSelectedValue) {
  auto* settings = Add<CInstXSettings>(167);
  ASSERT_EQ(settings->GetOptionCount(), 6);
  EXPECT_EQ(settings->GetOptionName(2), "ASIO Frames Prefered Size");
  EXPECT_EQ(settings->GetListHeight(), 15);
  EXPECT_EQ(settings->R2L_GetFloat(0, 0), 0.0f);  // nothing selected
  Watch(settings, 0, 0);
  settings->ToggleOption(0);
  EXPECT_EQ(m_sink->Triggers(0), 1);
  EXPECT_EQ(settings->R2L_GetFloat(0, 0), GetSettings()->m_fDefaultZoom);
  settings->ToggleOption(1);
  EXPECT_EQ(settings->R2L_GetFloat(0, 0), 44100.0f);
  EXPECT_EQ(settings->R2L_GetInt(0, 0), 44100);
  for (int asio = 2; asio < 6; ++asio) {
    settings->SelectOption(asio, true);
    EXPECT_EQ(settings->R2L_GetFloat(0, 0), 0.0f) << asio;  // no ASIO running
  }
  // The loop left option 5 selected, so this toggle clears it. The count stays at 6: one each for
  // options 0 and 1, and four from the loop.
  settings->ToggleOption(5);  // a deselection sends nothing
  EXPECT_EQ(m_sink->Triggers(0), 6);
  // Built with null in place of the design and its module, option 1 answers 0 instead of 44100.
  CInstXSettings outside(nullptr, nullptr, GetSymbolByType(167), 0, 0);
  outside.SelectOption(1, true);
  EXPECT_EQ(outside.R2L_GetFloat(0, 0), 0.0f);
}

TEST_F(SystemSettingsTest, PluginInfoReadsItsInputs) {
  auto* info = Add<CInstVSTPluginInfo>(427);
  // With no input fed yet, the queries must report absence.
  EXPECT_FALSE(info->HasType());
  EXPECT_EQ(info->GetVersionNumber(), "");
  EXPECT_FALSE(info->HasSupportSSE());
  Feed(info, 0, 1);
  Feed(info, 1, CString("Synth"));
  Feed(info, 2, CString("Maker"));
  Feed(info, 3, 0);
  Feed(info, 4, CString("plugins"));
  Feed(info, 5, CString("Abcd"));
  Feed(info, 6, true);
  EXPECT_TRUE(info->HasType());
  EXPECT_FALSE(info->IsEffect());
  EXPECT_EQ(info->GetPluginName(), "Synth");
  EXPECT_EQ(info->GetVendorName(), "Maker");
  // The number 0 fed to input 3 reads as "0", which keeps it distinct from the empty text of an
  // unfed input.
  EXPECT_EQ(info->GetVersionNumber(), "0");
  EXPECT_EQ(info->GetTargetFolder(), "plugins");
  EXPECT_EQ(info->GetFourCharId(), "Abcd");
  EXPECT_TRUE(info->GetSupportSSE());
  EXPECT_TRUE(info->HasSupportSSE());
}

}  // namespace
}  // namespace kn::test
