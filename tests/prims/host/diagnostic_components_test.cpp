// The diagnostic components' texts: "Debug String", "Message Log", "Debug",
// "Log Data" and "Crash" (which reports and never faults).
#include "platform/msgbox.h"
#include "prims/host/diagnostic_components.h"
#include "tests/prims/host/preset_fixture.h"

namespace kn::test {
namespace {

class DiagnosticComponents : public PresetDesign {
 protected:
  // Takes a new event id from the component for each trigger. A test that checks ids calls
  // L2R_TriggerId with its own number instead, as the Message Log test does.
  static void Fire(CInst* inst, int k) { inst->L2R_TriggerId(inst->NewEventId(), k); }
};

TEST_F(DiagnosticComponents, DebugStringShowsTheCellsOfTheLinkedOutput) {
  auto* debug = Add<CInstDebugString>(279);
  WatchAll(debug);
  Fire(debug, 0);  // the value input does not read
  EXPECT_EQ(m_sink->Triggers(0), 0);
  Fire(debug, 1);
  EXPECT_EQ(debug->R2L_GetString(0, 0, nullptr), "");  // unlinked
  EXPECT_EQ(m_sink->Triggers(0), 1);
  // An event-rate output has no stream cells to show.
  Feed(debug, 0, CString("x"));
  Fire(debug, 1);
  EXPECT_EQ(debug->R2L_GetString(0, 0, nullptr), "");
  // The count rises from 1 to 2 although the text is empty both times: a trigger on input 1 is
  // passed on whether or not there were cells to show.
  EXPECT_EQ(m_sink->Triggers(0), 2);
}

TEST_F(DiagnosticComponents, MessageLogRecordsTriggersAndRepaintRequests) {
  auto* log = Add<CInstMsgLog>(68);
  WatchAll(log);
  // The ids are fixed numbers because the recorded text contains them, as name(id,input).
  log->L2R_TriggerId(7, 0);
  log->L2R_TriggerId(9, 0);
  EXPECT_EQ(log->R2L_GetString(0, 1, nullptr), "L2R_Trigger(7,0)\r\nL2R_Trigger(9,0)\r\n");
  EXPECT_EQ(log->R2L_GetString(0, 0, nullptr), "");
  // Passed on with the same id, the view first.
  ASSERT_EQ(m_sink->m_triggers.size(), 4u);
  // Each trigger leaves by output 0 and then by output 1, so two triggers make four arrivals.
  // Index 2 is therefore the first arrival of the second trigger, which carries id 9.
  EXPECT_EQ(m_sink->Order(), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(m_sink->m_triggers[2].id, 9);
  log->R2L_Invalidate(11, 0);
  log->R2L_Invalidate(12, 1);  // other outputs: ignored
  EXPECT_EQ(log->R2L_GetString(0, 1, nullptr), "L2R_Trigger(7,0)\r\nL2R_Trigger(9,0)\r\nR2L_Invalidate(11,0)\r\n");
  // Two triggers and the one recorded repaint request make three; the request for output 1 added
  // neither a line nor a trigger.
  EXPECT_EQ(m_sink->Triggers(1), 3);
  // Input 1 empties the record and still passes its own id on.
  log->L2R_TriggerId(13, 1);
  EXPECT_EQ(log->R2L_GetString(0, 1, nullptr), "");
  EXPECT_EQ(m_sink->m_triggers.back().id, 13);
}

TEST_F(DiagnosticComponents, DebugNamesTwoTypesAndRegistersWithTheEngine) {
  auto* debug = Add<CInstDebug>(260);
  WatchAll(debug);
  EXPECT_TRUE(m_synth->m_debugInsts.Contains(debug));
  EXPECT_EQ(debug->R2L_GetString(0, 1, nullptr), "None");
  ValueSource* type = Feed(debug, 1, 1);
  const struct {
    int type;
    const char* name;
  } cases[] = {{1, "Compile"}, {2, "Compile"}, {0, "None"}, {-5, "None"}};
  int sent = 0;
  for (const auto& c : cases) {
    type->m_value = c.type;
    Fire(debug, 1);
    // The number is kept as it was read, even -5, which has no name of its own; just the text
    // falls back to "None".
    EXPECT_EQ(debug->m_nType, c.type);
    EXPECT_EQ(debug->R2L_GetString(0, 1, nullptr), c.name) << c.type;
    // Going from 1 to 2 leaves the text at "Compile" and still sends a trigger, so the output
    // follows the triggers and not changes of the text.
    EXPECT_EQ(m_sink->Triggers(1), ++sent);
  }
  EXPECT_EQ(m_sink->Triggers(0), 0);
  Fire(debug, 0);
  EXPECT_EQ(debug->R2L_GetString(0, 0, nullptr), "");
  // Output 0 has been triggered once and yet the last arrival is output 1, so input 0 triggers
  // output 0 first and output 1 after it.
  EXPECT_EQ(m_sink->Order().back(), 1);
  EXPECT_EQ(m_sink->Triggers(0), 1);
  // Taken out of the module before the delete, or the module's contents would keep a pointer to a
  // deleted component. The delete itself must remove the entry in the engine's list.
  m_root->m_pContents->RemoveChild(debug);
  delete debug;
  EXPECT_TRUE(m_synth->m_debugInsts.empty());
  EXPECT_EQ(m_synth->m_bDebug, 0);
}

TEST_F(DiagnosticComponents, LogDataPassesATriggerOn) {
  auto* log = Add<CInstLog>(52);
  WatchAll(log);
  Fire(log, 0);
  Fire(log, 1);
  EXPECT_EQ(m_sink->Triggers(0), 2);
  EXPECT_EQ(log->R2L_GetString(0, 0, nullptr), "");
}

TEST_F(DiagnosticComponents, CrashNamesTheFaultAndOnlyReportsIt) {
  auto* crash = Add<CInstCrash>(204);
  WatchAll(crash);
  ValueSource* type = Feed(crash, 0, 0);
  const struct {
    int type;
    const char* name;
  } cases[] = {{1, "Illegal Write"},
               {2, "Illegal Read"},
               {3, "Illegal read in C run time"},
               {4, "Illegal code read - jump to address zero"},
               {5, "Divide by zero"},
               {6, "Divide by zero"},
               {0, "Divide by zero"}};
  int sent = 0;
  for (const auto& c : cases) {
    type->m_value = c.type;
    Fire(crash, 0);
    EXPECT_EQ(crash->R2L_GetString(0, 0, nullptr), c.name) << c.type;
    EXPECT_EQ(m_sink->Triggers(0), ++sent);
  }
  // The loop ends with type 0, so type 4 is set and read through input 0 again, before the message
  // boxes are scripted. The one box counted below then comes from input 1.
  type->m_value = 4;
  Fire(crash, 0);
  ScriptedMessageBoxes boxes;
  Fire(crash, 1);  // still running here
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(boxes.Asked()[0].text,
            "Crash: a fault of type 4 (Illegal code read - jump to address zero) was asked for; none is caused.");
  // The loop sent 7 triggers and the reading of type 4 the eighth; input 1 reports by message box
  // and adds none.
  EXPECT_EQ(m_sink->Triggers(0), sent + 1);
}

}  // namespace
}  // namespace kn::test
