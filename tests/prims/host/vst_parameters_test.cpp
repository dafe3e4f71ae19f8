// "VST CanDo", "VST Parameter" and "VST Parameter Change" looking into a
// hosted plug-in through a link, and the parameter requests they send.
#include <gtest/gtest.h>

#include "tests/prims/host/vst_fixture.h"
#include "prims/host/vst_parameters.h"

namespace kn::test {
namespace {

// Drives the three components by hand. A test adds the part, links a plug-in component to its
// input 0 and a value source to its input 1, and links its outputs to a sink that counts triggers.
// It then calls an L2R_ method and reads the result through the R2L_ getters. The source must hold
// its text or index before the trigger, because the part fetches it then.
class Parameters : public VstFixture {
 protected:
  // T and the type number must belong together: 141 goes with CInstVstCanDo, 142 with
  // CInstVstParameter, 143 with CInstVstParameterChange.
  template <class T>
  T* AddPart(short type) {
    return m_runner.Add<T>(GetSymbolByType(type));
  }
  // The string is output 0 and the int output 1, so "CanDo" links from 0 and "Parameter" from 1.
  PluginValueSource* AddValues() { return m_runner.Add<PluginValueSource>(m_runner.MakeSymbol({}, {kKindString, kKindInt})); }
};

TEST_F(Parameters, ThePluginAnswersItsParametersAndNoneBeyondThem) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* eq = LoadVst("3BandEQ-vst.so");
  AEffect* e = eq->m_pPlugin->m_pEffect;
  ASSERT_EQ(e->numParams, 6);
  e->setParameter(e, 0, 0.25f);
  const auto* info = static_cast<const VstParamInfo*>(eq->R2L_GetVstParamInfo(1, 0, 0));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_fValue, 0.25f);
  EXPECT_FALSE(info->m_sName.IsEmpty());
  EXPECT_FALSE(info->m_sDisplay.IsEmpty());
  // Valid indexes are 0 to 5, so these are the nearest on either side. Both still get a record,
  // unlike the null from a component without a plug-in.
  for (int outside : {6, -1}) {
    info = static_cast<const VstParamInfo*>(eq->R2L_GetVstParamInfo(1, outside, 0));
    EXPECT_EQ(info->m_sName, "Out of range");
    EXPECT_EQ(info->m_sLabel, "Out of range");
    EXPECT_EQ(info->m_sDisplay, "Out of range");
    EXPECT_EQ(info->m_fValue, 0.0f);
  }
  // No plug-in, no answers.
  CInstVst2* empty = AddVst();
  EXPECT_EQ(empty->R2L_GetVstParamInfo(1, 0, 0), nullptr);
  EXPECT_FALSE(empty->R2L_GetVstCanDo(1, "receiveVstMidiEvent", 0));
}

TEST_F(Parameters, CanDoAsksThroughItsLinkAndTriggersOnAChange) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* kars = LoadVst("Kars-vst.so");
  auto* canDo = AddPart<CInstVstCanDo>(141);
  PluginValueSource* text = AddValues();
  PluginEventSink* sink = AddSink();
  m_runner.Link(kars, 0, canDo, 0);
  m_runner.Link(text, 0, canDo, 1);
  m_runner.Link(canDo, 1, sink, 1);
  text->m_text = "receiveVstMidiEvent";
  canDo->L2R_TriggerId(10, 1);
  EXPECT_TRUE(canDo->R2L_GetBoolean(0, 1));
  EXPECT_EQ(sink->Triggers(1), 1);
  // The id is new but the text is the same, so the answer stays true and the count stays at 1.
  canDo->L2R_TriggerId(11, 1);
  EXPECT_EQ(sink->Triggers(1), 1);
  text->m_text = "sendVstMidiEvent";
  canDo->L2R_TriggerId(12, 0);
  EXPECT_FALSE(canDo->R2L_GetBoolean(0, 1));
  EXPECT_EQ(sink->Triggers(1), 2);
  // After loading it asks once and announces the answer, changed or not.
  canDo->InitAfterLoad();
  EXPECT_EQ(sink->Triggers(1), 3);
  // Unlinked, the answer is false.
  auto* alone = AddPart<CInstVstCanDo>(141);
  alone->InitAfterLoad();
  EXPECT_FALSE(alone->R2L_GetBoolean(0, 1));
}

TEST_F(Parameters, ParameterReadsNameValueDisplayAndLabel) {
  ProbeLibrary probe;
  CInstVst2* vst = LoadVst("KnProbe.so");
  AEffect* e = vst->m_pPlugin->m_pEffect;
  e->setParameter(e, 1, 0.5f);
  auto* param = AddPart<CInstVstParameter>(142);
  PluginValueSource* index = AddValues();
  PluginEventSink* sink = AddSink();
  m_runner.Link(vst, 2, param, 0);
  m_runner.Link(index, 1, param, 1);
  // Outputs 0 to 2 reach sink inputs 1 to 3. The label at output 3 is not linked, so one round of
  // triggers adds up to three.
  for (int k = 0; k < 3; ++k) m_runner.Link(param, k, sink, k + 1);
  index->m_int = 1;
  param->L2R_TriggerId(20, 1);
  EXPECT_EQ(param->R2L_GetFloat(0, 0), 0.5f);
  EXPECT_EQ(param->R2L_GetString(0, 1, nullptr), "Tone");
  EXPECT_EQ(param->R2L_GetString(0, 2, nullptr), "0.50");
  EXPECT_EQ(param->R2L_GetString(0, 3, nullptr), "dB");
  // Output 0 holds the number and output 1 a text; asking either for the other kind gives an empty
  // value.
  EXPECT_EQ(param->R2L_GetString(0, 0, nullptr), "");
  EXPECT_EQ(param->R2L_GetFloat(0, 1), 0.0f);
  EXPECT_EQ(sink->Triggers(1) + sink->Triggers(2) + sink->Triggers(3), 3);
  // A trigger at input 0 does nothing.
  param->L2R_TriggerId(21, 0);
  EXPECT_EQ(sink->Triggers(1), 1);
  // Index 5 of a plug-in with four parameters.
  index->m_int = 5;
  param->L2R_TriggerId(22, 1);
  EXPECT_EQ(param->R2L_GetString(0, 1, nullptr), "Out of range");
  EXPECT_EQ(param->R2L_GetFloat(0, 0), 0.0f);
  // A change event of its index sets the value only.
  index->m_int = 1;
  param->L2R_SetVstParameter(30, 2, 0.9f, 0);
  EXPECT_EQ(param->R2L_GetFloat(0, 0), 0.0f);
  // Index 1 matches, so the value becomes 0.9. The name still reads as index 5 left it, which
  // shows that the event does not query the plug-in again.
  param->L2R_SetVstParameter(31, 1, 0.9f, 0);
  EXPECT_EQ(param->R2L_GetFloat(0, 0), 0.9f);
  EXPECT_EQ(param->R2L_GetString(0, 1, nullptr), "Out of range");
}

TEST_F(Parameters, AnUnlinkedParameterKeepsItsValuesAndStillTriggers) {
  auto* param = AddPart<CInstVstParameter>(142);
  PluginEventSink* sink = AddSink();
  for (int k = 0; k < 3; ++k) m_runner.Link(param, k, sink, k + 1);
  param->m_info.m_sName = "Kept";
  param->m_info.m_fValue = 0.3f;
  param->L2R_TriggerId(40, 1);
  EXPECT_EQ(param->R2L_GetString(0, 1, nullptr), "Kept");
  EXPECT_EQ(param->R2L_GetFloat(0, 0), 0.3f);
  EXPECT_EQ(sink->Triggers(1) + sink->Triggers(2) + sink->Triggers(3), 3);
}

TEST_F(Parameters, ParameterChangeTriggersWhenTheIndexChanges) {
  auto* change = AddPart<CInstVstParameterChange>(143);
  PluginEventSink* sink = AddSink();
  m_runner.Link(change, 0, sink, 1);
  // The first 3 triggers, the second does not, and 4 does: two triggers from three events.
  for (int index : {3, 3, 4}) change->L2R_SetVstParameter(50 + index, index, 0.5f, 0);
  EXPECT_EQ(sink->Triggers(1), 2);
  EXPECT_EQ(change->R2L_GetInt(0, 0), 4);
}

}  // namespace
}  // namespace kn::test
