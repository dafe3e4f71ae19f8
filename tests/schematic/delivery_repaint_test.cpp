// A repaint that a component asks for while the window delivers a mouse
// message to it: the delivery holds a painter on the window's surface, and
// the repaint draws through it instead of being lost.
#include <QImage>
#include <QPainter>

#include "tests/schematic/schematic_fixture.h"

namespace {

// At a press, asks the engine to repaint a rectangle of its module, as a
// panel component does when its value changes under the mouse.
class RepaintingProbe : public MouseProbe {
 public:
  using MouseProbe::MouseProbe;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k) override {
    MouseProbe::L2R_MouseEvent(id, msg, k);
    if (msg->m_nKind == CMouseMsg::LButtonDown) {
      auto* module = static_cast<CInst*>(kn::AsModule(m_pParent));
      GetSynth()->InvalidateInst(module, true, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom,
                                 false);
    }
  }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new RepaintingProbe(s, p, sym, x, y);
  }
  CRect m_rect;
};

class DeliveryRepaintTest : public SchematicFixture {};

TEST_F(DeliveryRepaintTest, RepaintAskedDuringAPressReachesTheSurface) {
  constexpr short kRepainting = 612;
  MakeSymbol(kRepainting, {kKindFloat}, {kKindFloat});
  kn::RegisterComponentClass(kRepainting, &RepaintingProbe::Create);
  auto* probe = static_cast<RepaintingProbe*>(AddTo(m_design, kRepainting, 5, 7));
  probe->m_log = &m_log;
  probe->m_name = "repainting";
  m_design->CreateLink(m_panel, probe, 0, 0);
  // Inside the module's area: the repaint draws the schematic's background
  // there (black in this exported build) over the white set beforehand.
  const CPoint at = PanelPoint(2, 2);
  probe->m_rect = CRect(at.x - 4, at.y - 4, at.x + 4, at.y + 4);
  QImage* surface = m_wnd->GetSurface();
  ASSERT_NE(surface, nullptr);
  QPainter(surface).fillRect(0, 0, surface->width(), surface->height(), Qt::white);

  Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
  Send(WM_LBUTTONUP, at);
  ASSERT_EQ(Kinds("repainting").front(), CMouseMsg::LButtonDown);
  EXPECT_EQ(surface->pixel(at.x, at.y), 0xFF000000u);
  EXPECT_EQ(surface->pixel(at.x + 20, at.y), 0xFFFFFFFFu) << "only the rectangle asked for";
}

}  // namespace
