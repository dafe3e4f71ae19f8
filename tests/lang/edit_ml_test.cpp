// The Multi-line Edit component: its control on the schematic (placed the
// same way at creation and by SetPos, moved by MoveBy), the user's changes
// sent on once each, and a trigger that replaces the text silently.
#include <QApplication>

#include "core/connectors.h"
#include "lang/edit_ml.h"
#include "tests/lang/code_fixture.h"
#include "tests/support/midi_probes.h"
#include "tests/support/stored_data.h"

namespace {

using kn::test::SinkProbe;

class EditML : public kn::test::CodeFixture {
 protected:
  EditML() {
    m_classes.Register(25, &kn::CreateComponentOf<CInstEditML>);
    EXPECT_TRUE(m_parent.CreateEx(0, nullptr, "schematic", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0));
    m_edit = static_cast<CInstEditML*>(Make(25));
    CSymbol* sink = m_runner.MakeSymbol({kKindString}, {});
    m_sink = m_runner.Add<SinkProbe>(sink);
    m_runner.Link(m_edit, 0, m_sink, 0);
  }
  CInstEditML* Make(short type) {
    CInst* inst = m_runner.Root()->CreateInst(&m_runner.Synth(), m_runner.Root(), type, 10, 5);
    m_runner.Adopt(inst);
    return dynamic_cast<CInstEditML*>(inst);
  }
  CRect Place() const {
    CRect rect;
    m_edit->GetWnd()->GetWindowRect(&rect);
    m_parent.ScreenToClient(&rect);
    return rect;
  }

  CWnd m_parent;
  CInstEditML* m_edit;
  SinkProbe* m_sink;
};

TEST_F(EditML, TheControlSitsInsideTheSymbolAndFollowsMoves) {
  ASSERT_NE(m_edit, nullptr);
  EXPECT_EQ(m_edit->GetName(), "Multi-line Edit");
  m_edit->m_sText = "first";
  m_edit->CreateWnd(&m_parent, 4.0f, 0, 0);
  ASSERT_NE(m_edit->GetWnd(), nullptr);
  const CRect created = Place();
  EXPECT_EQ(created, CRect(48, 28, 48 + 128, 28 + 152));
  EXPECT_EQ(m_edit->GetWnd()->GetWindowTextString(), "first");
  EXPECT_EQ(m_sink->Triggers(0), 0);

  m_edit->MoveBy(1, 2, 4.0f);
  EXPECT_EQ(Place(), CRect(52, 36, 52 + 128, 36 + 152));
  // SetPos places it as creation does: the full 38 units high.
  m_edit->SetPos(10, 5, 4.0f);
  EXPECT_EQ(Place(), created);

  m_edit->DestroyWnd();
  EXPECT_EQ(m_edit->GetWnd(), nullptr);
  EXPECT_EQ(m_edit->m_sText, "first");
}

TEST_F(EditML, ChangesAreSentOnceEachAndTriggersReplaceSilently) {
  m_edit->CreateWnd(&m_parent, 4.0f, 0, 0);
  CWndEditML* control = m_edit->GetWnd();
  control->SetSel(0, -1);
  control->ReplaceSel("one\r\ntwo\r\nthree");
  EXPECT_EQ(m_sink->Triggers(0), 1);
  EXPECT_EQ(m_sink->InputAt(0)->R2L_GetString(m_sink->NewEventId(), 0, nullptr), control->GetWindowTextString());
  EXPECT_NE(m_edit->m_sText.Find("two"), -1);

  // A trigger at the input reads it: an unlinked input reads empty.
  m_sink->Clear();
  m_edit->L2R_TriggerId(m_edit->NewEventId(), 0);
  EXPECT_EQ(m_edit->m_sText, "");
  EXPECT_EQ(control->GetWindowTextString(), "");
  EXPECT_EQ(m_sink->Triggers(0), 0);

  m_edit->m_sText = "kept";
  CInstEditML* copy = Make(25);
  kn::test::LoadSavedData(copy, kn::test::SavedData(m_edit), 100);
  EXPECT_EQ(copy->m_sText, "kept");
}

}  // namespace
