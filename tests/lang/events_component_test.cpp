// The code component in Events mode: connectors from the declarations,
// handlers on triggers and MIDI events at its inputs, the float outputs,
// the listing, and a stored component that works once loaded.
#include <thread>

#include "asm/code.h"
#include "core/midi_message.h"
#include "tests/lang/code_fixture.h"
#include "tests/support/midi_probes.h"
#include "tests/support/stored_data.h"

namespace {

using kn::test::SinkProbe;

constexpr short kNewest = 100;

constexpr const char* kEvents =
    "floatin go;\nfloatin keys;\nfloatout level;\nfloatout notes;\n"
    "go.trigger() { level = 0.5; level.trigger(); }\n"
    "keys.midievent(status, channel, data1, data2) { level = 2; notes.midievent(noteon); }\n";

class EventsComponent : public kn::test::CodeFixture {
 protected:
  EventsComponent() {
    CSymbol* sink = m_runner.MakeSymbol({kKindFloat, kKindFloat}, {});
    m_sink = m_runner.Add<SinkProbe>(sink);
  }

  static void Midi(CInstCodeEdit* code, int status, int channel) {
    MidiMessage message(static_cast<std::int16_t>(status), static_cast<std::int16_t>(channel), 60, 90, nullptr, 0,
                        MidiMessage::kEngineTag);
    code->L2R_MidiEvent(code->NewEventId(), &message, 1);
  }

  // The component answers a trigger at "go" and a note on at "keys".
  void ExpectWorks(CInstCodeEdit* code) {
    m_runner.Link(code, 1, m_sink, 0);
    m_runner.Link(code, 2, m_sink, 1);
    EXPECT_EQ(m_sink->InputAt(0)->R2L_GetFloat(code->NewEventId(), 0), 0.0f);
    code->L2R_TriggerId(code->NewEventId(), 0);
    EXPECT_EQ(m_sink->Triggers(0), 1);
    EXPECT_EQ(m_sink->InputAt(0)->R2L_GetFloat(code->NewEventId(), 0), 0.5f);
    Midi(code, MidiMessage::kNoteOn, 7);
    ASSERT_EQ(m_sink->Messages(1).size(), 1u);
    EXPECT_EQ(m_sink->Messages(1)[0], (kn::test::Msg{MidiMessage::kNoteOn, 7, 64, 100, -1, {}}));
    EXPECT_EQ(code->R2L_GetFloat(0, 1), 2.0f);
  }

  SinkProbe* m_sink;
};

TEST_F(EventsComponent, DeclarationsGiveTheConnectorsAndHandlersRun) {
  CInstCodeEdit* code = Make(155, kEvents);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetName(), "Events");
  ASSERT_EQ(code->GetInputCount(), 2);
  ASSERT_EQ(code->GetOutputCount(), 3);
  EXPECT_EQ(code->OutputAt(0)->GetType(), kKindString);
  EXPECT_EQ(code->InputAt(1)->GetName(), "keys");
  EXPECT_EQ(code->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(code->OutputAt(2)->GetName(), "notes");
  EXPECT_EQ(code->R2L_GetString(0, 0, nullptr),
            "floatin go;floatin keys;floatout level;floatout notes;"
            "\r\n***** go.trigger *****\r\nlevel = 0.5; level.trigger();"
            "\r\n***** keys.midievent *****\r\nlevel = 2; notes.midievent(noteon);");
  ExpectWorks(code);

  // A note off arriving last: the note statement sends nothing.
  Midi(code, MidiMessage::kNoteOff, 7);
  EXPECT_EQ(m_sink->Messages(1).size(), 1u);
  // A new text is a new code object: its variables start again.
  code->SetText(kEvents);
  EXPECT_EQ(code->R2L_GetFloat(0, 1), 0.0f);
}

TEST_F(EventsComponent, OtherModesIgnoreTriggersAndMidi) {
  CInstCodeEdit* code = Make(22, "streamin go;\nstreamout level;\n");
  code->L2R_TriggerId(code->NewEventId(), 0);
  Midi(code, MidiMessage::kNoteOn, 1);
  EXPECT_EQ(code->R2L_GetFloat(0, 1), 0.0f);
}

TEST_F(EventsComponent, AStoredComponentAnswersOnceLoaded) {
  CInstCodeEdit* code = Make(155, kEvents);
  const std::vector<BYTE> saved = kn::test::SavedData(code);
  CInstCodeEdit* copy = Make(155);
  kn::test::LoadSavedData(copy, saved, kNewest);
  copy->InitAfterLoad();
  EXPECT_EQ(copy->m_sText, kEvents);
  ASSERT_EQ(copy->GetOutputCount(), 3);
  ExpectWorks(copy);
  EXPECT_EQ(kn::test::SavedData(copy), saved);
}

// Declared connectors up to the ceiling (255 inputs, 254 outputs: a link
// and the record hold a connector's index in one byte) are built, each
// with its own index; a text that declares more is refused with the
// component's message, and the running code and its connectors stay.
TEST_F(EventsComponent, DeclaredConnectorsStopAtTheByteCeiling) {
  struct Case {
    const char* keyword;
    int count;
    bool accepted;
  };
  CInstCodeEdit* code = nullptr;
  for (const Case& c : {Case{"floatin", 255, true}, Case{"monoin", 256, false}, Case{"floatin", 65536, false},
                        Case{"floatout", 254, true}, Case{"floatout", 255, false}, Case{"polyout", 256, false},
                        Case{"polyout", 32768, false}, Case{"floatout", 32768, false}}) {
    SCOPED_TRACE(testing::Message() << c.keyword << " x " << c.count);
    const bool input = CString(c.keyword).Right(2) == "in";
    code = Make(155, kEvents);
    CCode* before = code->GetCode();
    CString text;
    for (int i = 0; i < c.count; ++i) text.AppendFormat("%s c%d;\n", c.keyword, i);
    text += "c0.trigger() { }\n";
    code->SetText(text);
    if (c.accepted) {
      EXPECT_TRUE(code->GetCompileError().IsEmpty()) << code->GetCompileError().GetString();
      const int last = c.count - 1;
      if (input) {
        ASSERT_EQ(code->GetInputCount(), c.count);
        EXPECT_EQ(code->InputAt(last)->m_inIndex, last);
        EXPECT_EQ(code->InputAt(last)->GetName(), FormatString("c%d", last));
      } else {
        ASSERT_EQ(code->GetOutputCount(), c.count + 1);
        EXPECT_EQ(code->OutputAt(last + 1)->m_outIndex, last + 1);
        EXPECT_EQ(code->OutputAt(last + 1)->GetName(), FormatString("c%d", last));
      }
      continue;
    }
    EXPECT_NE(code->GetCompileError().Find("at most 255 inputs and 254 outputs"), -1)
        << code->GetCompileError().GetString();
    EXPECT_EQ(code->GetCode(), before);
    ASSERT_EQ(code->GetInputCount(), 2);
    ASSERT_EQ(code->GetOutputCount(), 3);
    EXPECT_EQ(code->InputAt(1)->GetName(), "keys");
    EXPECT_EQ(code->OutputAt(2)->GetName(), "notes");
    EXPECT_EQ(code->OutputAt(2)->m_outIndex, 2);
  }
  // The last component refused its text and still answers with its own.
  ExpectWorks(code);
}

// An output linked back to the input whose handler sends on it: the runs
// nest up to the limit and the one beyond is dropped, said once per code
// object through the component's message, and the program goes on.
TEST_F(EventsComponent, HandlersThatStartThemselvesStopAtTheNestingLimit) {
  CInstCodeEdit* code = Make(155,
                             "floatin go; floatin keys; floatout o; floatout notes;\n"
                             "go.trigger() { o = 1; o.trigger(); }\n"
                             "keys.midievent(status, channel, data1, data2) { notes.midievent(noteon); }\n");
  m_runner.Link(code, 1, m_sink, 0);
  m_runner.Link(code, 1, code, 0);
  m_runner.Link(code, 2, m_sink, 1);
  m_runner.Link(code, 2, code, 1);
  const auto said = [this] {
    int n = 0;
    for (const kn::MessageBoxRequest& box : m_boxes.Asked()) n += box.text.Find("dropped") >= 0;
    return n;
  };
  code->L2R_TriggerId(code->NewEventId(), 0);
  EXPECT_EQ(m_sink->Triggers(0), kn::kMaxHandlerNesting);
  EXPECT_EQ(code->R2L_GetFloat(0, 1), 1.0f);
  EXPECT_EQ(said(), 1);
  EXPECT_NE(m_boxes.Asked().back().text.Find("\"go\""), -1) << m_boxes.Asked().back().text.GetString();
  // Every run starts at the bottom again.
  code->L2R_TriggerId(code->NewEventId(), 0);
  EXPECT_EQ(m_sink->Triggers(0), 2 * kn::kMaxHandlerNesting);
  Midi(code, MidiMessage::kNoteOn, 3);
  EXPECT_EQ(m_sink->Messages(1).size(), static_cast<std::size_t>(kn::kMaxHandlerNesting));
  EXPECT_EQ(said(), 1);
  // A new text is a new code object, whose first drop is said again.
  code->SetText(code->m_sText);
  code->L2R_TriggerId(code->NewEventId(), 0);
  EXPECT_EQ(said(), 2);
}

TEST_F(EventsComponent, TriggersAndMidiFromTwoThreads) {
  CInstCodeEdit* code = Make(155, kEvents);
  m_runner.Link(code, 1, m_sink, 0);
  m_runner.Link(code, 2, m_sink, 1);
  constexpr int kRuns = 200;
  std::thread midi([&] {
    for (int i = 0; i < kRuns; ++i) Midi(code, MidiMessage::kNoteOn, 2);
  });
  for (int i = 0; i < kRuns; ++i) code->L2R_TriggerId(code->NewEventId(), 0);
  midi.join();
  EXPECT_EQ(m_sink->Triggers(0), kRuns);
  EXPECT_EQ(m_sink->Messages(1).size(), static_cast<std::size_t>(kRuns));
}

}  // namespace
