// Wireless links: matching and scope, relinking, events and requests
// crossing, records and relinks racing MIDI.
#include <atomic>
#include <thread>

#include "core/statics.h"
#include "modules/module_io.h"
#include "tests/modules/wireless_fixture.h"

// A match needs the same kind, the same label with the same case, and an input in a module below
// the output's own. Here sameModule fails on place, otherCase on "lab" against "Lab", and
// otherKind on String against Float.
TEST_F(WirelessTest, MatchesOnKindAndExactLabelBelowTheModuleOnly) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* w = Out(a, "Lab");
  CInstWirelessIn* sameModule = In(a, "Lab");
  CInstWirelessIn* below = In(b, "Lab");
  CInstWirelessIn* otherCase = In(b, "lab");
  CInstWirelessIn* otherKind = In(b, "Lab", kKindString);
  // An empty label is a label like any other: it matches another empty one and nothing else here.
  CInstWirelessOut* empty = Out(a, "");
  CInstWirelessIn* emptyIn = In(b, "");
  m_synth.RelinkWireless();
  EXPECT_EQ(InsOf(w), (Ins{below}));
  EXPECT_EQ(InsOf(empty), (Ins{emptyIn}));
  EXPECT_EQ(OutsOf(below), (Outs{w}));
  EXPECT_TRUE(OutsOf(sameModule).empty());
  EXPECT_TRUE(OutsOf(otherCase).empty());
  EXPECT_TRUE(OutsOf(otherKind).empty());
}

// The nearest output above wins. The input in D lies below both outputs and gets the one in Q; the
// input in Q sits beside that output, not below it, and so gets the one in R.
TEST_F(WirelessTest, InnerOutputShadowsTheOuterOneBelowIt) {
  CInstCustom* r = AddModule(m_root.get(), 0, 0, "R");
  CInstCustom* q = AddModule(r, 0, 0, "Q");
  CInstCustom* deep = AddModule(q, 0, 0, "D");
  CInstWirelessOut* outer = Out(r, "x");
  CInstWirelessOut* inner = Out(q, "x");
  CInstWirelessIn* inQ = In(q, "x");
  CInstWirelessIn* inDeep = In(deep, "x");
  r->RelinkAllWireless();
  EXPECT_EQ(OutsOf(inQ), (Outs{outer}));
  EXPECT_EQ(OutsOf(inDeep), (Outs{inner}));
}

// The transmitter sits in P but matches as seen from A, its scope root. It reaches the inputs
// inside S and N, and neither those directly in A nor those in its own module P.
TEST_F(WirelessTest, ModuleTransmitterServesItsSiblingsOnly) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* p = AddModule(a, 0, 0, "P");
  CInstCustom* sibling = AddModule(a, 0, 0, "S");
  CInstCustom* nested = AddModule(sibling, 0, 0, "N");
  CInstWirelessOut* t = Out(p, "x", kKindFloat, CInstWirelessOut::kModuleTransmitterType);
  CInstWirelessIn* inA = In(a, "x");
  CInstWirelessIn* inP = In(p, "x");
  CInstWirelessIn* inS = In(sibling, "x");
  CInstWirelessIn* inN = In(nested, "x");
  EXPECT_EQ(t->ScopeRoot(), a);
  t->Relink();
  EXPECT_EQ(InsOf(t), (Ins{inN, inS}));  // S's children in order: N, then the input
  EXPECT_TRUE(OutsOf(inA).empty());
  EXPECT_TRUE(OutsOf(inP).empty());
}

// The output in R and the transmitter in T both serve what lies below R, so neither shadows the
// other and the input in O gets both. The input in T gets only the outer one, since a transmitter
// leaves out its own module.
TEST_F(WirelessTest, OuterOutputAndChildTransmitterBothReachTheSiblings) {
  CInstCustom* r = AddModule(m_root.get(), 0, 0, "R");
  CInstCustom* t = AddModule(r, 0, 0, "T");
  CInstCustom* other = AddModule(r, 0, 0, "O");
  CInstWirelessOut* outer = Out(r, "x");
  CInstWirelessOut* transmitter = Out(t, "x", kKindFloat, CInstWirelessOut::kModuleTransmitterType);
  CInstWirelessIn* inT = In(t, "x");
  CInstWirelessIn* inOther = In(other, "x");
  m_synth.RelinkWireless();
  EXPECT_EQ(OutsOf(inOther), (Outs{outer, transmitter}));
  EXPECT_EQ(OutsOf(inT), (Outs{outer}));
}

TEST_F(WirelessTest, ViewKindOrdersByPositionAndMoveItemRenumbers) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* view = Out(a, "v", kKindView);
  // A braced list is evaluated from left to right, so the inputs are created, and later searched,
  // in the order of their indexes.
  Ins ins = {In(b, "v", kKindView), In(b, "v", kKindView), In(b, "v", kKindView)};
  ins[0]->m_nPosition = 2;
  ins[1]->m_nPosition = 0;
  ins[2]->m_nPosition = 1;
  // Relinking a View output sorts by m_nPosition: positions 2, 0 and 1 give the order ins[1],
  // ins[2], ins[0].
  view->Relink();
  EXPECT_EQ(InsOf(view), (Ins{ins[1], ins[2], ins[0]}));
  EXPECT_EQ(ins[0]->m_nPosition, 2);
  EXPECT_TRUE(view->IsFirstItem(ins[1]));
  EXPECT_TRUE(view->IsLastItem(ins[0]));

  view->MoveItem(ins[2], 5);  // outside: nothing
  view->MoveItem(ins[2], 1);  // its own place: nothing
  EXPECT_EQ(InsOf(view), (Ins{ins[1], ins[2], ins[0]}));
  // Moving the item at place 1 to place 2 pushes ins[0] down to place 1, and the stored positions
  // follow, so that a later relink would sort to the same order.
  view->MoveItem(ins[2], 2);
  EXPECT_EQ(InsOf(view), (Ins{ins[1], ins[0], ins[2]}));
  EXPECT_EQ(ins[2]->m_nPosition, 2);

  // Another kind keeps the search order and leaves positions alone.
  CInstWirelessOut* plain = Out(a, "p");
  Ins floats = {In(b, "p"), In(b, "p")};
  // Sorting by position would put this input behind the second one, whose position was not set; it
  // stays first.
  floats[0]->m_nPosition = 7;
  plain->Relink();
  EXPECT_EQ(InsOf(plain), floats);
  EXPECT_EQ(floats[0]->m_nPosition, 7);
}

// Unregistering is one-sided: the output drops the input, while the input remembers its outputs.
// That memory lets registering put it back in the middle, where it was, instead of at the end.
TEST_F(WirelessTest, UnregisterAndRegisterKeepThePlace) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* view = Out(a, "v", kKindView);
  Ins ins = {In(b, "v", kKindView), In(b, "v", kKindView), In(b, "v", kKindView)};
  view->Relink();
  ins[1]->UnregisterFromSynth();
  EXPECT_EQ(InsOf(view), (Ins{ins[0], ins[2]}));
  EXPECT_EQ(OutsOf(ins[1]), (Outs{view}));
  ins[1]->RegisterWithSynth();
  EXPECT_EQ(InsOf(view), ins);
}

// Triggers go through the matched inputs from first to last, mouse events from last to first, and
// a mouse query from first to last until one input answers true.
TEST_F(WirelessTest, EventsCrossInTheirOwnOrder) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* w = Out(a, "e");
  Ins ins = {In(b, "e"), In(b, "e"), In(b, "e")};
  std::vector<SinkInst*> sinks;
  for (int i = 0; i < 3; ++i) sinks.push_back(Listen(ins[i], i));
  w->Relink();

  w->L2R_TriggerId(w->NewEventId(), 0);
  EXPECT_EQ(m_log, (std::vector<int>{0, 1, 2}));
  m_log.clear();
  CMouseMsg msg;
  w->L2R_MouseEvent(w->NewEventId(), &msg, 0);
  EXPECT_EQ(m_log, (std::vector<int>{2, 1, 0}));
  m_log.clear();
  // The second sink accepts the query, so the third is not asked and the log ends at tag 1.
  sinks[1]->m_bQueryAnswer = true;
  EXPECT_TRUE(w->L2R_MouseQuery(0, w->NewEventId(), 1.0f, 1.0f, 0));
  EXPECT_EQ(m_log, (std::vector<int>{0, 1}));

  CObArray collected;
  // A second call with the same id and array adds nothing, so the output is collected once.
  w->L2R_GetWirelessOuts(7, &collected, 0);
  w->L2R_GetWirelessOuts(7, &collected, 0);
  EXPECT_EQ(collected.GetSize(), 1);
}

// How several matched outputs become one answer depends on the kind: floats are added, strings
// joined in match order, arrays added element by element, and booleans taken from the first
// output.
TEST_F(WirelessTest, RequestsCombineTheMatchedOutputs) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  // With no matched output an input answers the neutral value of the kind asked for: zero, an
  // empty string, false or a null array. Callers of the array request have to be ready for the
  // null.
  CInstWirelessIn* lone = In(b, "none");
  EXPECT_EQ(lone->R2L_GetFloat(1, 0), 0.0f);
  EXPECT_EQ(lone->R2L_GetString(1, 0, nullptr), CString());
  EXPECT_FALSE(lone->R2L_GetBoolean(1, 0));
  EXPECT_EQ(lone->R2L_GetFloatArray(1, 0), nullptr);

  // Two outputs of one kind, each fed by a source of that kind.
  struct Pair {
    CInstWirelessIn* in;
    SourceInst* first;
    SourceInst* second;
  };
  // Builds one input in B and two outputs in A with the same label, each output fed by a source of
  // its own. The outputs are created in order, so first and second are also the match order.
  auto pair = [&](const char* label, int kind) {
    // A source type is made for each kind so that its output fits the kind of the wireless end it
    // is linked to.
    MakeSymbol(kSourceBase + kind, {}, {kind});
    RegisterClass(kSourceBase + kind, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new SourceInst(s, p, sym, x, y);
    });
    Pair result{In(b, label, kind), nullptr, nullptr};
    for (SourceInst** src : {&result.first, &result.second}) {
      CInstWirelessOut* out = Out(a, label, kind);
      *src = static_cast<SourceInst*>(Make(a, static_cast<short>(kSourceBase + kind)));
      a->CreateLink(*src, out, 0, 0);
    }
    return result;
  };
  Pair f = pair("f", kKindFloat), s = pair("s", kKindString), bl = pair("b", kKindBoolean),
       arr = pair("a", kKindFloatArray);
  f.first->m_fValue = 1.5f, f.second->m_fValue = 2.0f;
  s.first->m_sValue = "ab", s.second->m_sValue = "cd";
  bl.first->m_bValue = false, bl.second->m_bValue = true;
  arr.first->m_array = {1, 2, 3}, arr.second->m_array = {10, 20};
  m_synth.RelinkWireless();
  // Both outputs have to be matched first; with a single one the results below would show no
  // combining.
  for (const Pair& p : {f, s, bl, arr}) ASSERT_EQ(OutsOf(p.in).size(), 2u);
  EXPECT_EQ(f.in->R2L_GetFloat(f.in->NewEventId(), 0), 3.5f);
  EXPECT_EQ(s.in->R2L_GetString(s.in->NewEventId(), 0, nullptr), CString("abcd"));
  EXPECT_FALSE(bl.in->R2L_GetBoolean(bl.in->NewEventId(), 0)) << "first output only, not the OR";
  kn::FloatVector* combined = arr.in->R2L_GetFloatArray(arr.in->NewEventId(), 0);
  ASSERT_NE(combined, nullptr);
  // The shorter array counts as zero past its end: 1 + 10, 2 + 20, and 3 alone.
  EXPECT_EQ(*combined, (kn::FloatVector{11, 22, 3}));

  // Taking away the second output leaves one match, and the request then answers the source's own
  // array instead of a combined one. The address is compared, not the contents.
  OutsOf(arr.in)[1]->UnlinkAll();
  EXPECT_EQ(arr.in->R2L_GetFloatArray(arr.in->NewEventId(), 0), &arr.first->m_array)
      << "one output: its own array";
}

// One stored record is read under three versions. Version 57 does not read the position, so it
// stays 0 and the reader stops short of the sentinel; 58 reads -3 but yields flags 1; 60 also
// restores the full flags 5.
TEST_F(WirelessTest, InputRecordReadsThePositionFromVersion58) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstWirelessIn* in = In(a, "s", kKindView);
  in->m_nTypeFlags = 5;
  in->m_nPosition = -3;
  CMemFile file(64);
  {
    // The inner scope closes the archive before the bytes are copied, since an archive may hold
    // written data in its buffer until then.
    CArchive ar(&file, CArchive::store);
    in->SaveData(ar);
    ar << static_cast<LONG>(kSentinel);
  }
  std::vector<BYTE> bytes(file.Data(), file.Data() + file.GetLength());
  // Four bytes of record and four of the sentinel that follows it.
  EXPECT_EQ(bytes.size(), 8u);
  struct Case {
    short version;
    short position;
    BYTE flags;
    bool sentinelNext;
  };
  for (const Case& c : {Case{57, 0, 1, false}, Case{58, -3, 1, true}, Case{60, -3, 5, true}}) {
    // Created as Float, so the View kind checked below can only have come from the record.
    CInstWirelessIn* loaded = In(a, "t");
    CMemFile f(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&f, CArchive::load);
    loaded->LoadData(ar, c.version);
    EXPECT_EQ(loaded->m_nPosition, c.position) << c.version;
    EXPECT_EQ(loaded->m_nTypeFlags, c.flags) << c.version;
    EXPECT_EQ(loaded->OutKind(), kKindView) << c.version;
    if (c.sentinelNext) {
      // Reading the sentinel next proves that LoadData consumed exactly the bytes that SaveData
      // wrote.
      LONG end = 0;
      ar >> end;
      EXPECT_EQ(end, kSentinel) << c.version;
    }
  }
}

// One thread sends MIDI through the output without pause while the other rebuilds its matches 300
// times. The test passes if nothing crashes or hangs and all four inputs are matched at the end.
TEST_F(WirelessTest, RelinksRaceMidiWithoutHarm) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* w = Out(a, "m", kKindMidi);
  std::vector<SinkInst*> sinks;
  for (int i = 0; i < 4; ++i) sinks.push_back(Listen(In(b, "m", kKindMidi), i));
  a->RelinkAllWireless();
  std::atomic<bool> stop{false};
  std::thread midi([&] {
    MidiMessage msg(MidiMessage::kNoteOn, 0, 60, 100, nullptr, 0, 0);
    while (!stop) w->L2R_MidiEvent(w->NewEventId(), &msg, 0);
  });
  for (int i = 0; i < 300; ++i) {
    // Alternates between relinking everything in A and relinking the one output, so that both ways
    // of changing the match lists meet the MIDI thread.
    if (i % 2) {
      a->RelinkAllWireless();
    } else {
      a->RelinkWirelessOf(w, -1, CString());
    }
  }
  // The thread uses msg, stop and w by reference, so it is stopped and joined before the lists are
  // checked and the locals go.
  stop = true;
  midi.join();
  EXPECT_EQ(InsOf(w).size(), 4u);
}

namespace {

// A stream source with a fixed slot in the data block.
class StreamSourceInst : public CInst {
 public:
  using CInst::CInst;
  // Counts the passes that reach the source and leaves the counter alone, so any growth of the
  // counter comes from the wireless input.
  void R2L_AllocateOffsets(int, int*, int) override { ++m_nAllocations; }
  int R2L_GetOffset(int) override { return m_nOffset; }
  int m_nOffset = 0;
  int m_nAllocations = 0;
};

}  // namespace

// With two outputs the input reserves a 16-byte slot of its own and writes code that loads the
// first stream, adds the second and stores the sum there. With one output it steps aside and
// answers the source's own offset.
TEST_F(WirelessTest, StreamInputSumsTwoOutputsInItsOwnSlot) {
  constexpr short kStreamSource = 613;
  MakeSymbol(kStreamSource, {}, {kKindPoly});
  RegisterClass(kStreamSource, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new StreamSourceInst(s, p, sym, x, y);
  });
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessIn* in = In(b, "s", kKindPoly);
  std::vector<StreamSourceInst*> sources;
  for (int offset : {0x40, 0x1234}) {
    CInstWirelessOut* out = Out(a, "s", kKindPoly);
    auto* src = static_cast<StreamSourceInst*>(Make(a, kStreamSource));
    src->m_nOffset = offset;
    a->CreateLink(src, out, 0, 0);
    sources.push_back(src);
  }
  a->RelinkAllWireless();
  ASSERT_EQ(in->MatchedOutputs().size(), 2u);

  int counter = 0x100;
  // Both calls carry pass id 5, so the second changes nothing: the counter goes from 0x100 to
  // 0x110 once, and the source is asked once.
  in->R2L_AllocateOffsets(5, &counter, 0);
  in->R2L_AllocateOffsets(5, &counter, 0);
  EXPECT_EQ(counter, 0x110) << "one 16-byte slot per pass id";
  EXPECT_EQ(in->R2L_GetOffset(0), 0x100);
  EXPECT_EQ(sources[0]->m_nAllocations, 1);

  CString code;
  int position = 0;
  // Stage 0 writes no code and does not use up pass id 9, so the stage 1 call with the same id
  // still writes.
  in->R2L_Compile(9, nullptr, 0, &code, &position, 0);
  EXPECT_EQ(position, 0) << "summing code only in stage 1";
  in->R2L_Compile(9, nullptr, 1, &code, &position, 0);
  // Three instructions of 7 bytes: three of opcode and a four-byte offset, lowest byte first, so
  // that 0x1234 appears as 34 12 00 00.
  ASSERT_EQ(position, 21);
  const std::vector<int> expected = {0x0F, 0x28, 0x85, 0x40, 0, 0, 0,     // movaps xmm0, [ebp+0x40]
                                     0x0F, 0x58, 0x85, 0x34, 0x12, 0, 0,  // addps xmm0, [ebp+0x1234]
                                     0x0F, 0x29, 0x85, 0x00, 0x01, 0, 0};  // movaps [ebp+0x100], xmm0
  for (int i = 0; i < 21; ++i) EXPECT_EQ(static_cast<BYTE>(code[i]), expected[i]) << "byte " << i;
  in->R2L_Compile(9, nullptr, 1, &code, &position, 0);
  EXPECT_EQ(position, 21) << "once per pass id";

  // One output: the pass goes through, nothing reserved or written.
  OutsOf(in)[1]->UnlinkAll();
  counter = 0x100;
  in->R2L_AllocateOffsets(6, &counter, 0);
  EXPECT_EQ(counter, 0x100);
  EXPECT_EQ(in->R2L_GetOffset(0), 0x40);
  position = 0;
  in->R2L_Compile(10, nullptr, 1, &code, &position, 0);
  EXPECT_EQ(position, 0);
}

// An untyped end takes the kind of what it is linked to but stays marked as untyped, which is how
// it can return to Template once the link is gone. A typed end keeps its kind either way.
TEST_F(WirelessTest, UntypedEndsFollowTheirLinksAndNameThePropertiesLink) {
  MakeSymbol(kn::kPropertiesRootType, {}, {kKindView});
  RegisterClass(kn::kPropertiesRootType,
                             [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
                               return new SourceInst(s, p, sym, x, y);
                             });
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstWirelessOut* untyped = Out(a, "", kKindTemplate);
  CInst* root = Make(a, kn::kPropertiesRootType);
  CLink* link = a->CreateLink(root, untyped, 0, 0);
  ASSERT_NE(link, nullptr);
  untyped->InLinksChanged(0);
  EXPECT_EQ(untyped->InKind(), kKindView);
  // The label was empty; a link from the properties root type also fills it in.
  EXPECT_EQ(untyped->m_sLabel, CString("Properties"));
  EXPECT_TRUE(untyped->IsInTemplate(0));

  CInstWirelessOut* typed = Out(a, "t", kKindFloat);
  typed->InLinksChanged(0);
  EXPECT_EQ(typed->InKind(), kKindFloat) << "a typed end keeps its kind without links";
  EXPECT_FALSE(typed->IsInTemplate(0));
  // The link is detached from both ends before it is deleted, and the output is then told, so that
  // it works out its kind from what is left.
  link->Detach(false);
  delete link;
  untyped->InLinksChanged(0);
  EXPECT_EQ(untyped->InKind(), kKindTemplate) << "an untyped end goes back to Template";

  CInstWirelessIn* in = In(a, "", kKindTemplate);
  a->CreateLink(in, Make(a, kSink), 0, 0);
  in->OutLinksChanged(0);
  EXPECT_EQ(in->OutKind(), kKindFloat);
  EXPECT_TRUE(in->m_sLabel.IsEmpty()) << "only a properties-panel root names the link";
}

// Relinking one end also has to update ends it does not match itself. When w takes the name "x" it
// comes between the outer output and the input in D, so the outer output has to lose that input.
TEST_F(WirelessTest, RelinkWirelessOfRelinksTheCompetingOutputsAbove) {
  CInstCustom* r = AddModule(m_root.get(), 0, 0, "R");
  CInstCustom* q = AddModule(r, 0, 0, "Q");
  CInstCustom* d = AddModule(q, 0, 0, "D");
  CInstWirelessOut* outer = Out(r, "x");
  CInstWirelessOut* w = Out(q, "y");
  CInstWirelessIn* deep = In(d, "x");
  r->RelinkAllWireless();
  ASSERT_EQ(OutsOf(deep), (Outs{outer}));

  // Renamed to the outer name: the outer output is now shadowed below Q.
  w->m_sLabel = "x";
  // The last two arguments are the kind and label the end had before the change; calls for an end
  // that was not renamed pass -1 and an empty string.
  q->RelinkWirelessOf(w, kKindFloat, "y");
  EXPECT_EQ(OutsOf(deep), (Outs{w}));
  EXPECT_TRUE(InsOf(outer).empty());

  // A new input finds the outputs above it.
  CInstWirelessIn* added = In(d, "x");
  d->RelinkWirelessOf(added, -1, CString());
  EXPECT_EQ(OutsOf(added), (Outs{w}));

  // A new module: its inputs without an output are linked.
  CInstCustom* dropped = AddModule(q, 0, 0, "N");
  CInstWirelessIn* inside = In(dropped, "x");
  // Given a module instead of a wireless end, the call links the inputs inside it to the outputs
  // above.
  q->RelinkWirelessOf(dropped, -1, CString());
  EXPECT_EQ(OutsOf(inside), (Outs{w}));
  // The order is that of the search: D was added to Q before N, so its two inputs come first.
  EXPECT_EQ(InsOf(w), (Ins{deep, added, inside}));
}

namespace {

// A bus source: one channel name with a fixed slot.
class BusSourceInst : public CInst {
 public:
  using CInst::CInst;
  void R2L_BusGetNames(int, CStringArray* names, int) override { names->Add(m_sName); }
  // A name that is not this source's answers offset 0.
  int R2L_BusGetOffset(CString bus, int) override { return bus == m_sName ? m_nOffset : 0; }
  CString m_sName;
  int m_nOffset = 0;
};

}  // namespace

// Each source offers one channel name, and the input gathers the names of both outputs. One
// allocation call reserves a slot for every gathered name, whichever channel was asked for: two
// slots of 16 bytes move the counter from 0x100 to 0x120.
TEST_F(WirelessTest, BusChannelsClaimTheirOwnSlots) {
  constexpr short kBusSource = 614;
  MakeSymbol(kBusSource, {}, {kKindBus});
  RegisterClass(kBusSource, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new BusSourceInst(s, p, sym, x, y);
  });
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessIn* in = In(b, "bus", kKindBus);
  const std::pair<const char*, int> channels[] = {{"a", 0x40}, {"b", 0x80}};
  for (const auto& [name, offset] : channels) {
    CInstWirelessOut* out = Out(a, "bus", kKindBus);
    auto* src = static_cast<BusSourceInst*>(Make(a, kBusSource));
    src->m_sName = name;
    src->m_nOffset = offset;
    a->CreateLink(src, out, 0, 0);
  }
  a->RelinkAllWireless();
  ASSERT_EQ(in->MatchedOutputs().size(), 2u);

  int counter = 0x100;
  in->R2L_BusAllocateOffsets("a", 3, &counter, 0);
  EXPECT_EQ(counter, 0x120) << "one slot per gathered channel name";
  // Before anything is compiled, slots follow the order of the gathered names: "a" at 0x100 and
  // "b" at 0x110.
  EXPECT_EQ(in->R2L_BusGetOffset("b", 0), 0x110);

  // The store of each channel's sum: the last 4 bytes of its code.
  auto compile = [&](const char* bus, int id) {
    // Returns the offset of the slot the sum is stored in, or -1 if no complete sum was written.
    // The store is the third 7-byte instruction and starts at byte 14; its offset follows three
    // opcode bytes, so it begins at 17, lowest byte first.
    CString code;
    int position = 0;
    in->R2L_BusCompile(bus, id, nullptr, 1, &code, &position, 0);
    if (position != 21) return -1;
    int store = 0;
    for (int i = 0; i < 4; ++i) store |= static_cast<BYTE>(code[17 + i]) << (8 * i);
    return store;
  };
  // A new pass frees the slots; each channel compiled takes the first free.
  EXPECT_EQ(compile("b", 4), 0x100);
  EXPECT_EQ(compile("a", 4), 0x110);
  EXPECT_EQ(compile("b", 4), 0x100) << "a channel keeps its slot within the pass";
  EXPECT_EQ(compile("c", 4), -1) << "no free slot: no code";
  // The channel that found no slot raised one message box, and the compiles that succeeded raised
  // none.
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
  // Pass 5 starts with all slots free again, so "a" now gets the first one.
  EXPECT_EQ(compile("a", 5), 0x100);
}

// While unregistered, the input still remembers both outputs. One of them is destroyed before the
// input returns, so registering has to leave that one out and join only the output that still
// exists.
TEST_F(WirelessTest, ReRegisteringSkipsAnOutputDestroyedMeanwhile) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* kept = Out(a, "x");
  CInstWirelessOut* gone = Out(a, "x");
  CInstWirelessIn* in = In(b, "x");
  m_synth.RelinkWireless();
  in->UnregisterFromSynth();
  a->m_pContents->RemoveChild(gone);
  delete gone;
  in->RegisterWithSynth();
  EXPECT_EQ(OutsOf(in), (Outs{kept}));
  EXPECT_EQ(InsOf(kept), (Ins{in}));
}

// A Mono kind pushed back at a StreamBoolean input turns it into MonoBoolean, not plain Mono, and
// the change travels over the wireless link to every matched output.
TEST_F(WirelessTest, MonoReachingAStreamBooleanInputBecomesMonoBoolean) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* first = Out(a, "g", kKindStreamBoolean);
  CInstWirelessOut* second = Out(a, "g", kKindStreamBoolean);
  CInstWirelessIn* in = In(b, "g", kKindStreamBoolean);
  m_synth.RelinkWireless();
  ASSERT_EQ(OutsOf(in).size(), 2u);
  in->R2L_SetInOutType(in->NewEventId(), kKindMono, 0);
  EXPECT_EQ(in->OutKind(), kKindMonoBoolean);
  EXPECT_EQ(first->InKind(), kKindMonoBoolean);
  EXPECT_EQ(second->InKind(), kKindMonoBoolean);

  // A concrete Float input takes nothing.
  CInstWirelessIn* plain = In(b, "f", kKindFloat);
  plain->R2L_SetInOutType(plain->NewEventId(), kKindMono, 0);
  EXPECT_EQ(plain->OutKind(), kKindFloat);
}

// Clone has to carry over the label and the kind, and an untyped end has to remain Template in the
// copy.
TEST_F(WirelessTest, ClonesKeepTheTypingOfTheirEnds) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  struct Case {
    int kind;
    int expected;
  };
  for (const Case& c : {Case{kKindTemplate, kKindTemplate}, Case{kKindFloat, kKindFloat},
                        Case{kKindStreamBoolean, kKindStreamBoolean}}) {
    CInstWirelessOut* out = Out(a, "c", c.kind);
    auto* copy = static_cast<CInstWirelessOut*>(out->Clone(a));  // a child of a
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->InKind(), c.expected) << c.kind;
    EXPECT_EQ(copy->m_sLabel, CString("c"));
  }
}

// The transmitter serves what lies below M, a level nearer to O than the output in R, so it
// shadows that output there. Inputs directly in M or in T are outside its reach and still get the
// one in R.
TEST_F(WirelessTest, BelowTheRootAChildTransmitterServesItsSiblings) {
  CInstCustom* r = AddModule(m_root.get(), 0, 0, "R");
  CInstCustom* m = AddModule(r, 0, 0, "M");
  CInstCustom* t = AddModule(m, 0, 0, "T");
  CInstCustom* sibling = AddModule(m, 0, 0, "O");
  CInstWirelessOut* w = Out(r, "x");
  CInstWirelessOut* transmitter = Out(t, "x", kKindFloat, CInstWirelessOut::kModuleTransmitterType);
  CInstWirelessIn* inM = In(m, "x");
  CInstWirelessIn* inT = In(t, "x");
  CInstWirelessIn* inSibling = In(sibling, "x");
  m_synth.RelinkWireless();
  EXPECT_EQ(OutsOf(inM), (Outs{w}));
  EXPECT_EQ(OutsOf(inT), (Outs{w}));
  EXPECT_EQ(OutsOf(inSibling), (Outs{transmitter}));
}

namespace {

// Records, for each MIDI event, whether another thread could take the
// audio lock while the event was being handled.
class LockProbeInst : public CInst {
 public:
  using CInst::CInst;
  // The lock is tried from a second thread because trying it on the thread that may already hold
  // it would give no dependable answer.
  void L2R_MidiEvent(int, MidiMessage*, int) override {
    bool free = false;
    std::thread other([&free] {
      free = g_audioMutex.try_lock();
      // A lock that was taken has to be released by the same thread before it ends.
      if (free) g_audioMutex.unlock();
    });
    // The result is a local written by the other thread, so the join has to come before it is
    // read.
    other.join();
    m_lockFree.push_back(free);
  }
  std::vector<bool> m_lockFree;
};

}  // namespace

// What a MIDI event reaches may take the ASIO gate (a program change); the
// audio thread takes the gate before the audio lock, so the event must not
// carry the audio lock across the link.
TEST_F(WirelessTest, MidiCrossesWithoutHoldingTheAudioLock) {
  constexpr short kProbe = 615;
  MakeSymbol(kProbe, {kKindMidi}, {});
  RegisterClass(kProbe, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
    return new LockProbeInst(s, p, sym, x, y);
  });
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* w = Out(a, "m", kKindMidi);
  CInstWirelessIn* in = In(b, "m", kKindMidi);
  auto* probe = static_cast<LockProbeInst*>(Make(b, kProbe));
  b->CreateLink(in, probe, 0, 0);
  w->Relink();
  MidiMessage msg(MidiMessage::kNoteOn, 0, 60, 100, nullptr, 0, 0);
  // The event is sent from a thread of its own, as live MIDI would be, and not from the one that
  // built the design.
  std::thread midi([&] { w->L2R_MidiEvent(w->NewEventId(), &msg, 0); });
  midi.join();
  // A single true means that the event arrived once and that the lock was free while it was
  // handled.
  EXPECT_EQ(probe->m_lockFree, (std::vector<bool>{true}));
}

// An input renamed under an inner output of its new name leaves the outer
// output of its old name, although the search for outputs stops at the
// inner level.
TEST_F(WirelessTest, RenamedInputLeavesEveryOutputOfItsOldName) {
  CInstCustom* g = AddModule(m_root.get(), 0, 0, "G");
  CInstCustom* r = AddModule(g, 0, 0, "R");
  CInstCustom* x = AddModule(r, 0, 0, "X");
  CInstWirelessOut* oldName = Out(g, "a");
  CInstWirelessOut* newName = Out(r, "b");
  CInstWirelessIn* q = In(x, "a");
  Listen(q, 1);
  m_synth.RelinkWireless();
  ASSERT_EQ(OutsOf(q), (Outs{oldName}));

  q->m_sLabel = "b";
  // The old label "a" has to be passed in, because q itself now says "b". Looking upwards for "b"
  // ends at R, while the output to be left is one level higher, in G.
  x->RelinkWirelessOf(q, kKindFloat, "a");
  EXPECT_EQ(OutsOf(q), (Outs{newName}));
  EXPECT_TRUE(InsOf(oldName).empty());
  oldName->L2R_TriggerId(oldName->NewEventId(), 0);
  EXPECT_TRUE(m_log.empty()) << "the old name's events no longer reach it";

  // Removed and destroyed, it leaves nothing behind in either output.
  x->m_pContents->RemoveChild(q);
  delete q;
  // Both outputs send once more after the input is gone; a pointer to it left in either list would
  // be followed here.
  oldName->L2R_TriggerId(oldName->NewEventId(), 0);
  newName->L2R_TriggerId(newName->NewEventId(), 0);
  EXPECT_TRUE(InsOf(newName).empty());
}

// An input taken out of the design keeps its outputs for a later return;
// one of them destroyed meanwhile must not be touched when the input goes.
TEST_F(WirelessTest, RemovedInputOutlivingItsOutputIsDestroyedCleanly) {
  CInstCustom* a = AddModule(m_root.get(), 0, 0, "A");
  CInstCustom* b = AddModule(a, 0, 0, "B");
  CInstWirelessOut* gone = Out(a, "x");
  CInstWirelessOut* kept = Out(a, "x");
  CInstWirelessIn* in = In(b, "x");
  m_synth.RelinkWireless();
  b->m_pContents->RemoveChild(in);
  a->m_pContents->RemoveChild(gone);
  delete gone;
  delete in;
  EXPECT_TRUE(InsOf(kept).empty());
}
