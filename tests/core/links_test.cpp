// Links: the loop guard, capture, compile collection, detaching and the link
// record of the module stream.
#include <gtest/gtest.h>

#include "core/statics.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "tests/core/links_fixture.h"

// Sends triggers, requests and mouse events over links between probes and checks which ones the
// links let through, then checks how links keep their places in the lists that hold them. A link
// keeps state between calls, such as the last id, its repeat counts, the capture mark and the last
// compile pass, so the order of the calls within a test matters. The second half feeds hand-made
// bytes to LoadBin, or compares what SaveBin writes. There the ends are named by child position
// and connector index, so the two probes created in SetUp fix what each record means.
class LinkTest : public LinksFixture {};

TEST_F(LinkTest, TriggerLoopPassesFirstArrivalAnd1101Repeats) {
  Kinds({kKindTrigger}, {kKindTrigger});
  Probe* p = Add();
  CLink* loop = Link(p, p);
  p->m_bEchoTriggers = true;
  // The trigger runs from the output over the link into p's input, and the echo sends it out again
  // with the same id. The recursion ends only when the link drops the next repeat, after the first
  // arrival and 1101 more.
  p->OutputAt(0)->L2R_TriggerId(7, 0);
  EXPECT_EQ(p->m_nTriggers, 1 + 1101);
  EXPECT_TRUE(loop->IsLoop());

  // A new id clears the mark and passes at once.
  p->m_bEchoTriggers = false;
  p->OutputAt(0)->L2R_TriggerId(8, 0);
  EXPECT_EQ(p->m_nTriggers, 1103);
  EXPECT_FALSE(loop->IsLoop());
}

TEST_F(LinkTest, LoopMarkFromThe1001stRepeatAndSignalledToTheShownModule) {
  Kinds({kKindTrigger}, {kKindTrigger});
  Probe* a = Add();
  Probe* b = Add();
  CLink* link = Link(a, b);
  // The mark is signalled for the module that is current, so the link's own module has to be it.
  m_synth.m_pCurrentModule = m_root.get();
  for (int i = 0; i <= 1000; ++i) a->OutputAt(0)->L2R_TriggerId(3, 0);  // first + 1000
  EXPECT_FALSE(link->IsLoop());
  EXPECT_EQ(m_synth.m_bLinkLoopChanged, 0);
  a->OutputAt(0)->L2R_TriggerId(3, 0);  // repeat 1001
  EXPECT_TRUE(link->IsLoop());
  EXPECT_EQ(m_synth.m_bLinkLoopChanged, 1);
  // The mark does not block anything yet: the 1001 sends of the loop and the one after it all
  // arrive, as the limit is 1101 repeats.
  EXPECT_EQ(b->m_nTriggers, 1002);
}

TEST_F(LinkTest, GuardedRequestsStopButFloatRequestsDoNot) {
  Kinds({kKindInt}, {kKindInt});
  Probe* p = Add();
  Link(p, p);
  p->m_bEchoRequests = true;
  // Has no part in the result, since an echoing probe returns before it reads m_int.
  p->m_int = 5;
  // Each round trip adds one until the link answers 0 after 1,101 repeats.
  EXPECT_EQ(p->InputAt(0)->R2L_GetInt(4, 0), 1102);
}

TEST_F(LinkTest, FloatRequestIsNotGuardedAndRequestsCountApartFromTriggers) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* a = Add();
  Probe* b = Add();
  CLink* link = Link(a, b);
  a->m_float = 1.5f;
  a->m_int = 9;
  // 3000 is well past the 1101 repeats at which a guarded request would be dropped.
  for (int i = 0; i < 3000; ++i) EXPECT_EQ(b->InputAt(0)->R2L_GetFloat(1, 0), 1.5f);
  for (int i = 0; i < 1102; ++i) b->InputAt(0)->R2L_GetString(1, 0, nullptr);
  // The 1102 string requests are one first arrival and 1101 repeats. The float requests before
  // them used the same id and added nothing to the count.
  EXPECT_EQ(link->m_nRequestRepeats, 1101);
  EXPECT_EQ(b->InputAt(0)->R2L_GetInt(1, 0), 0);        // dropped
  EXPECT_FALSE(b->InputAt(0)->R2L_GetBoolean(1, 0));     // dropped
  EXPECT_EQ(link->m_nTriggerRepeats, 0);
  a->OutputAt(0)->L2R_TriggerId(1, 0);  // same id, other counter: passes
  EXPECT_EQ(b->m_nTriggers, 1);
  // The new id ends the dropping. The output is of the Float kind, so the Int answer is made from
  // 1.5 and gives 1; the 9 in m_int is not asked for.
  EXPECT_EQ(b->InputAt(0)->R2L_GetInt(2, 0), 1);  // Float 1.5 as Int
}

TEST_F(LinkTest, CaptureMarkFiltersDragAndCaptureEnd) {
  Kinds({kKindMouse}, {kKindMouse});
  Probe* a = Add();
  Probe* b = Add();
  CLink* link = Link(a, b);
  CMouseMsg msg;
  for (int kind : {CMouseMsg::MouseDrag, CMouseMsg::CaptureEnd, CMouseMsg::MouseOver}) {
    msg.m_nKind = kind;
    a->OutputAt(0)->L2R_MouseEvent(1, &msg, 0);
  }
  // Only MouseOver, kind 3, arrives. Drag and capture end need the mark, which nobody has set yet.
  EXPECT_EQ(b->m_log, std::vector<std::string>{"mouse 3"});

  // Capture is asked for at the receiving end and travels against the direction of the mouse
  // events, marking the link on its way.
  b->InputAt(0)->R2L_SetCapture(1, nullptr, 0);
  EXPECT_TRUE(link->m_flags & CLink::kCapture);
  msg.m_nKind = CMouseMsg::MouseDrag;
  a->OutputAt(0)->L2R_MouseEvent(1, &msg, 0);
  msg.m_nKind = CMouseMsg::LButtonDown;  // clears the mark and passes
  a->OutputAt(0)->L2R_MouseEvent(1, &msg, 0);
  EXPECT_FALSE(link->m_flags & CLink::kCapture);
  EXPECT_EQ(b->m_log, (std::vector<std::string>{"mouse 3", "mouse 4", "mouse 0"}));
}

TEST_F(LinkTest, CompileCollectionCrossesEachLinkOncePerPass) {
  Kinds({kKindPoly}, {kKindPoly});
  Probe* a = Add();
  Probe* b = Add();
  Link(a, b);
  Link(b, a);  // a stream cycle
  CObArray list;
  a->OutputAt(0)->R2L_GetCompileInsts(5, &list, 0);
  // a's owner, then over a->b to b's input owner; b's input asks back over
  // the link it came by, which has already seen the pass.
  EXPECT_EQ(list.GetSize(), 2);
  // This empties the list but not the links' memory of the pass, so the next call with id 5 stops
  // at them.
  list.RemoveAll();
  a->OutputAt(0)->R2L_GetCompileInsts(5, &list, 0);
  EXPECT_EQ(list.GetSize(), 1);  // only a's own answer: the links saw id 5
}

TEST_F(LinkTest, DetachAndReattachKeepListPositions) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* a = Add();
  Probe* b = Add();
  CLink* l0 = Link(a, b);
  CLink* l1 = Link(a, b);
  CLink* l2 = Link(a, b);
  // Takes the link out of three lists at once: the output's, the input's and the module's. In each
  // of them l2 moves up to position 1.
  l1->Detach(true);
  EXPECT_EQ(a->OutputAt(0)->GetLinkCount(), 2);
  EXPECT_EQ(b->InputAt(0)->GetLinkCount(), 2);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 2);
  // Needs the positions the link had when it was detached: l1 returns to 1 and pushes l2 back to
  // 2, where simple appending would leave l1 last.
  l1->Reattach();
  EXPECT_EQ(a->OutputAt(0)->GetLink(1), l1);
  EXPECT_EQ(b->InputAt(0)->GetLink(1), l1);
  EXPECT_EQ(b->InputAt(0)->GetLink(2), l2);
  EXPECT_EQ(l0->m_nInPos, 0);
  EXPECT_EQ(l1->m_flags, 0);
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 3);
  EXPECT_EQ(m_root->m_pContents->GetLink(1), l1) << "back at its place in the module's list";
}

// A component taken out and put back leaves every list as it was: its
// links return, in the reverse order of their removal, to their places in
// the module's list and in the far connectors' lists.
TEST_F(LinkTest, ComponentOutAndBackRestoresEveryLinkList) {
  Kinds({kKindFloat, kKindFloat}, {kKindFloat, kKindFloat});
  Probe* a = Add();
  Probe* b = Add();
  Probe* c = Add();
  // The seven links mix both directions, both connectors and repeated pairs, so a wrong order on
  // return shows in at least one list. Only the third, from c to b, does not touch a.
  Link(c, a);
  Link(a, b, 0, 0);
  Link(c, b, 1, 0);
  Link(a, b, 1, 0);
  Link(b, a, 0, 1);
  Link(c, a);
  Link(a, b, 0, 1);
  // Gathers the link pointers in list order, first the module's, then those of b and c, the far
  // ends. Comparing pointers also shows that the same link objects come back, not new ones.
  auto snapshot = [&] {
    std::vector<CObject*> lists = m_root->m_pContents->m_links.vec();
    for (Probe* p : {b, c}) {
      for (int k = 0; k < 2; ++k) {
        for (CObject* l : p->InputAt(k)->m_links) lists.push_back(l);
        for (CObject* l : p->OutputAt(k)->m_links) lists.push_back(l);
      }
    }
    return lists;
  };
  const std::vector<CObject*> before = snapshot();
  ASSERT_TRUE(m_root->m_pContents->RemoveChild(a));
  // Six of the seven links end or start at a and leave with it.
  EXPECT_EQ(m_root->m_pContents->GetLinkCount(), 1);
  m_root->m_pContents->InsertChild(a);
  EXPECT_EQ(snapshot(), before);
}

TEST(LinkPoints, EditsAndBounds) {
  CLinkPoints p;
  // A position without a pair answers 0, in an empty list as well as behind the last pair.
  EXPECT_EQ(p.GetX(0), 0);
  p.Add(1, 2);
  p.Add(5, 6);
  // The position counts pairs, not bytes: (3, 4) becomes pair 1 and (5, 6) moves to 2.
  p.InsertAt(1, 3, 4);
  EXPECT_EQ(p.GetCount(), 3);
  EXPECT_EQ(p.GetX(1), 3);
  EXPECT_EQ(p.GetY(2), 6);
  EXPECT_EQ(p.GetX(3), 0);
  p.RemoveAt(0);
  // Pair 0 is now (3, 4). Coordinates are single bytes, so the sums wrap at 256.
  p.Offset(-4, 255);
  EXPECT_EQ(p.GetX(0), 255);  // 3 - 4 wraps
  EXPECT_EQ(p.GetY(0), 3);    // 4 + 255 wraps
  p.InsertAt(5, 0, 0);        // no pair 5: nothing
  EXPECT_EQ(p.GetCount(), 2);
  p.RemoveAll();
  EXPECT_EQ(p.length, 0);
  // Length counts two per pair, so 16383 pairs give 32766. One more would make 32768, beyond a
  // signed 16-bit number, and Add leaves the list unchanged.
  for (int i = 0; i < 16383; ++i) p.Add(1, 1);
  EXPECT_EQ(p.length, 32766);
  p.Add(1, 1);
  EXPECT_EQ(p.length, 32766);
}

// ---------------------------------------------------------------------------
// The link record

namespace {

// Copies the contents, so the result does not depend on the file's buffer.
std::vector<BYTE> Bytes(CMemFile& file) {
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

}  // namespace

// Puts m_a at child position 0 and m_b at 1, each with two inputs and two outputs. The records in
// the tests below refer to these positions.
class LinkRecordTest : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    // The flag is global and outlives the test, so its value is kept here and put back in
    // TearDown.
    m_bWasExported = g_bExportedBuild;
    g_bExportedBuild = false;
    Kinds({kKindFloat, kKindFloat}, {kKindFloat, kKindFloat});
    m_a = Add();
    m_b = Add();
  }

  // Loads one link from the bytes; the module keeps it when both ends are
  // set, as the contents loader does.
  CLink* Load(std::vector<BYTE> bytes, short version) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    auto* link = new CLink(m_root.get());
    link->LoadBin(ar, version);
    // LoadBin reports a missing end by leaving its pointer null. Only a link with both ends goes
    // to the module; any other is still owned here and is deleted.
    if (link->m_pStart && link->m_pEnd) {
      m_root->m_pContents->AddLink(link);
      return link;
    }
    delete link;
    return nullptr;
  }

  void TearDown() override {
    g_bExportedBuild = m_bWasExported;
    LinksFixture::TearDown();
  }

  Probe* m_a = nullptr;
  Probe* m_b = nullptr;
  bool m_bWasExported = false;
};

TEST_F(LinkRecordTest, SavesTheRecordAndReadsItBack) {
  CLink* link = Link(m_a, m_b, 1, 0);
  link->m_pPoints = new CLinkPoints;
  link->m_pPoints->Add(7, 8);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    link->SaveBin(ar);
    // Flushes the archive, so the file holds the whole record before it is read.
    ar.Close();
  }
  // One pair (7, 8), then start component 0 as a 16-bit value with the low byte first, output 1,
  // end component 1, input 0, and the two order keys.
  EXPECT_EQ(Bytes(file), (std::vector<BYTE>{1, 7, 8, 0, 0, 1, 1, 0, 0, 0, 0}));
  CLink* back = Load(Bytes(file), 100);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_pStart, m_a->OutputAt(1));
  EXPECT_EQ(back->m_pEnd, m_b->InputAt(0));
  ASSERT_NE(back->m_pPoints, nullptr);
  EXPECT_EQ(back->m_pPoints->GetY(0), 8);
}

TEST_F(LinkRecordTest, ExportedBuildDropsBendPoints) {
  g_bExportedBuild = true;
  // Two pairs fill the four bytes after the count. They must be read past even though they are
  // dropped, or the ends would be taken from the wrong bytes.
  CLink* back = Load({2, 1, 1, 2, 2, 0, 0, 0, 1, 0, 0, 0, 0}, 100);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_pPoints, nullptr);
}

TEST_F(LinkRecordTest, MoreThan255BendPointsWriteTheFirst255) {
  CLink* link = Link(m_a, m_b);
  link->m_pPoints = new CLinkPoints;
  for (int i = 0; i < 300; ++i) link->m_pPoints->Add(static_cast<BYTE>(i), 0);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    link->SaveBin(ar);
    // A second record right behind the first shows whether the count byte agrees with the pairs
    // written.
    link->SaveBin(ar);
    ar.Close();
  }
  // Each record has 1 count byte, 255 pairs of 2 bytes and 8 bytes for ends and keys, 519 in all,
  // so two take 1038.
  EXPECT_EQ(file.GetLength(), 2u * (1 + 510 + 8));
  std::vector<BYTE> both = Bytes(file);
  EXPECT_EQ(both[0], 255);
  EXPECT_EQ(both[1 + 510 + 8], 255);  // the second record starts in step
}

TEST_F(LinkRecordTest, OrderKeysOnlyFromVersion62) {
  // Three links from a's output 0 to b's input 0, stored keys 2, 0, 1.
  const BYTE keys[3] = {2, 0, 1};
  for (short version : {62, 61}) {
    std::vector<CLink*> loaded;
    for (BYTE key : keys) {
      std::vector<BYTE> rec = {0, 0, 0, 0, 1, 0, 0};
      if (version >= 62) {
        // One key is for the output's list and one for the input's; this test gives both the same
        // value.
        rec.push_back(key);
        rec.push_back(key);
      }
      loaded.push_back(Load(rec, version));
      ASSERT_NE(loaded.back(), nullptr);
    }
    CInstOutput* out = m_a->OutputAt(0);
    for (int i = 0; i < 3; ++i) {
      // Version 62: sorted by the stored keys; 61: load order, keys 0, 1, 2.
      const int expected = version >= 62 ? (i == 0 ? 1 : i == 1 ? 2 : 0) : i;
      // With the keys 2, 0, 1 the second link loaded comes first, then the third, then the first.
      EXPECT_EQ(out->GetLink(i), loaded[expected]) << version;
      EXPECT_EQ(out->GetLink(i)->m_nOutPos, i) << version;
    }
    // Both versions use the same connectors, so each link leaves all three lists before it is
    // deleted. Links left over would shift the positions in the next round.
    for (CLink* l : loaded) {
      m_a->OutputAt(0)->RemoveLink(l);
      m_b->InputAt(0)->RemoveLink(l);
      m_root->m_pContents->RemoveLink(l);
      delete l;
    }
  }
}

TEST_F(LinkRecordTest, Version1RecordOfAnOldModuleBeginsWithA16BitValue) {
  m_root->m_nVersion = 2;
  // The first two bytes are the 16-bit value and are skipped; then come start 0, output 1, end 1
  // and input 0. Taken as a pair count, the 0xFF would swallow the rest. Version 1 has no order
  // keys.
  CLink* link = Load({0xFF, 0x7F, 0, 0, 1, 1, 0, 0}, 1);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->m_pStart, m_a->OutputAt(1));
  EXPECT_EQ(link->m_pEnd, m_b->InputAt(0));
  m_root->m_nVersion = 3;  // from module version 3 on the points are there
  EXPECT_NE(Load({0, 0, 0, 1, 1, 0, 0}, 1), nullptr);
}

TEST_F(LinkRecordTest, LinksToMissingEndsAreDroppedWithAMessage) {
  m_a->m_sLabel = "Alpha";
  // This gives two ways to miss a component: position 9 lies beyond the list, while position 2
  // exists but holds nothing. They lead to different messages.
  m_root->m_pContents->m_children.Add(nullptr);  // an empty slot, index 2
  struct Case {
    std::vector<BYTE> record;
    const char* message;
  } cases[] = {
      {{0, 9, 0, 0, 1, 0, 0, 0, 0}, "Could not create link inside module Root. Please report to "
                                    "the software support team."},
      {{0, 2, 0, 0, 1, 0, 0, 0, 0}, "CLink::LoadBin> pStart==NULL startArrayPosition=2"},
      {{0, 0, 0, 0, 2, 0, 0, 0, 0}, "CLink::LoadBin> pEnd==NULL startCaption=Alpha "
                                    "endArrayPosition=2"},
      {{0, 0, 0, 5, 1, 0, 0, 0, 0}, nullptr},  // no output 5: dropped quietly
      {{0, 0, 0, 0, 1, 0, 7, 0, 0}, nullptr},  // no input 7
  };
  for (const Case& c : cases) {
    // Made anew for each record, so that Asked returns the boxes of this load only.
    kn::ScriptedMessageBoxes boxes;
    EXPECT_EQ(Load(c.record, 100), nullptr);
    const auto asked = boxes.Asked();
    if (c.message) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].text, c.message);
    } else {
      EXPECT_TRUE(asked.empty());
    }
  }
  // Some of the records name one valid end, as the fourth does with m_b's input 0. A dropped link
  // must not stay in that connector's list.
  EXPECT_EQ(m_a->OutputAt(0)->GetLinkCount(), 0);
  EXPECT_EQ(m_b->InputAt(0)->GetLinkCount(), 0);
}
