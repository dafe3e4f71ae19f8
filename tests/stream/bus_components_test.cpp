// Bus Create and Bus Extract: channel names, matching by name, the spare
// connector pools, the stored record, and stream channels rendered through
// a compiled section.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/synth.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "stream/bus_components.h"
#include "stream/poly_section.h"
#include "platform/draw/gdiplus.h"
#include "tests/stream/lane_sources.h"

namespace {

// Counts the triggers that reach each of its inputs; its inputs are
// Float, so a bus output linked to it becomes Float.
class TriggerSink : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int, int k) override { ++m_triggers[static_cast<size_t>(kn::ConnIndex(k))]; }
  int L2R_GetInOutType(int, int) override { return kKindFloat; }
  int m_triggers[4] = {0, 0, 0, 0};
};

}  // namespace

class BusComponents : public StreamFixture {
 protected:
  BusComponents() : StreamFixture(2) {
    m_createType = m_runner.MakeSymbol({kKindString}, {kKindBus});
    m_extractType = m_runner.MakeSymbol({kKindString, kKindBus}, {});
    m_textType = m_runner.MakeSymbol({}, {kKindString});
    m_floatType = m_runner.MakeSymbol({}, {kKindFloat});
    m_sinkType = m_runner.MakeSymbol({kKindFloat, kKindFloat, kKindFloat, kKindFloat}, {});
  }

  // A component whose channel names come from a text source on input 0.
  template <class T>
  T* WithNames(CSymbol* type, const char* names) {
    auto* text = m_runner.Add<NamesText>(m_textType);
    text->m_sText = names;
    T* bus = m_runner.Add<T>(type);
    m_runner.Link(text, 0, bus, 0);
    m_texts.push_back(text);
    SetNames(bus, names);
    return bus;
  }
  // Changes the text and sends the trigger that a change of text sends.
  template <class T>
  void SetNames(T* bus, const char* names) {
    static_cast<NamesText*>(bus->InputAt(0)->GetLink(0)->m_pStart->m_pOwner)->m_sText = names;
    bus->L2R_TriggerId(bus->NewEventId(), 0);
  }
  CInstBusGroup* Create(const char* names) { return WithNames<CInstBusGroup>(m_createType, names); }
  CInstBusEnd* Extract(CInstBusGroup* from, const char* names) {
    auto* e = WithNames<CInstBusEnd>(m_extractType, names);
    m_runner.Link(from, 0, e, 1);
    return e;
  }
  ValueSource* Float(float v) {
    auto* s = m_runner.Add<ValueSource>(m_floatType);
    s->m_fValue = v;
    s->m_nValue = static_cast<int>(v);
    return s;
  }
  static std::vector<std::string> Names(CInstBusGroup* create) {
    CStringArray names;
    create->R2L_BusGetNames(1, &names, 0);
    std::vector<std::string> out;
    for (int i = 0; i < names.GetSize(); ++i) out.emplace_back(names[i].GetString());
    return out;
  }

  CSymbol* m_createType;
  CSymbol* m_extractType;
  CSymbol* m_textType;
  CSymbol* m_floatType;
  CSymbol* m_sinkType;
  std::vector<NamesText*> m_texts;
};

TEST_F(BusComponents, ChannelNamesFollowTheListRules) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a, b ,c", {"a", "b ", "c"}},
      {"x,,y", {"x", "", "y"}},
      {"x,y,", {"x", "y"}},
      {"   ", {""}},
      {"", {}},
      {"Gain,gain", {"Gain", "gain"}},
      {"p,\r\nq\r\nr", {"p", "q", "r"}},
  };
  CInstBusGroup* create = Create("");
  for (const Case& c : cases) {
    SetNames(create, c.text);
    EXPECT_EQ(Names(create), c.names) << '"' << c.text << '"';
    EXPECT_EQ(create->GetInputCount() + create->SpareCount(),
              std::max<int>(1 + static_cast<int>(c.names.size()), 1 + 3))
        << "connectors are reused, never lost";
  }
}

// Every channel arrives by name: any order, a subset, a name twice, names
// differing in case, and a name the create does not have.
TEST_F(BusComponents, EventChannelsAreMatchedByExactName) {
  CInstBusGroup* create = Create("a,b ,Gain,gain,half");
  const float values[] = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f};
  for (int i = 0; i < 5; ++i) m_runner.Link(Float(values[i]), 0, create, i + 1);
  create->InitAfterLoad();
  EXPECT_EQ(create->InputAt(1)->GetType(), kKindFloat);
  EXPECT_EQ(create->InputAt(2)->GetName(), "b ");

  CInstBusEnd* extract = Extract(create, "gain,b,Gain,a,a,b ,half");
  struct Case {
    int output;
    float value;
    bool boolean;
  };
  const Case cases[] = {
      {0, 4.0f, true}, {1, 0.0f, false}, {2, 3.0f, true}, {3, 1.0f, true},
      {4, 1.0f, true}, {5, 2.0f, true}, {6, 0.5f, false},
  };
  ASSERT_EQ(extract->GetOutputCount(), 7);
  for (const Case& c : cases) {
    EXPECT_EQ(extract->OutputAt(c.output)->R2L_GetFloat(100 + c.output, 0), c.value) << c.output;
    EXPECT_EQ(extract->R2L_GetBoolean(200 + c.output, c.output), c.boolean) << c.output;
    EXPECT_EQ(extract->OutputAt(c.output)->GetName(), extract->m_channelNames[c.output]);
  }
  // Beyond the channel list: nothing.
  EXPECT_EQ(extract->R2L_GetFloat(300, 9), 0.0f);
  EXPECT_EQ(create->R2L_BusGetFloat("missing", 301, 0), 0.0f);
}

TEST_F(BusComponents, TriggersReachEveryOutputOfTheName) {
  CInstBusGroup* create = Create("a,b,a");
  CInstBusEnd* extract = Extract(create, "a,b,a");
  auto* sink = m_runner.Add<TriggerSink>(m_sinkType);
  for (int k = 0; k < 3; ++k) m_runner.Link(extract, k, sink, k);

  create->L2R_TriggerId(1000, 3);  // the second channel named "a"
  EXPECT_EQ(sink->m_triggers[0], 1);
  EXPECT_EQ(sink->m_triggers[1], 0);
  EXPECT_EQ(sink->m_triggers[2], 1);
  create->L2R_TriggerId(1001, 2);
  EXPECT_EQ(sink->m_triggers[1], 1);

  // A new bus on input 1 triggers every channel output.
  extract->L2R_TriggerId(1002, 1);
  EXPECT_EQ(sink->m_triggers[0], 2);
  EXPECT_EQ(sink->m_triggers[1], 2);
  EXPECT_EQ(sink->m_triggers[2], 2);

  // The kinds of the outputs follow what they feed.
  extract->InitAfterLoad();
  EXPECT_EQ(extract->OutputAt(0)->GetType(), kKindFloat);
}

// A linked channel input whose name is removed stays as "*not applicable";
// unlinked, it goes to the spare pool, and the name brings the same input
// back.
TEST_F(BusComponents, SurplusInputsStayOrGoToThePool) {
  CInstBusGroup* create = Create("a,b");
  CLink* link = m_runner.Link(Float(1.0f), 0, create, 2);
  CInstInput* b = create->InputAt(2);

  SetNames(create, "a");
  ASSERT_EQ(create->GetInputCount(), 3);
  EXPECT_EQ(create->InputAt(2), b);
  EXPECT_EQ(b->GetName(), kn::bus::kNotApplicable);
  EXPECT_EQ(b->GetType(), kKindTemplate);
  auto* extract = Extract(create, std::string(kn::bus::kNotApplicable).c_str());
  auto* sink = m_runner.Add<TriggerSink>(m_sinkType);
  m_runner.Link(extract, 0, sink, 0);
  create->L2R_TriggerId(500, 2);  // travels with its label
  EXPECT_EQ(sink->m_triggers[0], 1);

  m_runner.Unlink(link);
  create->InLinksChanged(2);
  EXPECT_EQ(create->GetInputCount(), 2);
  ASSERT_EQ(create->SpareCount(), 1);
  EXPECT_EQ(create->GetInput(2), b);  // spares stay reachable for links
  EXPECT_EQ(create->GetInput(3), nullptr);

  SetNames(create, "a,b");
  EXPECT_EQ(create->SpareCount(), 0);
  EXPECT_EQ(create->InputAt(2), b);
  EXPECT_EQ(b->GetName(), "b");
  EXPECT_EQ(b->m_inIndex, 2);

  // An empty text leaves no channel: the unlinked inputs go to the pool.
  SetNames(create, "");
  EXPECT_EQ(create->GetInputCount(), 1);
  EXPECT_EQ(create->SpareCount(), 2);
}

TEST_F(BusComponents, ExtractOutputsStayOrGoToThePool) {
  CInstBusGroup* create = Create("a,b,c");
  CInstBusEnd* extract = Extract(create, "a,b,c");
  auto* sink = m_runner.Add<TriggerSink>(m_sinkType);
  m_runner.Link(extract, 1, sink, 0);
  CInstOutput* b = extract->OutputAt(1);

  SetNames(extract, "a");
  ASSERT_EQ(extract->GetOutputCount(), 2);  // c to the pool, b linked stays
  EXPECT_EQ(extract->SpareCount(), 1);
  EXPECT_EQ(b->GetName(), kn::bus::kNotApplicable);
  EXPECT_EQ(b->GetType(), kKindTemplate);
  EXPECT_EQ(extract->R2L_GetFloat(1, 1), 0.0f);

  SetNames(extract, "a,b,c");
  EXPECT_EQ(extract->GetOutputCount(), 3);
  EXPECT_EQ(extract->OutputAt(1), b);
  EXPECT_EQ(extract->SpareCount(), 0);
}

// The record: the connector count, and the width from version 91 on.
TEST_F(BusComponents, RecordKeepsCountAndWidth) {
  struct Case {
    short version;
    std::vector<BYTE> bytes;
    int connectors;
    float width;
  };
  auto withWidth = [](BYTE count, float w) {
    std::vector<BYTE> b{count, 0, 0, 0, 0};
    std::memcpy(b.data() + 1, &w, 4);
    return b;
  };
  const Case cases[] = {
      {90, {3}, 3, 6.0f},
      {91, withWidth(2, 10.0f), 2, 10.0f},
      {91, withWidth(1, std::numeric_limits<float>::quiet_NaN()), 1, 6.0f},
      {91, withWidth(1, 1e9f), 1, kn::bus::kMaxWidth},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> copy = c.bytes;
    {
      CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
      CArchive ar(&file, CArchive::load);
      auto* create = m_runner.Add<CInstBusGroup>(m_createType);
      create->LoadData(ar, c.version);
      EXPECT_EQ(create->GetInputCount(), 1 + c.connectors) << c.version;
      EXPECT_EQ(create->m_fWidth, c.width) << c.version;
      EXPECT_EQ(create->OutputAt(0)->m_xOffset, static_cast<int>(c.width));
      EXPECT_EQ(create->InputAt(c.connectors)->m_yOffset, 2 * c.connectors + 3);
      EXPECT_EQ(ar.GetRemaining(), 0u);
    }
    {
      CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
      CArchive ar(&file, CArchive::load);
      auto* extract = m_runner.Add<CInstBusEnd>(m_extractType);
      extract->LoadData(ar, c.version);
      ASSERT_EQ(extract->GetOutputCount(), c.connectors) << c.version;
      EXPECT_EQ(extract->OutputAt(c.connectors - 1)->m_xOffset, static_cast<int>(c.width));
      EXPECT_EQ(extract->OutputAt(c.connectors - 1)->m_outIndex, c.connectors - 1);
    }
  }

  // Written and read back at the current version.
  CInstBusGroup* create = Create("a,b");
  create->Resize(14.0f, 0.0f);
  CMemFile out(64);
  {
    CArchive ar(&out, CArchive::store);
    create->SaveData(ar);
    ar.Close();
  }
  std::vector<BYTE> saved(out.Data(), out.Data() + out.GetLength());
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[0], 2);
  CMemFile in(saved.data(), static_cast<UINT>(saved.size()));
  CArchive ar(&in, CArchive::load);
  auto* copy = m_runner.Add<CInstBusGroup>(m_createType);
  copy->LoadData(ar, CSynth::GetSchematicVersion());
  EXPECT_EQ(copy->m_fWidth, 12.0f);
  EXPECT_EQ(copy->GetInputCount(), 3);
}

// Two stream channels through a create and an extract that lists them the
// other way round: each arrives on its own output, every sample.
TEST_F(BusComponents, StreamChannelsRenderByName) {
  TextPrim* left = Source(ConstText(0.25f));
  TextPrim* right = Source(ConstText(-0.5f));
  CInstBusGroup* create = Create("left,right");
  m_runner.Link(left, 0, create, 1);
  m_runner.Link(right, 0, create, 2);
  CInstBusEnd* extract = Extract(create, "right,left");
  m_runner.LinkToChannel(extract, 0, 0);
  m_runner.LinkToChannel(extract, 1, 1);
  create->InitAfterLoad();
  extract->InitAfterLoad();
  EXPECT_EQ(create->InputAt(1)->GetType(), kKindStream);
  EXPECT_EQ(extract->OutputAt(0)->GetType(), kKindStream);

  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(32, 16);
  ASSERT_EQ(m_runner.Channel(0).size(), 32u);
  for (size_t i = 0; i < 32; ++i) {
    EXPECT_EQ(m_runner.Channel(0)[i], -0.5f) << i;
    EXPECT_EQ(m_runner.Channel(1)[i], 0.25f) << i;
  }
  // Each channel output keeps its own 16-byte copy.
  EXPECT_EQ(extract->R2L_GetOffset(1), extract->R2L_GetOffset(0) + 16);
}

// A channel fed back from the extract of its own bus (and a second channel
// from a source): the section compiles and plays; the looped channel reads
// what it last held, the other its source.
TEST_F(BusComponents, ChannelFedFromItsOwnBusCompilesAndPlays) {
  TextPrim* right = Source(ConstText(-0.5f));
  CInstBusGroup* create = Create("left,right");
  m_runner.Link(right, 0, create, 2);
  CInstBusEnd* extract = Extract(create, "left,right");
  m_runner.Link(extract, 0, create, 1);
  m_runner.LinkToChannel(extract, 0, 0);
  m_runner.LinkToChannel(extract, 1, 1);
  create->InitAfterLoad();
  extract->InitAfterLoad();
  m_runner.Compile();
  m_runner.Relink();
  m_runner.Run(8, 4);
  ASSERT_EQ(m_runner.Channel(1).size(), 8u);
  EXPECT_EQ(m_runner.Channel(1).back(), -0.5f);
  EXPECT_EQ(m_runner.Channel(0).back(), 0.0f);
  CObArray list;
  extract->R2L_GetCompileInsts(extract->NewEventId(), &list, 0);
  create->R2L_BusSetInOutType("left", create->NewEventId(), kKindMono, 0);
  EXPECT_EQ(extract->R2L_GetFloat(extract->NewEventId(), 0), 0.0f);
}

// A stream channel named by the extract but missing at the create copies
// from offset 0 of the data block: silence, never a stray value.
TEST_F(BusComponents, MissingStreamChannelIsSilent) {
  TextPrim* left = Source(ConstText(0.75f));
  CInstBusGroup* create = Create("left");
  m_runner.Link(left, 0, create, 1);
  CInstBusEnd* extract = Extract(create, "nothing,left");
  m_runner.LinkToChannel(extract, 0, 0);
  m_runner.LinkToChannel(extract, 1, 1);
  create->InitAfterLoad();
  extract->InitAfterLoad();
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(8, 8);
  EXPECT_EQ(m_runner.Channel(1).back(), 0.75f);
  for (float sample : m_runner.Channel(0)) EXPECT_EQ(sample, 0.0f);
}

namespace {

// A stream source that records the poly section's active flag at each
// init-sound pass that reaches it.
class InitRecorder : public CInst {
 public:
  using CInst::CInst;
  void R2L_InitSound(int, CPolySection* section, int) override { m_flags.push_back(section->m_nFlag); }
  std::vector<int> m_flags;
};

}  // namespace

// During a reset pass the channels an extract names are initialised as the
// section says and marked; a later pass over every channel initialises the
// unmarked ones as inactive. The section's flag is put back each time.
TEST_F(BusComponents, ResetPassInitialisesUnnamedChannelsAsInactive) {
  CSymbol* streamSource = m_runner.MakeSymbol({}, {kKindStream});
  CInstBusGroup* create = Create("a,b,c");
  InitRecorder* sources[3];
  for (int i = 0; i < 3; ++i) {
    sources[i] = m_runner.Add<InitRecorder>(streamSource);
    m_runner.Link(sources[i], 0, create, i + 1);
  }
  create->InitAfterLoad();
  CInstBusEnd* extract = Extract(create, "b");

  CPolySection section;
  section.m_bFirstPass = 1;
  section.m_nPassId = 7;
  section.m_nFlag = 1;
  extract->R2L_InitSound(7, &section, 0);
  extract->R2L_InitSound(7, &section, 0);  // once per pass id
  EXPECT_EQ(sources[1]->m_flags, (std::vector<int>{1}));
  EXPECT_TRUE(sources[0]->m_flags.empty());

  create->R2L_BusInitSound("", 7, &section, 0);
  EXPECT_EQ(sources[0]->m_flags, (std::vector<int>{0}));
  EXPECT_EQ(sources[1]->m_flags, (std::vector<int>{1, 1}));
  EXPECT_EQ(sources[2]->m_flags, (std::vector<int>{0}));
  EXPECT_EQ(section.m_nFlag, 1);
  EXPECT_TRUE(create->m_initBits.empty());

  // Outside a reset the extract asks for every channel at once.
  section.m_bFirstPass = 0;
  extract->R2L_InitSound(8, &section, 0);
  EXPECT_EQ(sources[0]->m_flags.size(), 2u);
  EXPECT_EQ(sources[2]->m_flags.size(), 2u);
}

// Shortening of a tag's text, with "fits" meaning at most `room` characters.
TEST(BusTagText, ShortensWithDots) {
  struct Case {
    const char* text;
    int room;
    const char* shown;
  };
  const Case cases[] = {
      {"gain", 4, "gain"},
      {"frequency", 8, "frequ..."},  // "freque..." is the first too long
      {"frequency", 3, "..."},       // "f..." does not fit: nothing else is tried
      {"ab", 1, "..."},
      {"abcdef", 5, "ab..."},
  };
  for (const Case& c : cases) {
    const CString shown = kn::bus::ShortenTagText(
        c.text, [&](const CString& t) { return t.GetLength() <= c.room; });
    EXPECT_EQ(shown, c.shown) << c.text << " in " << c.room;
  }
}

TEST_F(BusComponents, DrawsBodyTitleAndTags) {
  CInstBusGroup* create = Create("left,right");
  create->m_x = 1;
  create->m_y = 2;
  Gdiplus::Bitmap bitmap(200, 200);
  Gdiplus::Graphics g(&bitmap);
  const float z = 10.0f;
  create->Draw(&g, z, 0, 0);
  auto pixel = [&](float gx, float gy) {
    Gdiplus::Color c;
    bitmap.GetPixel(static_cast<int>(gx * z), static_cast<int>(gy * z), &c);
    return c.GetValue();
  };
  EXPECT_EQ(pixel(1 + 5.5f, 2 + 0.2f), 0xFFFFFFFFu);  // title bar (right of the text)
  EXPECT_EQ(pixel(1 + 3.0f, 2 + 7.0f), 0xFF606060u);  // body below the tags
  EXPECT_EQ(pixel(1 + 0.3f, 2 + 3.0f), 0xFF606060u);  // body left of the tags
  EXPECT_EQ(pixel(1 + 4.5f, 2 + 2.5f), 0xFF808080u);  // tag of channel 0, right of its text
  int x = 0, y = 0, w = 0, h = 0;
  create->GetRect(&x, &y, &w, &h, z);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 90);  // (2 * 4 + 1) units: three inputs
}
