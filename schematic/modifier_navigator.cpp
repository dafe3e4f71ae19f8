// CSchematicModifier: the navigator bar and the zoom slider that attach to
// it, and the moves along the navigation path (the editor's number keys,
// stepping forward).
#include <algorithm>

#include "core/synth.h"
#include "modules/inst_custom.h"
#include "schematic/navigator_bar.h"
#include "schematic/schematic_modifier.h"
#include "schematic/schematic_wnd.h"

// A control is detached only while it still names this modifier, since it may have been attached
// to another one in the meantime.
CSchematicModifier::~CSchematicModifier() {
  if (m_pNavigator && m_pNavigator->m_pModifier == this) m_pNavigator->Attach(nullptr);
  if (m_pZoomCtrl && m_pZoomCtrl->m_pModifier == this) m_pZoomCtrl->Attach(nullptr);
  m_pNavigator = nullptr;
  m_pZoomCtrl = nullptr;
}

// The new pointer is stored before the old bar is detached: CNavigatorBar::Attach clears
// m_pNavigator only if it still points at that bar, so the new value survives.
void CSchematicModifier::SetNavigator(CNavigatorBar* navigator) {
  if (navigator == m_pNavigator) return;
  CNavigatorBar* old = m_pNavigator;
  m_pNavigator = navigator;
  if (old && old->m_pModifier == this) old->Attach(nullptr);
  if (navigator == nullptr) return;
  navigator->Attach(this);
  const auto at = std::find(m_path.begin(), m_path.end(), GetCurrentModulePtr());
  navigator->SetPath(m_path, at == m_path.end() ? 0 : static_cast<int>(at - m_path.begin()));
}

void CSchematicModifier::SetZoomControl(CZoomSlider* slider) {
  if (slider == m_pZoomCtrl) return;
  CZoomSlider* old = m_pZoomCtrl;
  m_pZoomCtrl = slider;
  if (old && old->m_pModifier == this) old->Attach(nullptr);
  if (slider == nullptr) return;
  slider->Attach(this);
  slider->SetRange(GetZoom(), 1.0f, 200.0f, 0.01f);
}

// The flag is turned round for the bar: true repaints the whole bar, false just the current cell
// and only while that is in view.
void CSchematicModifier::UpdateNavigator(bool always) {
  if (m_pNavigator) m_pNavigator->Update(!always);
}

void CSchematicModifier::NotifyZoomChanged() {
  if (m_pZoomCtrl) m_pZoomCtrl->SetZoom(GetZoom());
  UpdateNavigator(true);
}

void CSchematicModifier::FollowEnteredModule(CInstCustom* module) {
  if (m_pNavigator == nullptr) return;
  const auto at = std::find(m_path.begin(), m_path.end(), module);
  if (at == m_path.end()) {
    RebuildPath();
  } else {
    m_pNavigator->SetCurrent(static_cast<int>(at - m_path.begin()), true);
  }
}

// The bar decides whether the path grows, is cut or stays, and m_path is copied back from it so
// the two agree. With A, B, C and A current, entering B keeps all three and selects C.
void CSchematicModifier::PushEnteredModule() {
  if (m_pNavigator == nullptr) return;
  m_pNavigator->Push(GetCurrentModulePtr(), true);
  m_path = m_pNavigator->GetPath();
  const int next = m_pNavigator->GetCurrent() + 1;
  if (next < static_cast<int>(m_path.size())) {
    SetSelected(CInstHandle(m_path[static_cast<size_t>(next)]), true);
  }
}

void CSchematicModifier::DropModuleFromPath(CInstHandle module) {
  if (m_pNavigator == nullptr) return;
  const auto at = std::find(m_path.begin(), m_path.end(), module.AsModule());
  // The first entry is never dropped. A module found at index 2 of four leaves two entries, here
  // and in the bar.
  if (at == m_path.end() || at == m_path.begin()) return;
  const int j = static_cast<int>(at - m_path.begin());
  m_pNavigator->Truncate(j);
  m_path.resize(static_cast<size_t>(j));
}

int CSchematicModifier::GoToPathEntry(int i) {
  if (m_pNavigator == nullptr || m_path.empty() || m_pSynth == nullptr || i < 0) return 0;
  const int count = static_cast<int>(m_path.size());
  // An index past the end changes nothing and returns the number of entries.
  if (i >= count) return count;
  ShowThroughEngine(m_path[static_cast<size_t>(i)], nullptr);
  ClearSelection(true);
  if (i + 1 < count) m_selection.push_back(CInstHandle(m_path[static_cast<size_t>(i + 1)]));
  if (m_pWnd) {
    m_pWnd->Refresh();
    m_pWnd->RedrawToolboxWnd();
  }
  if (m_pZoomCtrl) m_pZoomCtrl->SetZoom(GetZoom());
  return i;
}

// GoToPathEntry shows the module but leaves the bar's current cell alone, so SetCurrent follows.
// With three entries n = 7 becomes 2; an empty path gives -1 and nothing happens.
void CSchematicModifier::GoToPathLevel(int n) {
  n = std::min(n, static_cast<int>(m_path.size()) - 1);
  if (n < 0 || m_pNavigator == nullptr) return;
  GoToPathEntry(n);
  m_pNavigator->SetCurrent(n, true);
}

bool CSchematicModifier::GoForward() { return m_pNavigator != nullptr && m_pNavigator->Forward(); }
