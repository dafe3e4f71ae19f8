// Fixture of the editor gesture tests: the window in edit mode
// (m_bEditable) on a design that is not locked, whose shown module holds
// two probe components whose bodies do not take the mouse, so presses on
// them reach the editor.
#pragma once

#include "platform/ui/keys.h"
#include "tests/schematic/schematic_fixture.h"

class EditorFixture : public SchematicFixture {
 protected:
  // Grid position of a, clear of the design module; b stands 10 units to
  // its right. Each is 4 x 4 units with its connectors, from one unit left
  // of its position.
  static constexpr int kAx = 28, kAy = 20;

  void SetUp() override {
    SchematicFixture::SetUp();
    g_bExportedBuild = false;
    g_bStandalone = false;
    m_wnd->m_bEditable = true;
    m_a = static_cast<MouseProbe*>(AddTo(m_root.get(), kProbe, kAx, kAy));
    m_b = static_cast<MouseProbe*>(AddTo(m_root.get(), kProbe, kAx + 10, kAy));
    m_a->m_name = "a";
    m_b->m_name = "b";
    m_a->m_bReacts = m_b->m_bReacts = false;
    m_a->m_log = m_b->m_log = &m_log;
    Paint();
  }

  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_SPACE}) kn::RecordKeyState(vk, false);
    SchematicFixture::TearDown();
  }

  CSchematicModifier& M() { return m_wnd->m_modifier; }
  std::vector<CInstHandle> Sel() { return M().GetSelection(); }
  static CInstHandle H(CInst* inst) { return CInstHandle(inst); }

  // The client pixel of a point in grid units of the shown module.
  CPoint Grid(float gx, float gy) const {
    const float z = m_root->GetZoom();
    float ox, oy;
    m_wnd->m_modifier.GetViewOrigin(&ox, &oy);
    return CPoint(static_cast<int>(gx * z - ox), static_cast<int>(gy * z - oy));
  }
  // A client pixel on a component's connector (inputs first): its centre,
  // or for an output, whose centre lies on the body's right edge, just
  // inside the body.
  CPoint Connector(CInst* inst, int k) const {
    const CInstHandle h(inst);
    const PointF c = h.GetConnectorCentre(k, m_root->GetZoom());
    float ox, oy;
    m_wnd->m_modifier.GetViewOrigin(&ox, &oy);
    const int inside = h.IsOutputIndex(k) ? 2 : 0;
    return CPoint(static_cast<int>(c.X - ox) - inside, static_cast<int>(c.Y - oy));
  }
  // The middle of a component's body.
  CPoint Body(CInst* inst) const {
    const RectF r = CInstHandle(inst).GetPixelRect(m_root->GetZoom());
    float ox, oy;
    m_wnd->m_modifier.GetViewOrigin(&ox, &oy);
    return CPoint(static_cast<int>(r.X + r.Width / 2 - ox), static_cast<int>(r.Y + r.Height / 2 - oy));
  }

  void Press(CPoint p, WPARAM flags = 0) { Send(WM_LBUTTONDOWN, p, flags | MK_LBUTTON); }
  void Move(CPoint p, WPARAM flags = MK_LBUTTON) { Send(WM_MOUSEMOVE, p, flags); }
  void Release(CPoint p, WPARAM flags = 0) { Send(WM_LBUTTONUP, p, flags); }
  void Drag(CPoint from, CPoint to, WPARAM flags = 0) {
    Press(from, flags);
    Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), flags | MK_LBUTTON);
    Move(to, flags | MK_LBUTTON);
    Release(to, flags);
  }
  size_t UndoDepth() const { return m_wnd->m_undoStack.m_undo.size(); }
  void Undo() {
    Action* a = m_wnd->m_undoStack.m_undo.back();
    a->Undo();
    a->m_bDone = 0;
    m_wnd->m_undoStack.m_undo.pop_back();
    m_wnd->m_undoStack.m_redo.push_back(a);
  }

  MouseProbe* m_a = nullptr;
  MouseProbe* m_b = nullptr;
};
