// Focus: the window that gains it serves audio with its engine; the MIDI
// devices are reopened only when the active window changes.
#include "schematic/focus_services.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

// Keeps the engine of each call in call order, so a test can compare the whole sequence, repeats
// included, and not just the last engine.
class RecordingServices : public kn::FocusServices {
 public:
  void SetActiveEngine(CSynth* synth) override { active.push_back(synth); }
  void ReopenMidiDevices(CSynth* synth) override { reopened.push_back(synth); }
  std::vector<CSynth*> active;
  std::vector<CSynth*> reopened;
};

class FocusTest : public SchematicFixture {
 protected:
  void SetUp() override {
    SchematicFixture::SetUp();
    kn::SetFocusServices(&m_services);
  }
  void TearDown() override {
    // The services were installed as a pointer to a member of this fixture, so the pointer is
    // cleared before that member is destroyed.
    kn::SetFocusServices(nullptr);
    SchematicFixture::TearDown();
  }
  RecordingServices m_services;
};

TEST_F(FocusTest, RepeatedFocusGainsReopenTheMidiDevicesOnce) {
  m_wnd->SendMessage(WM_SETFOCUS, 0, 0);
  m_wnd->SendMessage(WM_KILLFOCUS, 0, 0);
  // Losing the focus does not forget the active window: this second gain makes the engine active
  // again but finds the same window, so no second reopening is recorded.
  m_wnd->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(CSchematicWnd::GetActiveWindow(), m_wnd.get());
  EXPECT_EQ(m_services.active, (std::vector<CSynth*>{&m_synth, &m_synth}));
  EXPECT_EQ(m_services.reopened, (std::vector<CSynth*>{&m_synth}));

  // Another engine's window takes the focus, then this one again.
  CSynth other;
  CSchematicWnd second;
  second.m_modifier.SetSynth(&other);
  ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &m_view, 2));
  second.SendMessage(WM_SETFOCUS, 0, 0);
  m_wnd->SendMessage(WM_SETFOCUS, 0, 0);
  // The first entry is left from the start of the test; the other two are the changes to the
  // second window and back.
  EXPECT_EQ(m_services.reopened, (std::vector<CSynth*>{&m_synth, &other, &m_synth}));
  second.DestroyWindow();
}

TEST_F(FocusTest, DestroyedActiveWindowIsForgotten) {
  m_wnd->SendMessage(WM_SETFOCUS, 0, 0);
  // The window is destroyed while it is still the active one; the engine outlives it and can be
  // checked afterwards.
  m_wnd.reset();
  EXPECT_EQ(CSchematicWnd::GetActiveWindow(), nullptr);
  EXPECT_EQ(m_synth.m_pSchematicWnd, nullptr) << "the engine's repaints no longer reach it";
}

}  // namespace
