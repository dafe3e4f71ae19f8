// The module's local operations answered from its contents or its shown
// panel: deactivation (which reaches every component inside, at every
// depth), registration with the engine, reload, shared code,
// the connector-kind category test, and the mouse, cursor and window of the
// body.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/schematic_services.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/view_children.h"

namespace {
// The "Developer" component's catalogue type.
constexpr short kDeveloperType = 405;
}  // namespace

void CInstCustom::Deactivate() {
  UnregisterFromSynth();
  CInst::Deactivate();
  UnregisterFromParent();
}

bool CInstCustom::HasConnectorType(int nameIndex) {
  // The kind-name table has one entry more than the kind codes below it.
  const int kind = nameIndex > 5 ? nameIndex - 1 : nameIndex;
  for (int k = 0; k < GetInputCount(); ++k) {
    if (InputAt(k)->GetType() == kind) return true;
  }
  for (int k = 0; k < GetOutputCount(); ++k) {
    if (OutputAt(k)->GetType() == kind) return true;
  }
  return false;
}

CInst* CInstCustom::FindDeveloperComponent() const {
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    CInst* child = m_pContents->GetChild(i);
    if (child && child->m_pSymbol && child->m_pSymbol->m_nType == kDeveloperType) return child;
  }
  return nullptr;
}

bool CInstCustom::IsHighLevel() {
  if (FindDeveloperComponent() != nullptr) return false;
  return CInst::IsHighLevel();
}

void CInstCustom::Reload() {
  // The registered "To Child MGUIs" collects the child panels again.
  if (auto* list = dynamic_cast<kn::ViewChildrenList*>(m_pViewChildren)) list->ClearList();
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    CInst* child = m_pContents->GetChild(i);
    if (child && child->IsModule()) child->Reload();
  }
}

void CInstCustom::FreeSharedCode() {
  for (int i = 0; i < m_pContents->GetChildCount(); ++i) {
    if (CInst* child = m_pContents->GetChild(i)) child->FreeSharedCode();
  }
}

namespace {
// Tells every child of the module (a child module tells its own in turn, so
// the whole tree is told) and then the components of its notify list that
// are no children (the automatic panels' parts), each once. The list is
// made first: a component told may leave or join either.
template <typename Fn>
void TellComponentsInside(CInstCustom* module, Fn fn) {
  if (module->GetSynth() == nullptr || module->m_pContents == nullptr) return;
  std::vector<CInst*> told;
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    if (CInst* child = module->m_pContents->GetChild(i)) told.push_back(child);
  }
  const std::size_t children = told.size();
  for (CInst* inst : module->GetNotifyList()) {
    if (std::find(told.begin(), told.begin() + static_cast<std::ptrdiff_t>(children), inst) ==
        told.begin() + static_cast<std::ptrdiff_t>(children)) {
      told.push_back(inst);
    }
  }
  for (CInst* inst : told) fn(inst);
}
}  // namespace

// Every component inside, at every depth, and the parts of the automatic
// panels let go of what they hold of the engine (their threads, devices,
// timers and registrations) and take it again: a module taken out of its
// parent (Deactivate) stops all that runs inside it, as deleting each of
// them alone would, and one put back (Activate) starts it again. The links
// inside stay as they are: the module takes them along.
void CInstCustom::UnregisterFromSynth() {
  TellComponentsInside(this, [](CInst* inst) { inst->UnregisterFromSynth(); });
}

void CInstCustom::RegisterWithSynth() {
  TellComponentsInside(this, [](CInst* inst) { inst->RegisterWithSynth(); });
}

// ---------------------------------------------------------------------------
// The body and its panel

namespace {

bool IsPressOrDoubleClick(int kind) {
  return kind == CMouseMsg::LButtonDown || kind == CMouseMsg::RButtonDown ||
         kind == CMouseMsg::LButtonDblClk || kind == CMouseMsg::RButtonDblClk;
}

// Marks the module as the engine's pressed module for a press or double
// click while the panel handles it; the mark is null again afterwards,
// whatever the kind and even when the handling throws.
class PressedModuleMark {
 public:
  PressedModuleMark(CSynth* synth, CInstCustom* module, int kind) : m_pSynth(synth) {
    if (m_pSynth && IsPressOrDoubleClick(kind)) m_pSynth->m_pPressedModule = module;
  }
  ~PressedModuleMark() {
    if (m_pSynth) m_pSynth->m_pPressedModule = nullptr;
  }
  PressedModuleMark(const PressedModuleMark&) = delete;
  PressedModuleMark& operator=(const PressedModuleMark&) = delete;

 private:
  CSynth* m_pSynth;
};

}  // namespace

void CInstCustom::OnBodyMouse(CMouseMsg* msg) {
  if (m_pPanel == nullptr || msg == nullptr) return;
  const PressedModuleMark mark(GetSynth(), this, msg->m_nKind);
  m_pPanel->Inst()->OnBodyMouse(msg);
}

void CInstCustom::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  *x = static_cast<int>(zoom * static_cast<float>(m_x + m_nBodyOffsetX - 1));
  *y = static_cast<int>(zoom * static_cast<float>(m_y + m_nBodyOffsetY));
  *w = static_cast<int>(zoom * static_cast<float>(GetBodyWidth() + 2));
  *h = static_cast<int>(zoom * static_cast<float>(GetBodyHeight()));
}

bool CInstCustom::HitTest(int x, int y, float zoom) {
  // Pixels relative to the grid position.
  const auto fx = static_cast<float>(static_cast<int>(static_cast<float>(x) - zoom * m_x));
  const auto fy = static_cast<float>(static_cast<int>(static_cast<float>(y) - zoom * m_y));
  const auto ox = static_cast<float>(m_nBodyOffsetX);
  const auto oy = static_cast<float>(m_nBodyOffsetY);
  const auto w = static_cast<float>(GetBodyWidth());
  const auto h = static_cast<float>(GetBodyHeight());
  if (fx < zoom * (ox - 1.0f) || fx > zoom * (ox + w + 1.0f)) return false;
  return !(fy < zoom * oy || fy > zoom * (oy + h));
}

bool CInstCustom::HitTestPanel(float x, float y) {
  if (m_pPanel == nullptr) return false;
  return m_pPanel->Inst()->HitTestPanel(x, y);
}

void CInstCustom::DrawOutline(CDC* dc, float zoom, int x, int y) {
  kn::SchematicPainter* painter = kn::GetSchematicPainter();
  if (painter == nullptr) return;
  const float left = static_cast<float>(x + m_nBodyOffsetX);
  const float top = static_cast<float>(y + m_nBodyOffsetY);
  const CRect rect(static_cast<int>(zoom * left), static_cast<int>(zoom * top),
                   static_cast<int>(zoom * (left + static_cast<float>(GetBodyWidth()))),
                   static_cast<int>(zoom * (top + static_cast<float>(GetBodyHeight()))));
  painter->DrawOutlineRect(dc, rect, RGB(0, 255, 0), 3);
}

bool CInstCustom::HitTestBody(float x, float y) {
  if (m_pPanel == nullptr) return false;
  const kn::PanelRect r = m_pPanel->GetViewRect();
  if (x < r.x || x > r.x + r.width || y < r.y || y > r.y + r.height) return false;
  CInst* root = m_pPanel->Inst();
  CInstOutput* out = root->OutputAt(0);
  if (out == nullptr) return false;
  // The query's flag: the panel is in use, not being arranged.
  return out->L2R_MouseQuery(m_bEditPanel ? 0 : 1, root->NewEventId(), x - r.x, y - r.y, 0);
}

int CInstCustom::GetBodyCursor(int x, int y) {
  // The point comes in pixels of the parent's schematic; without a parent
  // there is no such schematic.
  if (m_pPanel == nullptr || m_pParent == nullptr) return 0;
  const float zoom = kn::AsModule(m_pParent)->GetZoom();
  const float gx = (static_cast<float>(x) - zoom * m_x) / zoom;
  const float gy = (static_cast<float>(y) - zoom * m_y) / zoom;
  const kn::PanelRect r = m_pPanel->GetViewRect();
  // Both edges of the client rectangle belong to it.
  if (gx < r.x || gx > r.x + r.width || gy < r.y || gy > r.y + r.height) return 0;
  const int cursor = m_pPanel->GetMouseCursorAt(gx - r.x, gy - r.y);
  return cursor == -1 ? 0 : cursor;
}

void CInstCustom::CreateWnd(CWnd* wnd, float zoom, int x, int y) {
  if (m_pPanel) m_pPanel->Inst()->CreateWnd(wnd, zoom, x, y);
}

bool CInstCustom::HasGuiWindow() {
  return m_pPanel != nullptr && m_pPanel->GetCaptureLink() != nullptr;
}
