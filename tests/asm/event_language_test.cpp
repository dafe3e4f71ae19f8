// The event language: the statement forms and their order, event
// variables, the sends, the pause, the splitter's handler records, the
// declarations, and handler runs from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "asm/code.h"
#include "asm/compilers.h"
#include "asm/event_language.h"
#include "platform/ui/manual_timers.h"

namespace {

// The owner's outputs: what the handlers sent, in order, with the value of
// the variable "x" at the moment of each send.
class Outputs : public CCodeEventTarget {
 public:
  struct Send {
    CString name;
    int status;  // 0 for a trigger
    int channel;
    float x;
  };
  explicit Outputs(CCode* code) : m_code(code) {}
  void TriggerNamedOutputs(const CString& name) override {
    sends.push_back({name, 0, 0, m_code->GetEventVar("x")});
  }
  void SendNamedMidi(const CString& name, int status, int channel) override {
    sends.push_back({name, status, channel, m_code->GetEventVar("x")});
  }
  std::vector<Send> sends;

 private:
  CCode* m_code;
};

class EventLanguage : public ::testing::Test {
 protected:
  EventLanguage() { m_code.m_pEventTarget = &m_outputs; }
  CCode m_code;
  Outputs m_outputs{&m_code};
};

TEST_F(EventLanguage, AssignmentsSetOnlyFromOneNumber) {
  struct Case {
    const char* text;
    const char* name;  // the variable to read
    float value;       // 0 when it must stay unset
    bool set;
  };
  const Case cases[] = {
      {"x=2;", "x", 2.0f, true},
      {"x = .25 ;", "x", 0.25f, true},
      {"x=5.;", "x", 5.0f, true},
      {"x=-1.5e2;", "x", -150.0f, true},
      {"x=+3E-1;", "x", 0.3f, true},
      {"x=1+1;", "x", 0.0f, false},
      {"x=(2);", "x", 0.0f, false},
      {"x=1; y=; z=3;", "z", 0.0f, false},
      {"x=1; y=; z=3;", "x", 1.0f, true},
      // Skipping runs inside names, and the name keeps what it skipped.
      {"a b=2;", "a b", 2.0f, true},
      {"a/*c*/b=3;", "a/*c*/b", 3.0f, true},
      {"=4;", "", 4.0f, true},
      // An underscore makes the name an identifier: accepted, no effect.
      {"a_b=2;", "a_b", 0.0f, false},
      {"// note\n/* c */ x=7; // end", "x", 7.0f, true},
      {"/* open x=7;", "x", 0.0f, false},
      {"", "x", 0.0f, false},
      {"X=1; SLEEP(); y=2;", "y", 0.0f, false},
      {"sleep(1); x=2;", "x", 0.0f, false},
  };
  for (const Case& c : cases) {
    CCode code;
    RunEventCode(c.text, &code);
    EXPECT_EQ(code.FindEventVar(c.name) != nullptr, c.set) << c.text;
    EXPECT_FLOAT_EQ(code.GetEventVar(c.name), c.value) << c.text;
  }
  CCode code;
  RunEventCode("big=1e39; small=-1e-50; x=2; x=3;", &code);
  EXPECT_EQ(code.GetEventVar("big"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(code.GetEventVar("small"), 0.0f);
  EXPECT_EQ(code.GetEventVar("x"), 3.0f);
}

TEST_F(EventLanguage, StatementsTakeEffectInOrder) {
  RunEventCode("x=1; out.trigger(); y=a+b; x=(1+2)*3-4/2; x=2; other . trigger ( ) ; out.midievent(noteon);", &m_code);
  // Before any MIDI event a midievent statement sends nothing; "y=a+b" is
  // no statement and ends the run.
  ASSERT_EQ(m_outputs.sends.size(), 1u);
  EXPECT_EQ(m_outputs.sends[0].name, "out");
  EXPECT_EQ(m_outputs.sends[0].x, 1.0f);

  m_outputs.sends.clear();
  RunEventCode("x=1; out.trigger(); x=(1+2)*3-4/2; x=2; other . trigger ( ) ; out.midievent(noteon);", &m_code);
  ASSERT_EQ(m_outputs.sends.size(), 2u);
  EXPECT_EQ(m_outputs.sends[1].name, "other");
  EXPECT_EQ(m_outputs.sends[1].x, 2.0f);
}

// An expression statement nested up to the limit is accepted and the run
// goes on; one nested deeper is no statement and ends the run, however deep.
TEST_F(EventLanguage, ExpressionsNestUpToTheLimit) {
  const int most = kn::kMaxExpressionNesting - 1;  // inside the statement's own expression
  for (int parentheses : {most, most + 1, 200000}) {
    CCode code;
    const std::string open(static_cast<std::size_t>(parentheses), '(');
    const std::string close(static_cast<std::size_t>(parentheses), ')');
    RunEventCode(("a = " + open + "1" + close + "; x = 2;").c_str(), &code);
    EXPECT_EQ(code.GetEventVar("x"), parentheses <= most ? 2.0f : 0.0f) << parentheses;
  }
}

TEST_F(EventLanguage, NotesAnswerOnlyANoteOnAndOnItsChannel) {
  m_code.AddEventHandler("in", "midievent", "out.midievent(noteon); out.midievent(noteoff);");
  m_code.OnMidiEvent("in", 128, 3, 60, 0);
  EXPECT_TRUE(m_outputs.sends.empty());
  m_code.OnMidiEvent("in", 144, 3, 60, 90);
  ASSERT_EQ(m_outputs.sends.size(), 2u);
  EXPECT_EQ(m_outputs.sends[0].status, 144);
  EXPECT_EQ(m_outputs.sends[1].status, 128);
  EXPECT_EQ(m_outputs.sends[0].channel, 3);
  EXPECT_EQ(m_code.m_midiBytes[2], 60);
  // A last event without a channel: channel 1, never 0.
  m_outputs.sends.clear();
  m_code.OnMidiEvent("in", 144, 0, 60, 90);
  ASSERT_EQ(m_outputs.sends.size(), 2u);
  EXPECT_EQ(m_outputs.sends[0].channel, 1);
  // A trigger handler tests the last MIDI event, however old.
  m_outputs.sends.clear();
  m_code.AddEventHandler("t", "trigger", "out.midievent(noteon);");
  m_code.OnTrigger("t");
  EXPECT_EQ(m_outputs.sends.size(), 1u);
}

TEST_F(EventLanguage, HandlersAreChosenByExactNameAndKindFirstFirst) {
  m_code.AddEventHandler("a", "trigger", "x=1;");
  m_code.AddEventHandler("a", "trigger", "x=2;");
  m_code.AddEventHandler("A", "trigger", "x=3;");
  m_code.AddEventHandler("a", "midievent", "x=4;");
  m_code.OnTrigger("a");
  EXPECT_EQ(m_code.GetEventVar("x"), 1.0f);
  m_code.OnMidiEvent("a", 144, 1, 1, 1);
  EXPECT_EQ(m_code.GetEventVar("x"), 4.0f);
  m_code.OnTrigger("b");  // no handler: nothing
  EXPECT_EQ(m_code.GetEventVar("x"), 4.0f);
}

TEST_F(EventLanguage, APauseResumesFromATimerAndNeverBlocks) {
  kn::ui::ManualTimers clock;
  RunEventCode("x=1; sleep(); out.trigger(); x=2;", &m_code);
  EXPECT_EQ(m_code.GetEventVar("x"), 1.0f);
  EXPECT_TRUE(m_outputs.sends.empty());
  clock.Advance(kn::kEventPauseMs - 1);
  EXPECT_TRUE(m_outputs.sends.empty());
  clock.Advance(1);
  ASSERT_EQ(m_outputs.sends.size(), 1u);
  EXPECT_EQ(m_code.GetEventVar("x"), 2.0f);
  EXPECT_EQ(clock.Count(), 0u);

  // The code object goes during the pause: the rest never runs.
  auto gone = std::make_unique<CCode>();
  Outputs outputs(gone.get());
  gone->m_pEventTarget = &outputs;
  RunEventCode("sleep(); out.trigger();", gone.get());
  gone.reset();
  clock.Advance(kn::kEventPauseMs);
  EXPECT_TRUE(outputs.sends.empty());
  EXPECT_EQ(clock.Count(), 0u);
}

CCode& Split(CCode& code, const char* text) {
  code.m_sEventSource = text;
  SplitEventCode(&code);
  ParseEventGlobals(code.m_sGlobals, &code);
  return code;
}

TEST_F(EventLanguage, TheSplitterRecordsDeclarationsAndHandlers) {
  const char* text =
      "floatin a;\nfloatout  o;\n"
      "a.trigger() { x = 1;\n  o.trigger(); }\n"
      "a.midievent(status, channel, data1, data2) {}\n";
  Split(m_code, text);
  EXPECT_EQ(m_code.m_sGlobals, "floatin a;floatout  o;");
  ASSERT_EQ(m_code.m_handlers.size(), 2u);
  EXPECT_EQ(m_code.m_handlers[0]->m_sInput, "a");
  EXPECT_EQ(m_code.m_handlers[0]->m_sEvent, "trigger");
  EXPECT_EQ(m_code.m_handlers[0]->m_sCode, "x = 1;\n  o.trigger();");
  EXPECT_EQ(m_code.m_handlers[1]->m_sEvent, "midievent");
  EXPECT_EQ(m_code.m_handlers[1]->m_sCode, "");
  ASSERT_EQ(m_code.m_inNames.GetSize(), 1);
  EXPECT_EQ(m_code.m_inTypes[0], 2);
  ASSERT_EQ(m_code.m_outNames.GetSize(), 1);
  EXPECT_EQ(m_code.m_outNames[0], "o");
  // The same split again gives the same records.
  Split(m_code, text);
  EXPECT_EQ(m_code.m_handlers.size(), 2u);
  EXPECT_EQ(m_code.m_sGlobals, "floatin a;floatout  o;");
}

TEST_F(EventLanguage, TheSplitEndsAtTheFirstFault) {
  struct Case {
    const char* text;
    const char* globals;
    std::vector<const char*> handlers;  // input:code
  };
  const Case cases[] = {
      // A declaration after the first handler ends the split.
      {"floatin a; a.trigger(){x=1;} floatin b; b.trigger(){}", "floatin a;", {"a:x=1;"}},
      // A comment ends it: outside a body at once, inside a body after the
      // handler has been recorded.
      {"// c\nfloatin a;", "", {}},
      {"a.trigger(){x=1; /* c */ y=2;} b.trigger(){}", "", {"a:x=1;"}},
      // A handler is recorded before its "}" is looked for.
      {"a.trigger(){x=1; y=1+; } b.trigger(){}", "", {"a:x=1;"}},
      {"a.trigger(){x=1;", "", {"a:x=1;"}},
      // An underscore in a declared name ends the split.
      {"floatin a_b; a.trigger(){}", "", {}},
      // A keyword directly followed by letters declares them.
      {"polyinab; monoout c;", "polyinab;monoout c;", {}},
      {"a.midievent(status,chan,data1,data2){x=1;}", "", {}},
      {"a b.trigger(){}", "", {"a b:"}},
  };
  for (const Case& c : cases) {
    CCode code;
    Split(code, c.text);
    EXPECT_EQ(code.m_sGlobals, c.globals) << c.text;
    ASSERT_EQ(code.m_handlers.size(), c.handlers.size()) << c.text;
    for (std::size_t i = 0; i < c.handlers.size(); ++i) {
      EXPECT_EQ(code.m_handlers[i]->m_sInput + ":" + code.m_handlers[i]->m_sCode, c.handlers[i]) << c.text;
    }
  }
}

TEST_F(EventLanguage, DeclarationsGiveInputsAndOutputsUntilTheFirstFault) {
  struct Case {
    const char* globals;
    const char* inputs;   // name:kind ...
    const char* outputs;
  };
  const Case cases[] = {
      {"floatin a;polyin b;monoin c;floatout d;polyout e;monoout f;", "a:2 b:5 c:6 ", "d:2 e:5 f:6 "},
      {"floatin ab;floatout a;floatout abc;", "ab:2 ", "a:2 abc:2 "},
      // A second declaration of a name, with any keyword, ends the parse.
      {"floatin a;floatout a;floatout b;", "a:2 ", ""},
      // A name that begins with a digit ends it too.
      {"floatin a;floatin 1b;floatin c;", "a:2 ", ""},
      {"floatin /* c */ a_1 ; // c\n floatout b;", "a_1:2 ", "b:2 "},
  };
  for (const Case& c : cases) {
    CCode code;
    ParseEventGlobals(c.globals, &code);
    CString inputs, outputs;
    for (int i = 0; i < code.m_inNames.GetSize(); ++i) inputs += FormatString("%s:%d ", code.m_inNames[i].GetString(), code.m_inTypes[i]);
    for (int i = 0; i < code.m_outNames.GetSize(); ++i) outputs += FormatString("%s:%d ", code.m_outNames[i].GetString(), code.m_outTypes[i]);
    EXPECT_EQ(inputs, c.inputs) << c.globals;
    EXPECT_EQ(outputs, c.outputs) << c.globals;
  }
}

TEST_F(EventLanguage, TheListingShowsDeclarationsAndHandlers) {
  Split(m_code, "floatin a;\na.trigger() { x=1; }");
  EXPECT_EQ(m_code.GetHandlersText(), "floatin a;\r\n***** a.trigger *****\r\nx=1;");
}

TEST_F(EventLanguage, HandlerRunsFromTwoThreadsTakeTurns) {
  Split(m_code, "floatin t; floatin m; t.trigger(){x=1; out.trigger();} m.midievent(status,channel,data1,data2){x=2; y=3; out.midievent(noteon);}");
  constexpr int kRuns = 300;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      const float x = m_code.GetEventVar("x");
      EXPECT_TRUE(x == 0.0f || x == 1.0f || x == 2.0f);
    }
  });
  std::thread midi([&] {
    for (int i = 0; i < kRuns; ++i) m_code.OnMidiEvent("m", 144, 1, 60, 100);
  });
  for (int i = 0; i < kRuns; ++i) m_code.OnTrigger("t");
  midi.join();
  done = true;
  reader.join();
  EXPECT_EQ(m_outputs.sends.size(), 2u * kRuns);
  EXPECT_EQ(m_code.GetEventVar("y"), 3.0f);
}

}  // namespace
