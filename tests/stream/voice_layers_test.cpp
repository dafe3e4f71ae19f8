// Filter Layer: key and velocity layers, the tag written into every voice
// event that passes.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "stream/voice_layers.h"
#include "tests/stream/poly_fixture.h"

namespace {

// Answers a fixed int array per output.
class IntArrays : public CInst {
 public:
  IntArrays(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y) {}
  // Returns null for an output out of range or marked absent, which is how a test leaves a filter
  // input without an array. Otherwise the pointer refers to this object's own storage.
  kn::IntVector* R2L_GetIntArray(int, int k) override {
    const int i = kn::ConnIndex(k);
    return i >= 0 && i < 5 && present[i] ? &arrays[i] : nullptr;
  }
  kn::IntVector arrays[5];
  bool present[5] = {};
};

// Records the voice events that come out of the layer filter.
class VoiceSink : public CInst {
 public:
  VoiceSink(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInst(synth, parent, symbol, x, y) {}
  void L2R_VoiceNew(int, int voiceId, int note, int velocity, int tag, CInst* source, int) override {
    events.push_back({"new", voiceId, note, velocity, tag});
    // Only plain new events add a source, so this list does not run parallel to events.
    sources.push_back(source);
  }
  void L2R_VoiceAttack(int, int voiceId, int note, int velocity, int tag, int) override {
    events.push_back({"attack", voiceId, note, velocity, tag});
  }
  void L2R_VoiceUpdate(int, int voiceId, int note, int velocity, int tag, int) override {
    events.push_back({"update", voiceId, note, velocity, tag});
  }
  void L2R_VoiceRelease(int, int voiceId, int note, int velocity, int tag, int) override {
    events.push_back({"release", voiceId, note, velocity, tag});
  }
  // The pitch arrives as the bit pattern of a float held in an int and is recorded unconverted, so
  // expectations must use the same bits.
  void L2R_VoiceNewById(int, int voiceId, int pitch, int second, int tag, CInst*, int velocity, int) override {
    events.push_back({"newById", voiceId, pitch, second, tag, velocity});
  }
  void L2R_VoiceReleaseById(int, int voiceId, int) override { events.push_back({"releaseById", voiceId}); }

  // Fields that an event does not carry stay 0, so a releaseById entry compares on its name and
  // voice id alone.
  struct Event {
    const char* what;
    int voiceId = 0, a = 0, b = 0, tag = 0, c = 0;
    bool operator==(const Event& o) const {
      return std::string(what) == o.what && voiceId == o.voiceId && a == o.a && b == o.b && tag == o.tag && c == o.c;
    }
  };
  std::vector<Event> events;
  std::vector<CInst*> sources;
};

class VoiceLayersTest : public ::testing::Test {
 protected:
  // Array output i feeds filter input i + 1, because input 0 takes the voices. That input stays
  // unlinked: the tests call the filter's voice methods directly.
  VoiceLayersTest() : m_runner(1) {
    m_layer = m_runner.Add<CInstVoiceFilterLayer>(m_runner.MakeSymbol(
        {kKindVoices, kKindIntArray, kKindIntArray, kKindIntArray, kKindIntArray, kKindIntArray}, {kKindVoices}));
    m_arrays = m_runner.Add<IntArrays>(m_runner.MakeSymbol(
        {}, {kKindIntArray, kKindIntArray, kKindIntArray, kKindIntArray, kKindIntArray}));
    m_sink = m_runner.Add<VoiceSink>(m_runner.MakeSymbol({kKindVoices}, {}));
    for (int i = 0; i < 5; ++i) m_runner.Link(m_arrays, i, m_layer, i + 1);
    m_runner.Link(m_layer, 0, m_sink, 0);
  }

  // Sets the lists (an empty optional leaves the input without an array)
  // and triggers their inputs.
  void Lists(std::vector<int> loKey, std::vector<int> hiKey, std::vector<int> loVel, std::vector<int> hiVel,
             std::vector<int> tags, bool trigger = true) {
    const std::vector<int>* lists[5] = {&loKey, &hiKey, &loVel, &hiVel, &tags};
    for (int i = 0; i < 5; ++i) {
      // The array and its presence flag are set before the trigger, so that the filter finds the
      // new list when it reads the input. Without a trigger it goes on using the lists it read
      // earlier.
      m_arrays->arrays[i] = *lists[i];
      m_arrays->present[i] = !lists[i]->empty();
      if (trigger) m_layer->L2R_TriggerId(m_layer->NewEventId(), i + 1);
    }
  }
  int TagOf(int note, int velocity = 100) {
    m_sink->events.clear();
    // The incoming tag 99 is one that no test expects back, so an event passed on with its tag
    // untouched would show up.
    m_layer->L2R_VoiceNew(m_layer->NewEventId(), 1, note, velocity, 99, nullptr, 0);
    return m_sink->events.at(0).tag;
  }

  kn::OfflineRunner m_runner;
  CInstVoiceFilterLayer* m_layer;
  IntArrays* m_arrays;
  VoiceSink* m_sink;
};

TEST_F(VoiceLayersTest, KeyLayersGiveTheirIndexOrTheirTag) {
  Lists({0, 60}, {59, 127}, {}, {}, {});
  EXPECT_EQ(m_layer->LayerCount(), 2);
  EXPECT_EQ(TagOf(40), 0);
  EXPECT_EQ(TagOf(80), 1);
  Lists({0, 60}, {59, 127}, {}, {}, {10, 20});
  EXPECT_EQ(TagOf(40), 10);
  EXPECT_EQ(TagOf(80), 20);
  EXPECT_EQ(m_layer->LayerCount(), 2);  // the tag list does not count
}

TEST_F(VoiceLayersTest, WithoutBoundListsEveryVoiceIsTaggedMinusOneAndStillPasses) {
  EXPECT_EQ(TagOf(60), -1);
  ASSERT_EQ(m_sink->events.size(), 1u);
  // A tag list alone makes no layer, so the result is -1 and not 7.
  Lists({}, {}, {}, {}, {7});
  EXPECT_EQ(m_layer->LayerCount(), 0);
  EXPECT_EQ(TagOf(60), -1);
}

TEST_F(VoiceLayersTest, ALayerPastAShorterListIsBoundedByTheLongerOnesOnly) {
  // Layer 1 has a low key of 50 and no high key; velocity bounds only for
  // layer 0.
  Lists({0, 50}, {40}, {64}, {127}, {});
  // Layer 0 takes keys 0 to 40 at velocities 64 to 127; layer 1 takes keys from 50 up at any
  // velocity. Note 45 falls in the gap between them, and note 120 passes layer 1 even at velocity
  // 1.
  EXPECT_EQ(TagOf(30, 100), 0);
  EXPECT_EQ(TagOf(30, 10), -1);  // below layer 0's velocity, below layer 1's key
  EXPECT_EQ(TagOf(45, 100), -1);
  EXPECT_EQ(TagOf(120, 1), 1);
}

TEST_F(VoiceLayersTest, FirstMatchingLayerWinsAndBoundsAreInclusive) {
  // Note 60 at velocity 127 fits both layers, so the answer 0 shows that the lower index is taken.
  Lists({0, 0}, {127, 127}, {0, 100}, {127, 127}, {});
  EXPECT_EQ(TagOf(60, 127), 0);
  Lists({10}, {20}, {}, {}, {});
  EXPECT_EQ(TagOf(10), 0);
  EXPECT_EQ(TagOf(20), 0);
  EXPECT_EQ(TagOf(21), -1);
  EXPECT_EQ(TagOf(266), 0);  // notes use their low 8 bits: 266 is 10
}

TEST_F(VoiceLayersTest, EveryEventPassesWithOnlyTheTagReplaced) {
  // Keys below 60 get tag 0 and the others tag 1. The calls alternate between the two ranges, so
  // each event must be matched by its own note and not by the tag its voice was given earlier.
  Lists({0, 60}, {59, 127}, {}, {}, {});
  const int id = m_layer->NewEventId();
  m_layer->L2R_VoiceNew(id, 1, 40, 90, 55, m_layer, 0);
  m_layer->L2R_VoiceAttack(id, 1, 80, 91, 55, 0);
  m_layer->L2R_VoiceUpdate(id, 1, 40, 0, 55, 0);
  m_layer->L2R_VoiceRelease(id, 1, 80, 93, 55, 0);
  // The pitch 70.5 must be read as a float to land in layer 1. The velocity comes after the source
  // here, and ends up in the last field of the recorded event.
  m_layer->L2R_VoiceNewById(id, 2, std::bit_cast<int>(70.5f), 8, 55, nullptr, 94, 0);
  m_layer->L2R_VoiceReleaseById(id, 2, 0);
  using E = VoiceSink::Event;
  const std::vector<E> expected = {{"new", 1, 40, 90, 0},      {"attack", 1, 80, 91, 1},
                                   {"update", 1, 40, 0, 0},    {"release", 1, 80, 93, 1},
                                   {"newById", 2, std::bit_cast<int>(70.5f), 8, 1, 94},
                                   {"releaseById", 2}};
  EXPECT_EQ(m_sink->events, expected);
  // The source given to the new event arrives unchanged; the null source of newById is not
  // recorded.
  EXPECT_EQ(m_sink->sources, std::vector<CInst*>{m_layer});
}

TEST_F(VoiceLayersTest, LoadingReadsEveryList) {
  Lists({0, 60}, {59, 127}, {}, {}, {3, 4}, false);
  // The arrays are in place but no input was triggered, so the filter still has no bounds and tags
  // the voice -1.
  EXPECT_EQ(TagOf(80), -1);
  m_layer->InitAfterLoad();
  // Note 80 lies in 60 to 127, layer 1, whose entry in the tag list is 4.
  EXPECT_EQ(TagOf(80), 4);
  // A list whose input no longer gives an array becomes empty.
  m_arrays->present[1] = false;
  // Input 2 is the high key list, array 1 of the source. Once it is emptied, layer 0 is bounded
  // only by its low key 0, so notes 10 and 59 both get its tag 3.
  m_layer->L2R_TriggerId(m_layer->NewEventId(), 2);
  EXPECT_EQ(TagOf(10), 3);
  EXPECT_EQ(TagOf(59), 3);  // no high key any more
}

}  // namespace
