// Component labels in the editor: the frame over the label under the
// pointer, the edit box opened over it, the rename committed when the edit
// ends, and Tab / Shift+Tab moving the edit along the module's components.
// Nothing of it runs in a locked schematic.
#include <QImage>

#include <algorithm>

#include "editing/value_actions.h"
#include "platform/ui/keys.h"
#include "schematic/delivery_graphics.h"
#include "canvas/drawing_helpers.h"
#include "schematic/rect_helpers.h"
#include "schematic/schematic_wnd.h"

namespace {

constexpr UINT kLabelEditId = 2;
constexpr DWORD kLabelFrame = 0x40404040;
constexpr DWORD kEmptyLabelFill = 0x20FFFFFF;

bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

// Looks for the component first and then for its label area; an empty label counts only while Ctrl
// is held, read from the message flags or the keyboard. When nothing qualifies any more, one last
// redraw takes the frame off, and m_labelTarget goes on naming the old component.
void CSchematicWnd::UpdateLabelHover(UINT flags, int x, int y) {
  if (m_modifier.IsLocked()) return;
  const CPoint p = SchematicPixel(CPoint(x, y));
  const float z = m_modifier.GetZoom();
  CInstHandle hit;
  const bool ctrl = (flags & MK_CONTROL) != 0 || CtrlDown();
  const bool hovered = m_modifier.HitTest(p.x, p.y, &hit) && hit.HitTestLabel(this, p.x, p.y, z) &&
                       (!hit.GetLabel().IsEmpty() || ctrl);
  if (hovered && m_nHoverButton == -1 && !m_connectorHighlight.IsActive()) {
    // RedrawLabel works on m_labelTarget, so the old label is redrawn with the flag off before the
    // new target replaces it; otherwise its frame would stay on the screen.
    if (m_bLabelHover && !(hit == m_labelTarget)) {
      m_bLabelHover = false;
      RedrawLabel();
    }
    m_labelTarget = hit;
    m_bLabelHover = true;
    RedrawLabel();
  } else if (m_bLabelHover) {
    m_bLabelHover = false;
    RedrawLabel();
  }
}

void CSchematicWnd::RedrawLabel() {
  if (m_labelTarget.IsEmpty()) return;
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  RectF r = m_labelTarget.GetLabelRect(this, z);
  r.Offset(-ox, -oy);
  // One grid unit of margin covers the half of the frame's stroke that falls outside the label
  // rectangle.
  r.Inflate(z, z);
  RedrawRect(kn::RectFToRect(r));
}

void CSchematicWnd::DrawLabelFrame(Graphics* g, bool filled) {
  if (m_labelTarget.IsEmpty()) return;
  kn::CHighQualityScope hq(g);
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  RectF r = m_labelTarget.GetLabelRect(this, z);
  r.Offset(-ox, -oy);
  const float radius = r.Height * 0.2f;
  if (filled) {
    SolidBrush white{Color(0xFFFFFFFF)};
    kn::FillRoundedRect(g, &white, r.X, r.Y, r.Width, r.Height, radius);
    return;
  }
  if (m_labelTarget.GetLabel().IsEmpty()) {
    if (!CtrlDown()) return;
    SolidBrush fill{Color(kEmptyLabelFill)};
    g->FillRectangle(&fill, r);
  }
  Pen frame(Color(kLabelFrame), z * 0.15f);
  kn::DrawRoundedRect(g, &frame, r.X, r.Y, r.Width, r.Height, radius);
}

void CSchematicWnd::BeginLabelEdit() {
  // While an edit box is open, a further call does nothing, so there is one box at a time.
  if (m_labelEdit.m_hWnd != nullptr || m_labelTarget.IsEmpty()) return;
  const float z = m_modifier.GetZoom();
  float ox, oy;
  m_modifier.GetViewOrigin(&ox, &oy);
  RectF r = m_labelTarget.GetLabelRect(this, z);
  r.Offset(-ox, -oy);
  {
    // A one-pixel image is enough to get a Graphics for measuring. The box takes its height from
    // the sample text at this zoom, not from the label, so an empty label still gets a full line.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    Graphics measure(&scratch);
    const REAL h = kn::MeasureTextString(&measure, "Dummy", "Arial", z * 1.1f, FontStyleRegular, 1000.0f).Height;
    r.Y += h * 0.3f / 1.4f;
    r.Height = h;
  }
  m_bLabelHover = true;
  kn::schematic::DrawOnWindow(this, [&](Graphics* g) { DrawLabelFrame(g, true); });
  CRect e = kn::RectFToRect(r);
  e.OffsetRect(1 + static_cast<int>(z / 8), 0);
  e.top -= static_cast<int>(z / 3);
  // The terms are cut to whole pixels: at zoom 2 the bottom grows by 4 - 0 = 4, at zoom 10 by 1 -
  // 1 = 0.
  e.bottom += std::max(1, static_cast<int>(8 / z)) - static_cast<int>(z / 9);
  if (!m_labelEdit.Create(nullptr, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, e, this, kLabelEditId)) return;
  m_labelEdit.SetWindowText(m_labelTarget.GetLabel());
  m_labelEdit.SetFocus();
  m_labelEdit.SetSel(0, -1);
}

void CSchematicWnd::RenameSelected() {
  const std::vector<CInstHandle> sel = m_modifier.GetSelection();
  // With nothing selected the target becomes empty, and BeginLabelEdit then returns without
  // opening a box.
  m_labelTarget = sel.empty() ? CInstHandle() : sel.front();
  BeginLabelEdit();
}

void CSchematicWnd::EditNextLabel() {
  m_labelTarget = m_modifier.GetNextComponent(m_labelTarget);
  Refresh();
  BeginLabelEdit();
}

void CSchematicWnd::EditPreviousLabel() {
  m_labelTarget = m_modifier.GetPrevComponent(m_labelTarget);
  Refresh();
  BeginLabelEdit();
}

void CSchematicWnd::OnLabelEditEnd(const CString& text, bool byTab, bool byClickOutside) {
  const CInstHandle target = m_labelTarget;
  // Unchanged text commits nothing, so merely leaving the box adds no undo step.
  if (!target.IsEmpty() && text != target.GetLabel()) {
    CommitAction(new ActRenameComponent(&m_modifier, target, text));
  }
  if (byTab) {
    m_bPressed = false;
    m_pressed = CInstHandle();
    // The commit forgets the target; the move goes on from the component
    // just renamed.
    m_labelTarget = target;
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) EditPreviousLabel();
    else EditNextLabel();
    return;
  }
  m_labelTarget = CInstHandle();
  // The click that ended the edit is played back as a move and a press at the cursor, so that it
  // also acts on what lies there. The target is emptied beforehand, because the press may choose a
  // new one.
  if (byClickOutside) {
    m_bPressed = false;
    m_pressed = CInstHandle();
    m_bLabelHover = false;
    Refresh();
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
    SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(cursor.x, cursor.y));
    m_bLButtonDown = false;
    return;
  }
  Refresh();
}
