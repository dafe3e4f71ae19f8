// The array stores, the element getters, Graph Create and the
// index-addressed float container: what each input does, what is sent, the
// stored forms and the bounds on sizes and indices.
#include <string>

#include "platform/msgbox.h"
#include "prims/data/array_stores.h"
#include "tests/prims/data/array_fixture.h"

namespace kn::test {
namespace {

using data::CInstCustomGraph;
using data::CInstFloatArray;
using data::CInstFloatArray2;
using data::CInstFloatGetAt;
using data::kMaxArrayElements;

// Drives the array components through their numbered inputs and checks the arrays they answer, the
// triggers they send, their stored bytes and the message log. The log is emptied before each test,
// so message counts concern that test alone. Store() has to run before Set() or Fired(), because
// both work on the probes it links. Fired() also drains what the listeners recorded, so a check
// covers only the steps since the previous call.
class ArrayStores : public ArrayTest {
 protected:
  void SetUp() override {
    ArrayTest::SetUp();
    ClearMessageLog();
  }
  // A Float Array store with its value and index sources and listeners.
  CInstFloatArray2* Store() {
    auto* store = Make<CInstFloatArray2>(350);
    m_value = FloatInto(store, 0, 0.0f);
    m_index = IntInto(store, 1, 0);
    // The listeners are linked after the sources, so what linking the value and index sets off is
    // not recorded and the first Fired() reports only the test's own steps.
    for (int out = 0; out < 3; ++out) m_outs[out] = Listen(store, out);
    return store;
  }
  // Which outputs fired since the last call, as "012".
  std::string Fired() {
    std::string s;
    for (int out = 0; out < 3; ++out) {
      // An output counts once however often it fired, and the digits come in ascending order:
      // outputs 0 and 2 give "02", no output gives "".
      if (!m_outs[out]->m_triggers.empty()) s += static_cast<char>('0' + out);
      m_outs[out]->m_triggers.clear();
    }
    return s;
  }
  // Changing the probes' fields sends nothing by itself. The store asks for both while it handles
  // the trigger on input 2, so they must be written first.
  void Set(CInst* store, int index, float value) {
    m_index->m_int = index;
    m_value->m_float = value;
    Trigger(store, 2);
  }

  Probe* m_value = nullptr;
  Probe* m_index = nullptr;
  Probe* m_outs[3] = {};
};

TEST_F(ArrayStores, SetGrowsWithZerosAndFiresSizeOnlyWhenItChanges) {
  CInstFloatArray2* store = Store();
  // Index 5 in an empty store needs six elements, so the size goes from 0 to 6 and output 2 fires.
  // Index 2 then lies inside those six, so only outputs 0 and 1 fire.
  Set(store, 5, 2.5f);
  EXPECT_TRUE(SameFloats({0, 0, 0, 0, 0, 2.5f}, FloatsOf(store)));
  EXPECT_EQ(AskInt(store, 2), 6);
  EXPECT_EQ(Fired(), "012");
  Set(store, 2, 1.0f);
  EXPECT_EQ(Fired(), "01");
  Set(store, -1, 9.0f);
  EXPECT_EQ(Fired(), "") << "a negative index changes nothing";
  EXPECT_TRUE(SameFloats({0, 0, 1, 0, 0, 2.5f}, FloatsOf(store)));
}

TEST_F(ArrayStores, EveryTriggerSentHasANewId) {
  CInstFloatArray2* store = Store();
  // The id is given explicitly so that a forwarded 77 would be noticed. The two outputs must
  // differ from each other as well.
  Trigger(store, 2, 77);
  EXPECT_NE(m_outs[0]->m_triggers.at(0), 77);
  EXPECT_NE(m_outs[0]->m_triggers.at(0), m_outs[1]->m_triggers.at(0));
}

TEST_F(ArrayStores, AnIndexBeyondTheLimitIsRefusedWithOneMessage) {
  CInstFloatArray2* store = Store();
  // The limit is a count, so the limit itself is the first refused index. The second refusal adds
  // no message, and the one logged names the first index, 1048576.
  Set(store, kMaxArrayElements, 1.0f);
  Set(store, 2000000000, 1.0f);
  EXPECT_EQ(Fired(), "");
  EXPECT_EQ(FloatsOf(store), Floats{});
  ASSERT_EQ(MessageLog().size(), 1u);
  EXPECT_NE(MessageLog()[0].text.Find("CInstFloatArray2::L2R_TriggerId> index=1048576"), -1)
      << MessageLog()[0].text.GetString();
  // The highest accepted index grows the store to exactly the limit, which also shows that earlier
  // refusals don't block later sets.
  Set(store, kMaxArrayElements - 1, 1.0f);
  EXPECT_EQ(AskInt(store, 2), kMaxArrayElements);
}

TEST_F(ArrayStores, ClearAndAssign) {
  CInstFloatArray2* store = Store();
  // Clear fires the size output even when the size stays 0, unlike a set, which fires it only on a
  // change. Output 1 stays silent on a clear.
  Trigger(store, 3);
  EXPECT_EQ(Fired(), "02") << "a clear of an empty store";
  Set(store, 1, 4.0f);
  Fired();
  Trigger(store, 3);
  EXPECT_EQ(Fired(), "02");
  EXPECT_EQ(FloatsOf(store), Floats{});

  ArrayProbe* source = FloatsInto(store, 4, {7, 8});
  Fired();  // linking delivered an assignment
  EXPECT_EQ(FloatsOf(store), (Floats{7, 8}));
  // The probe now answers null. The trigger still counts as an assignment, so all three outputs
  // fire, where a clear would give "02".
  source->m_pFloats = nullptr;
  Trigger(store, 4);
  EXPECT_EQ(FloatsOf(store), Floats{}) << "no array empties the store";
  EXPECT_EQ(Fired(), "012");
}

TEST_F(ArrayStores, LinkingClearClearsAtOnce) {
  CInstFloatArray2* store = Store();
  Set(store, 3, 1.0f);
  // No Trigger call follows: making the link is itself what delivers the clear.
  Link(Source(kKindTrigger), 0, store, 3);
  EXPECT_EQ(FloatsOf(store), Floats{});
}

TEST_F(ArrayStores, IntAndStringStoresHoldTheirElements) {
  CInst* ints = Make(336);
  IntInto(ints, 0, -4);
  IntInto(ints, 1, 1);
  Trigger(ints, 2);
  EXPECT_EQ(IntsOf(ints), (Ints{0, -4}));

  CInst* strings = Make(338);
  StringInto(strings, 0, "x");
  IntInto(strings, 1, 2);
  Trigger(strings, 2);
  EXPECT_EQ(StringsOf(strings), (Texts{"", "", "x"}));
  EXPECT_EQ(AskInt(strings, 2), 3);
  EXPECT_EQ(AskInt(strings, 0), 3) << "an array output asked as an int is its count";
}

TEST_F(ArrayStores, StoredFromTheirFileVersions) {
  const struct {
    short type;
    short version;
  } cases[] = {{350, 77}, {336, 89}, {338, 70}};
  for (const auto& c : cases) {
    CInst* store = Make(c.type);
    IntInto(store, 1, 1);
    // One text source serves all three store types, since only the element count is compared.
    // Index 1 in an empty store makes two elements, hence the expected 2.
    StringInto(store, 0, "3");
    Trigger(store, 2);
    const std::vector<BYTE> bytes = Saved(store);
    for (short version : {static_cast<short>(c.version - 1), c.version}) {
      CInst* loaded = Make(c.type);
      // Below the type's first storing version the record has no bytes, so the load must succeed
      // without reading a count and leave the store empty.
      Load(loaded, version >= c.version ? bytes : std::vector<BYTE>{}, version);
      EXPECT_EQ(AskInt(loaded, 2), version >= c.version ? 2 : 0) << c.type << " version " << version;
    }
  }
  CInst* strings = Make(338);
  Load(strings, Saved([&] {
         CInst* s = Make(338);
         StringInto(s, 0, "two words");
         Trigger(s, 2);
         return s;
       }()),
       70);
  EXPECT_EQ(StringsOf(strings), Texts{"two words"});
}

TEST_F(ArrayStores, StoredCountsAreBoundedByTheBytes) {
  CInst* store = Make(350);
  // A count of two floats with only one stored, and a negative count.
  EXPECT_THROW(Load(store, {2, 0, 0, 0, 0, 0, 128, 63}, 100), CArchiveException);
  EXPECT_FALSE(MessageLog().empty());
  // Unlike a count that exceeds the bytes, a negative one doesn't throw; it loads as an empty
  // array.
  Load(store, {0xFF, 0xFF, 0xFF, 0xFF}, 100);
  EXPECT_EQ(FloatsOf(store), Floats{});
}

TEST_F(ArrayStores, GettersFetchOnlyOnGet) {
  auto* get = Make<CInstFloatGetAt>(348);
  FloatsInto(get, 0, {1, 2, 3});
  Probe* index = IntInto(get, 1, 1);
  Probe* out0 = Listen(get, 0);
  Probe* out1 = Listen(get, 1);
  // Array and index are already linked, yet the answer stays 0 until input 2 is triggered.
  EXPECT_EQ(AskFloat(get), 0.0f);
  EXPECT_TRUE(out0->m_triggers.empty());
  // A getter passes the id it received on to both outputs, whereas the array store sends new ones.
  Trigger(get, 2, 50);
  EXPECT_EQ(AskFloat(get), 2.0f);
  EXPECT_EQ(out0->m_triggers, std::vector<int>{50});
  EXPECT_EQ(out1->m_triggers, std::vector<int>{50});
  // With three elements, index 3 is the first one past the end. The fetched 2.0 is replaced by 0
  // rather than kept.
  index->m_int = 3;
  Trigger(get, 2);
  EXPECT_EQ(AskFloat(get), 0.0f);
  index->m_int = -1;
  Trigger(get, 2);
  EXPECT_EQ(AskFloat(get), 0.0f);

  CInst* unlinked = Make(348);
  Trigger(unlinked, 2);
  EXPECT_EQ(AskFloat(unlinked), 0.0f);

  CInst* strings = Make(273);
  StringsInto(strings, 0, {"a", "b"});
  IntInto(strings, 1, 1);
  Trigger(strings, 2);
  EXPECT_EQ(AskString(strings), "b");

  CInst* ints = Make(337);
  IntsInto(ints, 0, {5, 6});
  IntInto(ints, 1, 0);
  Trigger(ints, 2);
  EXPECT_EQ(AskInt(ints), 5);
}

TEST_F(ArrayStores, GettersStoreTheirElementFromVersion94) {
  CInst* get = Make(273);
  StringsInto(get, 0, {"kept"});
  // No index is linked here, and the getter fetches element 0.
  Trigger(get, 2);
  const std::vector<BYTE> bytes = Saved(get);

  CInst* loaded = Make(273);
  // The linked array differs from the stored element, so the answer tells whether it came from the
  // file or from a new fetch. From version 94 on, InitAfterLoad must leave the stored element in
  // place.
  StringsInto(loaded, 0, {"fresh"});
  Load(loaded, bytes, 94);
  loaded->InitAfterLoad();
  EXPECT_EQ(AskString(loaded), "kept");

  CInst* old = Make(273);
  StringsInto(old, 0, {"fresh"});
  Load(old, {}, 93);
  EXPECT_EQ(AskString(old), "");
  old->InitAfterLoad();
  EXPECT_EQ(AskString(old), "fresh") << "an old file fetches after loading";
}

TEST_F(ArrayStores, GraphCreateSizesSetsAndStores) {
  auto* graph = Make<CInstCustomGraph>(182);
  Probe* n = IntInto(graph, 0, 3);
  Probe* index = IntInto(graph, 1, 1);
  Probe* value = FloatInto(graph, 2, 0.5f);
  Probe* out = Listen(graph);
  Trigger(graph, 3);
  EXPECT_TRUE(SameFloats({0, 0, 0}, FloatsOf(graph))) << "set is ignored before the after-load initialisation";
  graph->InitAfterLoad();
  EXPECT_EQ(out->m_triggers.size(), 1u);
  // The same trigger that was ignored before InitAfterLoad now writes element 1 and sends the
  // second trigger. Repeating it leaves the count at 2.
  Trigger(graph, 3);
  EXPECT_TRUE(SameFloats({0, 0.5f, 0}, FloatsOf(graph)));
  Trigger(graph, 3);
  EXPECT_EQ(out->m_triggers.size(), 2u) << "the same value again sends nothing";
  // With N at 3 the last valid index is 2, so this set is dropped although its value is new.
  index->m_int = 3;
  value->m_float = 9.0f;
  Trigger(graph, 3);
  EXPECT_EQ(out->m_triggers.size(), 2u);
  // The 3 equals the current N and covers the unchanged case; 0 and -2 cover the sizes below 1.
  for (int bad : {0, -2, 3}) {
    n->m_int = bad;
    Trigger(graph, 0);
  }
  EXPECT_EQ(out->m_triggers.size(), 2u) << "N below 1 or unchanged";
  // Shrinking from 3 to 2 keeps the leading elements, so the 0.5 at index 1 survives.
  n->m_int = 2;
  Trigger(graph, 0);
  EXPECT_TRUE(SameFloats({0, 0.5f}, FloatsOf(graph)));

  auto* loaded = Make<CInstCustomGraph>(182);
  // InitAfterLoad is not called on the loaded graph, so the array it answers comes from the record
  // alone.
  Load(loaded, Saved(graph), 1);
  EXPECT_TRUE(SameFloats({0, 0.5f}, FloatsOf(loaded)));
}

TEST_F(ArrayStores, ContainerZeroFillsAndIgnoresNegativeSizes) {
  auto* container = Make<CInstFloatArray>(87);
  Probe* size = IntInto(container, 0, 4);
  Probe* index = IntInto(container, 1, 2);
  Probe* value = FloatInto(container, 2, 1.5f);
  Probe* out = Listen(container);
  // The link order matters: Size first makes four zeros, Index then selects 2, and Value last has
  // an element to write to.
  EXPECT_EQ(container->m_data, (Floats{0, 0, 1.5f, 0})) << "linking Value stored it at index 2";
  out->m_triggers.clear();

  // Going down to 2 drops the 1.5 at index 2. Growing to 5 must not bring it back from the old
  // buffer.
  size->m_int = 2;
  Trigger(container, 0);
  size->m_int = 5;
  Trigger(container, 0);
  EXPECT_EQ(container->m_data, (Floats{0, 0, 0, 0, 0})) << "grown again with zeros";
  EXPECT_TRUE(out->m_triggers.empty()) << "Size sends nothing";

  size->m_int = -3;
  Trigger(container, 0);
  EXPECT_EQ(container->m_data.size(), 5u) << "a negative size is ignored";

  // The output goes on answering 1.5, its last value, though no element holds that any more.
  index->m_int = 9;
  Trigger(container, 1);
  EXPECT_EQ(AskFloat(container), 1.5f);
  EXPECT_TRUE(out->m_triggers.empty()) << "an index beyond the count sends nothing";
  value->m_float = 7.0f;
  Trigger(container, 2);
  EXPECT_TRUE(out->m_triggers.empty());

  index->m_int = -4;
  Trigger(container, 1);
  EXPECT_EQ(container->m_nIndex, 0) << "a negative index selects element 0";
  EXPECT_EQ(out->m_triggers.size(), 1u);

  // An oversized Size is cut to the limit with one message, while the array store refuses an
  // oversized index and stays as it was.
  size->m_int = 2000000000;
  Trigger(container, 0);
  EXPECT_EQ(container->m_data.size(), static_cast<size_t>(kMaxArrayElements));
  EXPECT_EQ(MessageLog().size(), 1u);
}

// The container stores its block, in every file version: an int32 count
// and the floats when it holds data, else a single int32 0. A design with a
// filled and an empty container, and a record after them, comes back whole
// and saves to the same bytes.
TEST_F(ArrayStores, ContainerStoresItsBlockInEveryVersion) {
  const Floats block = {1.5f, -2.0f, 0.0f};
  // A count of 3 and three four-byte floats make 16 bytes; the empty form is the four-byte count
  // alone.
  const std::vector<BYTE> filledRecord = {3, 0, 0, 0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0};
  const std::vector<BYTE> emptyRecord = {0, 0, 0, 0};
  auto* filled = Make<CInstFloatArray>(87);
  filled->m_data = block;
  EXPECT_EQ(Saved(filled), filledRecord);
  EXPECT_EQ(Saved(Make<CInstFloatArray>(87)), emptyRecord);
  for (short version : {short{1}, short{63}, short{76}, short{100}}) {
    SCOPED_TRACE(version);
    auto* loaded = Make<CInstFloatArray>(87);
    Load(loaded, filledRecord, version);
    EXPECT_EQ(loaded->m_data, block);
    auto* empty = Make<CInstFloatArray>(87);
    // The container is filled beforehand, so it ends up empty only if loading a zero count
    // discards the old contents.
    empty->m_data = {9.0f};
    Load(empty, emptyRecord, version);
    EXPECT_TRUE(empty->m_data.empty());
  }
  // The bounds of the other stored arrays: a count beyond the bytes stops
  // the load, a negative one is none.
  EXPECT_THROW(Load(Make(87), {2, 0, 0, 0, 0, 0, 128, 63}, 100), CArchiveException);
  auto* negative = Make<CInstFloatArray>(87);
  Load(negative, {0xFF, 0xFF, 0xFF, 0xFF}, 100);
  EXPECT_TRUE(negative->m_data.empty());

  CInstCustom* module = MakeModule();
  // The empty container sits between two filled components. If it read or wrote a wrong number of
  // bytes, the array store after it would load from the wrong position.
  static_cast<CInstFloatArray*>(AddTo(module, 87))->m_data = block;
  AddTo(module, 87);
  static_cast<CInstFloatArray2*>(AddTo(module, 350))->m_aValues.Publish({4.0f});
  std::vector<BYTE> bytes, again;
  CInstCustom* loaded = SaveAndLoad(module, &bytes);
  ASSERT_EQ(loaded->m_pContents->GetChildCount(), 3);
  EXPECT_EQ(static_cast<CInstFloatArray*>(loaded->m_pContents->GetChild(0))->m_data, block);
  EXPECT_TRUE(static_cast<CInstFloatArray*>(loaded->m_pContents->GetChild(1))->m_data.empty());
  EXPECT_EQ(FloatsOf(loaded->m_pContents->GetChild(2)), Floats{4.0f});
  // Saving the loaded module again compares whole byte sequences, which also catches differences
  // the element checks above would miss.
  SaveAndLoad(loaded, &again);
  EXPECT_EQ(again, bytes);
}

}  // namespace
}  // namespace kn::test
