// Edit Control: where the edit opens, what it triggers while the user types
// and when it ends, the Set and Start inputs, the mouse, the drawing, the
// stored text, and an owner that goes while its edit is open.
#include "prims/panel/gui_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

#include "tests/prims/panel/edit_host_window.h"
#include "tests/prims/panel/mouse_fixture.h"
#include "tests/support/key_press.h"

namespace kn::test {
namespace {

// Drives the edit component through its connectors and checks the child window it opens, the
// triggers it sends and what it draws. The fixture places the component under a root that scales
// by 8, gives it an area, and wires its outputs 1 and 2 to a probe: 1 carries text changes, 2 the
// start and end of an edit. Typing needs an open edit, so those tests call Start() first, which
// needs the panel window that SetUp creates. Drawing and mouse requests enter at the root and come
// out at a probe below, showing what was passed on.
constexpr short kEditControl = 193;
constexpr short kZoomRootType = 716;
constexpr short kLookSourceType = 717;

// A panel root at the window's origin with zoom 8.
class ZoomRoot : public ViewProbe {
 public:
  using ViewProbe::ViewProbe;
  // Scales the rectangle in place, so the caller's grid units become window pixels: an area of (2,
  // 3, 10, 2) becomes (16, 24, 80, 16).
  bool R2L_GetWndArea(int, float* x, float* y, float* w, float* h, int) override {
    *x *= 8.0f;
    *y *= 8.0f;
    *w *= 8.0f;
    *h *= 8.0f;
    return true;
  }
};

// Answers a font on output 0 and the text and back colours on outputs 1 and 2.
class LookSource : public CInst {
 public:
  using CInst::CInst;
  // The font stays owned by this source. The answer is null until a test sets one, which stands
  // for a component with no usable font.
  Gdiplus::Font* R2L_GetFont(int, float zoom, int) override {
    m_zooms.push_back(zoom);
    return m_font.get();
  }
  // Index 1 is the text colour and any other index the back colour. The pointers lead to the
  // members, so a test can change a colour after linking.
  DWORD* R2L_GetColor(int, int k) override { return kn::ConnIndex(k) == 1 ? &m_text : &m_back; }
  bool TriggerOnConnect(int) override { return false; }

  std::unique_ptr<Gdiplus::Font> m_font;
  DWORD m_text = 0xFF000000;
  DWORD m_back = 0xFFFFFFFF;
  std::vector<float> m_zooms;
};

class GuiEditTest : public MouseTest {
 protected:
  static void SetUpTestSuite() {
    MouseTest::SetUpTestSuite();
    // The symbol table is global and outlives the suite, so each type is added only when its slot
    // is still empty.
    if (g_symbolsByType[kZoomRootType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kZoomRootType;
      s->SetRect(-1, 0, 4, 6);
      s->AddInput(kKindView, 0.0f, 1.0f, "view");
      s->AddOutput(kKindView, 3.0f, 1.0f, "view");
      g_symbolsByType[kZoomRootType] = s;
      RegisterComponentClass(kZoomRootType, &CreateComponentOf<ZoomRoot>);
    }
    if (g_symbolsByType[kLookSourceType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kLookSourceType;
      s->SetRect(-1, 0, 4, 6);
      s->AddOutput(kKindFont, 3.0f, 1.0f, "font");
      s->AddOutput(kKindColour, 3.0f, 2.0f, "text");
      s->AddOutput(kKindColour, 3.0f, 3.0f, "back");
      g_symbolsByType[kLookSourceType] = s;
      RegisterComponentClass(kLookSourceType, &CreateComponentOf<LookSource>);
    }
  }

  void SetUp() override {
    MouseTest::SetUp();
    ASSERT_TRUE(m_panel.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    // The edit takes the keyboard focus when it opens, and Qt gives focus to a widget only inside
    // the active window.
    QApplication::setActiveWindow(m_panel.GetQWidget());
    m_synth.m_pSchematicWnd = &m_panel;
    m_edit = Make<CInstGuiEdit>(kEditControl);
    ASSERT_NE(m_edit, nullptr);
    m_top = Make<ZoomRoot>(kZoomRootType);
    Link(m_top, 0, m_edit, 0);
    m_below = Below(m_edit);
    m_area = AreaInto(m_edit, 1, CAreaValue(2.0f, 3.0f, 10.0f, 2.0f));
    m_watch = Make<TriggerProbe>(kTriggerProbeType);
    // Output numbers are matched to equal input numbers on the probe, which lets Triggers() take
    // an output and compare it with the recorded input.
    Link(m_edit, 1, m_watch, 1);
    Link(m_edit, 2, m_watch, 2);
  }
  void TearDown() override {
    // The base fixture is taken down while the panel window still exists. A capture left over is
    // released last, so it can't leak into the next test.
    MouseTest::TearDown();
    m_panel.DestroyWindow();
    if (GetCapture()) ReleaseCapture();
  }

  int Triggers(int output) const {
    return static_cast<int>(std::count_if(m_watch->m_calls.begin(), m_watch->m_calls.end(),
                                          [output](const TriggerCall& c) { return c.input == output; }));
  }
  // Output 2 doubles as a boolean: it triggers when an edit starts or ends, and answers whether
  // one is open.
  bool IsEditing() { return m_edit->R2L_GetBoolean(NewId(), 2); }
  void Start() { m_edit->L2R_TriggerId(NewId(), 7); }
  QWidget* EditWidget() { return m_edit->EditWindow().GetQWidget(); }

  CKNGuiEdit* Edit() { return &m_edit->EditWindow(); }
  // Links a fresh text source to input 5, then triggers that input with a new id, because an id
  // already seen there is ignored.
  void SetText(const char* text) {
    TriggerProbe* source = TextInto(m_edit, 5, text);
    m_edit->L2R_TriggerId(NewId(), 5);
    (void)source;
  }
  LookSource* Look() {
    auto* look = Make<LookSource>(kLookSourceType);
    Link(look, 0, m_edit, 2);
    Link(look, 1, m_edit, 3);
    Link(look, 2, m_edit, 4);
    return look;
  }

  EditHostWindow m_panel;
  CInstGuiEdit* m_edit = nullptr;
  ZoomRoot* m_top = nullptr;
  ViewProbe* m_below = nullptr;
  // Answers the area on input 1. Tests change its m_area, or clear m_bHasArea to take the area
  // away.
  ViewProbe* m_area = nullptr;
  TriggerProbe* m_watch = nullptr;
};

TEST_F(GuiEditTest, IsRegisteredWithItsNames) {
  EXPECT_EQ(m_edit->GetName(), "Edit Control");
  EXPECT_EQ(m_edit->GetHelpText(), "Allows you to put an edit box on the front panel of a module");
}

TEST_F(GuiEditTest, StartOpensTheEditOnePixelInsideTheAreaWithoutSendingTheText) {
  Start();
  CKNGuiEdit& window = m_edit->EditWindow();
  ASSERT_NE(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(window.GetParent(), &m_panel);
  EXPECT_EQ(window.GetDlgCtrlID(), 4);
  // The area (2, 3, 10, 2) times 8 runs from (16, 24) to (96, 40), and one pixel comes off each
  // side. QRect's second corner is inclusive, hence 94 and 38 rather than 95 and 39.
  EXPECT_EQ(EditWidget()->geometry(), QRect(QPoint(17, 25), QPoint(94, 38)));  // (17, 25)-(95, 39)
  EXPECT_EQ(CWnd::GetFocus(), &window);
  EXPECT_EQ(Triggers(2), 1);
  EXPECT_TRUE(IsEditing());
  EXPECT_EQ(Triggers(1), 0);
}

TEST_F(GuiEditTest, TheEditStartsWithTheTextAllSelected) {
  SetText("Hello");
  Start();
  EXPECT_EQ(m_edit->EditWindow().GetWindowTextString(), "Hello");
  int start = -1, end = -1;
  m_edit->EditWindow().GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  // The starting text is kept apart from the current one, so that Escape has something to put
  // back.
  EXPECT_EQ(m_edit->EditWindow().m_sOriginal, "Hello");
  EXPECT_EQ(Triggers(1), 0);
}

TEST_F(GuiEditTest, WithoutTrigEveryChangeTriggersAndEnterEnds) {
  Start();
  TypeKeys(Edit(), "abc");
  EXPECT_EQ(Triggers(1), 3);
  EXPECT_EQ(m_edit->Text(), "abc");
  EXPECT_EQ(m_edit->R2L_GetString(NewId(), 1, nullptr), "abc");
  EXPECT_EQ(m_panel.navigatorUpdates, 3);
  PressEnter(Edit());
  EXPECT_EQ(Triggers(1), 3);
  // Output 2 has fired once for the start and once for the end. Enter adds nothing on output 1,
  // since each key has already sent its change.
  EXPECT_EQ(Triggers(2), 2);
  EXPECT_FALSE(IsEditing());
  EXPECT_EQ(m_edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_edit->Text(), "abc");
}

TEST_F(GuiEditTest, EscapePutsTheStartingTextBackAsOneMoreChange) {
  SetText("keep");
  Start();
  TypeKeys(Edit(), "abc");
  PressEscape(Edit());
  // Three keys make three changes, the first replacing the selected "keep", and the restored text
  // makes the fourth.
  EXPECT_EQ(Triggers(1), 4);
  EXPECT_EQ(m_edit->Text(), "keep");
  EXPECT_FALSE(IsEditing());
  EXPECT_EQ(Triggers(2), 2);
}

TEST_F(GuiEditTest, WithTrigCurrentTextIsTriggeredOnceAtTheEnd) {
  BoolInto(m_edit, 6, true);
  Start();
  TypeKeys(Edit(), "abc");
  EXPECT_EQ(Triggers(1), 0);
  PressEnter(Edit());
  EXPECT_EQ(Triggers(1), 1);
  EXPECT_EQ(m_edit->Text(), "abc");
  // An edit that changes nothing still triggers once.
  Start();
  PressTab(Edit());
  EXPECT_EQ(Triggers(1), 2);
  // The flag must be down again once the edit has ended.
  EXPECT_FALSE(m_edit->m_bSuppressChange);
}

TEST_F(GuiEditTest, CopyEditStateTakesTheOtherTextAndSendsItAfterAnEdit) {
  auto* other = Make<CInstGuiEdit>(kEditControl);
  other->m_sText = "copied";
  Start();
  // A complete edit runs first, so the copy is made with the suppress flag known to be down.
  PressEnter(Edit());
  EXPECT_FALSE(m_edit->m_bSuppressChange);
  m_edit->CopyEditState(other);
  EXPECT_EQ(m_edit->Text(), "copied");
  EXPECT_EQ(Triggers(1), 1);
  // A null source leaves the text alone and sends no trigger.
  m_edit->CopyEditState(nullptr);
  EXPECT_EQ(Triggers(1), 1);
}

TEST_F(GuiEditTest, SetTakesEachIdOnceAndNeverTriggers) {
  TriggerProbe* source = TextInto(m_edit, 5, "first");
  // Drops whatever was recorded while linking, so that only the Set triggers below are judged.
  m_watch->m_calls.clear();
  const int id = NewId();
  m_edit->L2R_TriggerId(id, 5);
  EXPECT_EQ(m_edit->Text(), "first");
  source->m_text = "second";
  // The same id again is ignored even though the source now answers "second". Only the new id
  // below makes the component read the text again.
  m_edit->L2R_TriggerId(id, 5);
  EXPECT_EQ(m_edit->Text(), "first");
  m_edit->L2R_TriggerId(NewId(), 5);
  EXPECT_EQ(m_edit->Text(), "second");
  EXPECT_TRUE(m_watch->m_calls.empty());
}

TEST_F(GuiEditTest, ASecondStartWhileOpenDoesNothing) {
  Start();
  const HWND first = m_edit->EditWindow().GetSafeHwnd();
  Start();
  EXPECT_EQ(m_edit->EditWindow().GetSafeHwnd(), first);
  EXPECT_EQ(Triggers(2), 1);
}

TEST_F(GuiEditTest, NoAreaNoWindowAreaOrNoEngineOpensNothing) {
  m_area->m_bHasArea = false;
  Start();
  EXPECT_EQ(m_edit->EditWindow().GetSafeHwnd(), nullptr);
  m_area->m_bHasArea = true;
  // The component has an area here, but its root refuses to turn it into window coordinates.
  ViewProbe* refusing = Probe();
  refusing->m_bWndArea = false;
  auto* unplaced = Make<CInstGuiEdit>(kEditControl);
  Link(refusing, 0, unplaced, 0);
  AreaInto(unplaced, 1, CAreaValue(0.0f, 0.0f, 4.0f, 1.0f));
  unplaced->StartEdit();
  EXPECT_EQ(unplaced->EditWindow().GetSafeHwnd(), nullptr);
  // With no engine there is no window to open the edit in. This instance has no parent either, so
  // it lives on the stack.
  CInstGuiEdit loose(nullptr, nullptr, g_symbolsByType[kEditControl], 0, 0);
  loose.StartEdit();
  EXPECT_EQ(loose.EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_TRUE(m_watch->m_calls.empty());
}

TEST_F(GuiEditTest, ALeftPressInTheAreaOpensTheEditAndTakesTheCapture) {
  // The far edges belong to the area: 2 + 10 = 12 across and 3 + 2 = 5 down. A press that opens
  // the edit is handled here and doesn't reach the probe below.
  const CMouseMsg msg = Send(m_top, CMouseMsg::LButtonDown, 12.0f, 5.0f);  // the far corner
  EXPECT_TRUE(msg.m_bHandled);
  EXPECT_NE(m_edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_top->m_nCaptures, 1);
  EXPECT_TRUE(m_below->m_mice.empty());
}

TEST_F(GuiEditTest, OtherPressesAndPressesDuringADragArePassedOn) {
  Send(m_top, CMouseMsg::LButtonDown, 12.5f, 4.0f);
  Send(m_top, CMouseMsg::RButtonDown, 4.0f, 4.0f);
  // The third press would open the edit by its button and place; only the capture held by another
  // component makes it pass on.
  m_synth.m_pCaptureOwner = m_area;
  const CMouseMsg during = Send(m_top, CMouseMsg::LButtonDown, 4.0f, 4.0f);
  m_synth.m_pCaptureOwner = nullptr;
  EXPECT_FALSE(during.m_bHandled);
  EXPECT_EQ(m_below->m_mice.size(), 3u);
  EXPECT_EQ(m_edit->EditWindow().GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_top->m_nCaptures, 0);
}

TEST_F(GuiEditTest, QueryAndCursorAnswerInsideTheAreaWithItsEdges) {
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{2.0f, 3.0f, true}, {12.0f, 5.0f, true}, {7.0f, 4.0f, true}, {1.99f, 4.0f, false},
               {7.0f, 5.01f, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(m_top->OutputAt(0)->L2R_MouseQuery(0, NewId(), c.x, c.y, 0), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(m_top->OutputAt(0)->L2R_GetMouseCursor(NewId(), 0, c.x, c.y), c.inside ? 1 : -1);
  }
  // Outside the area the answer comes from below, so a point far away is still true when the
  // primitive there claims it.
  m_below->m_bQuery = true;
  EXPECT_TRUE(m_top->OutputAt(0)->L2R_MouseQuery(0, NewId(), 50.0f, 50.0f, 0));
}

TEST_F(GuiEditTest, TheFontGivesOnlyItsFaceAndAStyleOfThreeGivesARegularEdit) {
  LookSource* look = Look();
  // Bold (1) and italic (2) together make the style 3, which the edit shows as regular; plain
  // bold, tried further down, is kept.
  look->m_font = std::make_unique<Gdiplus::Font>("Tahoma", 30.0f, Gdiplus::FontStyleBoldItalic, Gdiplus::UnitPixel);
  look->m_text = 0x80102030;
  look->m_back = 0xFF405060;
  Start();
  const QFont font = EditWidget()->font();
  EXPECT_NE(font.weight(), QFont::Bold);
  EXPECT_FALSE(font.italic());
  EXPECT_LE(QFontMetrics(font).height(), 15);  // the window's height, not the font's size
  // The alpha byte 0x80 is dropped and the channels are reordered, as RGB() keeps red in the
  // lowest byte while the source value has it above green and blue.
  EXPECT_EQ(m_edit->EditWindow().m_crText, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(m_edit->EditWindow().m_crBack, RGB(0x40, 0x50, 0x60));
  ASSERT_FALSE(look->m_zooms.empty());
  EXPECT_EQ(look->m_zooms.back(), 1.0f);
  // The open edit must end first: a second Start would do nothing and the new font would never be
  // read.
  PressEnter(Edit());
  look->m_font = std::make_unique<Gdiplus::Font>("Tahoma", 30.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
  Start();
  EXPECT_EQ(EditWidget()->font().weight(), QFont::Bold);
}

TEST_F(GuiEditTest, WithoutFontAndColoursTheEditIsArialBlackOnWhite) {
  Start();
  EXPECT_EQ(m_edit->EditWindow().m_crText, RGB(0, 0, 0));
  EXPECT_EQ(m_edit->EditWindow().m_crBack, RGB(255, 255, 255));
  // QFont::family() gives the requested name, so the comparison doesn't depend on Arial being
  // installed.
  EXPECT_EQ(EditWidget()->font().family(), QFont("Arial").family());
}

TEST_F(GuiEditTest, DrawsTheTextInTheAreaAndPassesTheRequestOn) {
  SetText("MM");
  m_area->m_area = CAreaValue(1.0f, 1.0f, 8.0f, 3.0f);
  // An empty rectangle keeps the probe below from leaving pixels, so all ink counted comes from
  // the component.
  m_below->m_paint = Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f);
  Surface s;
  m_top->OutputAt(0)->L2R_Draw(NewId(), s.g.get(), 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
  EXPECT_EQ(m_below->m_draws.size(), 1u);
  // Ends the painting on the image before its pixels are read.
  s.g.reset();
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      if (s.image.pixel(x, y) == 0xFFFFFFFFu) continue;
      // At zoom 10 the area (1, 1, 8, 3) covers 10 to 90 across and 10 to 40 down. The text must
      // also leave the top row, y = 10, free.
      if (x >= 10 && x < 90 && y >= 11 && y < 40) ++inside;
      else ++outside;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(GuiEditTest, TheDrawnTextTakesTheFontsFaceAndStyle) {
  SetText("MM");
  m_area->m_area = CAreaValue(1.0f, 1.0f, 8.0f, 3.0f);
  m_below->m_paint = Gdiplus::RectF(0.0f, 0.0f, 0.0f, 0.0f);
  LookSource* look = Look();
  look->m_text = 0xFF000000;
  // Draws the same text with the given style on a new surface and counts the dark pixels, so two
  // styles can be compared by weight.
  auto ink = [&](INT style) {
    look->m_font = std::make_unique<Gdiplus::Font>("Arial", 4.0f, style, Gdiplus::UnitPixel);
    Surface s;
    m_top->OutputAt(0)->L2R_Draw(NewId(), s.g.get(), 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
    s.g.reset();
    return DarkPixels(s.image, s.image.rect(), 128);
  };
  const int regular = ink(Gdiplus::FontStyleRegular);
  const int boldItalic = ink(Gdiplus::FontStyleBoldItalic);
  EXPECT_GT(regular, 50);  // the size follows the area, not the font
  // Bold italic must give over a fifth more ink: with 200 dark pixels for regular, more than 240.
  EXPECT_GT(boldItalic, regular + regular / 5);
}

TEST_F(GuiEditTest, WithoutAnAreaNothingBelowIsDrawn) {
  m_area->m_bHasArea = false;
  Surface s;
  m_top->OutputAt(0)->L2R_Draw(NewId(), s.g.get(), 0.0f, 0.0f, 10.0f, 0, nullptr, nullptr);
  // A missing area stops the whole request, not just the component's own text.
  EXPECT_TRUE(m_below->m_draws.empty());
}

TEST_F(GuiEditTest, TheTextIsStoredAsOneCountedString) {
  SetText("Saved");
  const std::vector<BYTE> bytes = Saved(m_edit);
  // One length byte comes first, then the characters with no terminator.
  EXPECT_EQ(bytes, (std::vector<BYTE>{5, 'S', 'a', 'v', 'e', 'd'}));
  auto* copy = Make<CInstGuiEdit>(kEditControl);
  Load(copy, bytes, 1);
  EXPECT_EQ(copy->Text(), "Saved");
}

TEST_F(GuiEditTest, AnEditWhoseComponentGoesClosesWithoutCallingIt) {
  Start();
  TypeKeys(Edit(), "ab");
  QPointer<QWidget> widget = EditWidget();
  // Kept only to compare addresses; once the component is deleted it must not be dereferenced.
  const CWnd* window = &m_edit->EditWindow();
  const int before = static_cast<int>(m_watch->m_calls.size());
  // Taken out of its container before the delete, so the container holds no pointer to a dead
  // child.
  ASSERT_TRUE(m_root->m_pContents->RemoveChild(m_edit));
  delete m_edit;
  m_edit = nullptr;
  EXPECT_EQ(static_cast<int>(m_watch->m_calls.size()), before);
  EXPECT_NE(CWnd::GetFocus(), window);
  EXPECT_NE(GetCapture(), window);
  // The widget is removed by a deferred delete, which waits for the event loop. Sending those
  // events by hand lets the QPointer turn null within the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

}  // namespace
}  // namespace kn::test
