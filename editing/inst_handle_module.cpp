// CInstHandle: module operations. Each first tests that the handle holds a
// module and otherwise does nothing and answers 0, false or zero, unless
// said; they forward to the module's own operations.
#include <algorithm>

#include "core/inst.h"
#include "core/synth.h"
#include "editing/inst_handle.h"
#include "modules/inst_custom.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"

// True tells that the component can be entered, not that a view was opened: without a synth
// nothing is shown and the answer is still true.
bool CInstHandle::Enter(CWnd* window, float zoom, int x, int y) const {
  if (m_pInst == nullptr) return false;
  CSynth* synth = m_pInst->GetSynth();
  if (CInstCustom* m = AsModule()) {
    if (synth) synth->ShowModule(m, window, zoom, x, y);
    return true;
  }
  // A reference is not a module itself, so the synth gets the component and looks up what to show.
  if (m_pInst->IsReference()) {
    if (synth) synth->ShowModuleOf(m_pInst, window, zoom, x, y);
    return true;
  }
  return false;
}

float CInstHandle::GetZoom() const {
  CInstCustom* m = AsModule();
  return m ? m->GetZoom() : 0.0f;
}

void CInstHandle::SetZoom(float zoom) const {
  if (CInstCustom* m = AsModule()) m->SetZoom(zoom);
}

// For a component that is no module x and y are left untouched, so the caller should set them
// beforehand.
void CInstHandle::GetViewOrigin(float* x, float* y) const {
  if (CInstCustom* m = AsModule()) m->GetViewOffset(x, y);
}

void CInstHandle::SetViewOrigin(float x, float y) const {
  if (CInstCustom* m = AsModule()) m->SetViewOffset(x, y);
}

bool CInstHandle::HasModuleGui() const {
  CInstCustom* m = AsModule();
  return m && m->m_pPanel != nullptr;
}

bool CInstHandle::IsPanelShown() const {
  CInstCustom* m = AsModule();
  return m && m->IsPanelBorderShown();
}

// Scales position and size alike: at zoom 2 a panel at x 10 with width 40 gives x 20 and width 80.
RectF CInstHandle::GetPanelRect(float zoom) const {
  CInstCustom* m = AsModule();
  if (m == nullptr) return RectF();
  return RectF(m->GetPanelX() * zoom, m->GetPanelY() * zoom, m->GetPanelWidth() * zoom,
               m->GetPanelHeight() * zoom);
}

PointF CInstHandle::GetPanelOrigin(float zoom) const {
  // The offset is horizontal only and grows with the zoom: 3 at zoom 1.5.
  return IsModule() ? PointF(2 * zoom, 0) : PointF();
}

void CInstHandle::SetPanelClientArea(float x, float y, float w, float h, float zoom) const {
  if (CInstCustom* m = AsModule()) m->SetPanelClientArea(x / zoom, y / zoom, w / zoom, h / zoom);
}

bool CInstHandle::GetPanelFlag(int n) const {
  CInstCustom* m = AsModule();
  return m && m->GetPanelFlag(n);
}

bool CInstHandle::HasPropertiesPanel() const {
  CInstCustom* m = AsModule();
  return m && m->HasPropertiesPanel();
}

bool CInstHandle::IsPropertiesModule() const {
  CInstCustom* m = AsModule();
  return m && m->IsShowingPropertiesPanel();
}

void CInstHandle::TogglePropertiesPanel() const {
  CInstCustom* m = AsModule();
  if (m && m->HasPropertiesPanel()) m->TogglePropertiesPanel();
}

void CInstHandle::ToggleFrontPanel() const {
  if (CInstCustom* m = AsModule()) m->ToggleFrontPanel();
}

// False also for a component that is no module, so it does not prove that a front panel exists.
bool CInstHandle::LacksFrontPanel() const {
  CInstCustom* m = AsModule();
  if (m == nullptr) return false;
  // While the properties panel is showing, m_pPanel being set says nothing about the front panel,
  // so m_pFrontPanel is tested as well.
  return m->m_pPanel == nullptr || (m->IsShowingPropertiesPanel() && m->m_pFrontPanel == nullptr);
}

bool CInstHandle::HasChildGuis() const {
  CInstCustom* m = AsModule();
  return m && m->CountFrontPanels() > 0;
}

bool CInstHandle::IsShownInParent() const {
  CInstCustom* m = AsModule();
  return m && m->IsPanelInParent();
}

void CInstHandle::ToggleShowInParent() const {
  if (CInstCustom* m = AsModule()) m->TogglePanelInParent();
}

// The negation makes this true for anything that is no module and for a module without a panel,
// unlike the other queries here.
bool CInstHandle::IsEditPanelOff() const {
  CInstCustom* m = AsModule();
  return !(m && m->m_pPanel != nullptr && m->m_bEditPanel != 0);
}

void CInstHandle::ToggleEditPanel() const {
  // Flips the flag even when there is no panel; IsEditPanelOff goes on answering true until one
  // exists.
  if (CInstCustom* m = AsModule()) m->m_bEditPanel = m->m_bEditPanel ? 0 : 1;
}

bool CInstHandle::IsPropertiesOpen() const {
  CInstCustom* m = AsModule();
  // The open state is bit 0 of m_flags; the remaining bits hold other state.
  return m && (m->m_flags & 1) != 0;
}

void CInstHandle::SetPropertiesOpen(bool on) const {
  if (CInstCustom* m = AsModule()) {
    // Only bit 0 changes: flags of 6 become 7 when opened and 6 again when closed.
    m->m_flags = static_cast<BYTE>(on ? (m->m_flags | 1) : (m->m_flags & ~1));
  }
}

bool CInstHandle::CanToggleAutoGUI() const {
  CInstCustom* m = AsModule();
  return m && m->CanToggleAutoGUI();
}

void CInstHandle::ToggleAutoGUI() const {
  // The query is true only for a module, so AsModule cannot be null after it. ToggleAutoPGUI
  // relies on the same.
  if (CanToggleAutoGUI()) AsModule()->ToggleAutoGUI();
}

bool CInstHandle::CanToggleAutoPGUI() const {
  CInstCustom* m = AsModule();
  return m && m->CanToggleAutoPGUI();
}

void CInstHandle::ToggleAutoPGUI() const {
  if (CanToggleAutoPGUI()) AsModule()->ToggleAutoPGUI();
}

// These two act on the parent module and so work on any component.
void CInstHandle::RemoveFromParent() const {
  if (m_pInst == nullptr || m_pInst->m_pParent == nullptr) return;
  CInstCustom* parent = kn::AsModule(m_pInst->m_pParent);
  // If the parent's contents did not give up the component, the connectors and the size stay as
  // they are.
  if (!parent->m_pContents->RemoveChild(m_pInst)) return;
  parent->ArrangeConnectors();
  // Sizes are read after the connectors are arranged, so they reflect the new layout. A body of
  // 100 by 40 is passed as 102 by 40.
  parent->Resize(static_cast<float>(parent->GetBodyWidth() + 2),
                 static_cast<float>(parent->GetBodyHeight()));
}

// The component's parent pointer names the module to insert into, so it must be set before this
// call. Unlike RemoveFromParent, this does not resize the parent.
void CInstHandle::InsertIntoParent() const {
  if (m_pInst == nullptr || m_pInst->m_pParent == nullptr) return;
  CInstCustom* parent = kn::AsModule(m_pInst->m_pParent);
  parent->m_pContents->InsertChild(m_pInst);
  parent->ArrangeConnectors();
}

// For changes that alter the parent's connectors while its list of children stays the same.
void CInstHandle::UpdateParentPins() const {
  if (m_pInst && m_pInst->m_pParent) kn::AsModule(m_pInst->m_pParent)->ArrangeConnectors();
}

bool CInstHandle::HasOnlyAudioAndMidiConnectors() const {
  CInstCustom* m = AsModule();
  return m && m->HasOnlyAudioAndMidiConnectors();
}

bool CInstHandle::HasModuleWirelessOutput() const {
  CInstCustom* m = AsModule();
  return m && m->HasModuleWirelessOutput();
}

// Modules and primitives are added up: 3 modules and 10 primitives give 13 components. Both
// pointers must be valid for a module; otherwise neither is written.
void CInstHandle::GetStatistics(int* components, int* links) const {
  CInstCustom* m = AsModule();
  if (m == nullptr) return;
  CInstCustom::Statistics record;
  m->GetStatistics(record, true, true, true, true);
  *components = record.modules + record.primitives;
  *links = record.links;
}

void CInstHandle::RelinkAllWireless() const {
  if (CInstCustom* m = AsModule()) m->RelinkAllWireless();
}

void CInstHandle::ExportVst() const {
  CInstCustom* m = AsModule();
  if (m == nullptr) return;
  // The folder has to exist before the export starts, so it is created first, with its parent
  // folders.
  CreateAllDirectories(GetSettings()->m_sPluginsFolder);
  m->ExportVstPlugin();
}

void CInstHandle::ExportStandalone() const {
  CInstCustom* m = AsModule();
  if (m == nullptr) return;
  // The standalone export prepares the same plugins folder as the VST export.
  CreateAllDirectories(GetSettings()->m_sPluginsFolder);
  m->ExportExe();
}
