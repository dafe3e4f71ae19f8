/*
 * Builds, switches and stores a module's two automatic panel bundles, and implements the module
 * operations that drive them. A bundle is made when it is first asked for, with its parts joined
 * by private links. Switching it off deactivates the parts and detaches the links but keeps the
 * objects, so the panel's settings are still there when it is switched on again. The flag m_bOn
 * tells whether a bundle is in use, and the module's creation, toggle and query methods all go by
 * it or by the part pointers.
 */
#include "modules/auto_gui.h"

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/link.h"
#include "modules/inst_custom.h"
#include "modules/panel_root.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"

namespace {

// View, the kind of the bundles' wireless connectors.
constexpr int kViewKind = 7;

// May give null, which the callers carry along until IsComplete reports it.
CInst* MakePart(CInstCustom* module, short type) {
  return kn::CreateComponentOfType(module->GetSynth(), module, type, 0, 0);
}

// A link of the module from from's output 0 to to's input 0, attached to
// both connectors and kept out of the module's link list.
CLink* MakeLink(CInstCustom* module, CInst* from, CInst* to) {
  if (from == nullptr || to == nullptr || from->GetOutputCount() == 0 || to->GetInputCount() == 0) {
    return nullptr;
  }
  auto* link = new CLink(module);
  link->SetStart(from->OutputAt(0));
  link->SetEnd(to->InputAt(0));
  link->m_pStart->OnLinksChanged();
  link->m_pEnd->OnLinksChanged();
  return link;
}

// RemoveLink has to follow Reattach: the link must not stay in the module's link list, or it would
// be drawn and written with the module's own links.
void Reattach(CInstCustom* module, CLink* link) {
  if (link == nullptr) return;
  link->Reattach();
  module->m_pContents->RemoveLink(link);
}

void Detach(CLink* link, bool notify) {
  if (link) link->Detach(notify);
}

// Destroys a detached link: its connectors no longer hold it.
void DeleteDetached(CLink*& link) {
  delete link;
  link = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Automatic front panel

CAutoGUI::CAutoGUI(CInstCustom* module, bool on) : m_bOn(on), m_pModule(module) {
  m_pPanel = MakePart(module, kn::kFrontPanelRootType);
  // The same object as m_pPanel seen through another type, so only m_pPanel is deleted.
  m_pRoot = dynamic_cast<kn::PanelRoot*>(m_pPanel);
  if (m_pRoot) m_pRoot->SetMouseMovesDefault(true);
  m_pWirelessIn = dynamic_cast<CInstWirelessIn*>(MakePart(module, CInstWirelessIn::kType));
  m_pWirelessOut = dynamic_cast<CInstWirelessOut*>(MakePart(module, CInstWirelessOut::kType));
  m_pLinkIn = MakeLink(module, m_pWirelessIn, m_pPanel);
  m_pLinkOut = MakeLink(module, m_pPanel, m_pWirelessOut);
  if (m_pWirelessOut) m_pWirelessOut->SetInType(0, kViewKind);
  if (m_pWirelessIn) m_pWirelessIn->SetOutType(0, kViewKind);
}

CAutoGUI::~CAutoGUI() {
  // The links let go while the connectors at both ends still exist. Only then are the parts
  // deleted, and the link objects go last.
  Detach(m_pLinkIn, false);
  Detach(m_pLinkOut, false);
  delete m_pPanel;
  delete m_pWirelessIn;
  delete m_pWirelessOut;
  DeleteDetached(m_pLinkIn);
  DeleteDetached(m_pLinkOut);
}

// A non-null m_pRoot also proves that m_pPanel exists and is a panel root, so m_pPanel needs no
// test of its own.
bool CAutoGUI::IsComplete() const {
  return m_pRoot != nullptr && m_pWirelessIn != nullptr && m_pWirelessOut != nullptr &&
         m_pLinkIn != nullptr && m_pLinkOut != nullptr;
}

void CAutoGUI::Switch(bool on) {
  // Nothing to switch, but an explicit request still ends a suspension: Switch(false) on a
  // suspended bundle leaves it off with m_bSuspended cleared.
  if (on == m_bOn) {
    m_bSuspended = false;
    return;
  }
  if (on) {
    m_bOn = true;  // before the panel registers: it is no panel of the module's own
    if (m_pPanel) m_pPanel->Activate();
    if (m_pWirelessIn) m_pWirelessIn->Activate();
    if (m_pWirelessOut) m_pWirelessOut->Activate();
    // The links are joined again only after the parts at both ends are active.
    Reattach(m_pModule, m_pLinkIn);
    Reattach(m_pModule, m_pLinkOut);
  } else {
    if (m_pPanel) m_pPanel->Deactivate();
    if (m_pWirelessIn) m_pWirelessIn->Deactivate();
    if (m_pWirelessOut) m_pWirelessOut->Deactivate();
    Detach(m_pLinkIn, true);
    Detach(m_pLinkOut, true);
    // Cleared last, so IsAutoGUIOn still answers true to calls made while the parts are being
    // deactivated and the links detached.
    m_bOn = false;
  }
  m_bSuspended = false;
}

// Turns the bundle off and remembers that it was on. A second call returns early and leaves the
// mark in place.
void CAutoGUI::Suspend() {
  if (!m_bOn) return;
  Switch(false);
  // Set after Switch, which clears the flag on every path.
  m_bSuspended = true;
}

void CAutoGUI::SaveBin(CArchive& ar) {
  if (m_pPanel) m_pPanel->SaveData(ar);
  // The word is written even without a wireless input, so the record keeps its layout.
  ar << static_cast<WORD>(m_pWirelessIn ? m_pWirelessIn->m_nPosition : 0);
}

void CAutoGUI::LoadBin(CArchive& ar, short version) {
  if (m_pPanel) m_pPanel->LoadData(ar, version);
  // Records before version 61 end after the panel; reading a word there would eat into the data
  // that follows.
  if (version >= 61) {
    WORD position = 0;
    ar >> position;
    // The cast back to short restores negative positions: -1 is saved as 65535 and loads as -1.
    // The word is read before this test, so the archive stays in step either way.
    if (m_pWirelessIn) m_pWirelessIn->m_nPosition = static_cast<short>(position);
  }
}

// ---------------------------------------------------------------------------
// Automatic properties panel

CAutoPGUI::CAutoPGUI(CInstCustom* module, bool on) : m_bOn(on), m_pModule(module) {
  m_pPanel = MakePart(module, kn::kPropertiesRootType);
  m_pRoot = dynamic_cast<kn::PanelRoot*>(m_pPanel);
  if (m_pRoot) m_pRoot->SetMouseMovesDefault(true);
  m_pWirelessOut = dynamic_cast<CInstWirelessOut*>(MakePart(module, CInstWirelessOut::kType));
  if (m_pWirelessOut) {
    m_pWirelessOut->SetInType(0, kViewKind);
    m_pWirelessOut->m_sLabel = kn::kPropertiesLabel;
  }
  m_pLink = MakeLink(module, m_pPanel, m_pWirelessOut);
}

CAutoPGUI::~CAutoPGUI() {
  // Same order as in CAutoGUI: detach the link, delete the parts, then delete the link.
  Detach(m_pLink, false);
  delete m_pPanel;
  delete m_pWirelessOut;
  DeleteDetached(m_pLink);
}

bool CAutoPGUI::IsComplete() const {
  return m_pRoot != nullptr && m_pWirelessOut != nullptr && m_pLink != nullptr;
}

// Follows the steps of CAutoGUI::Switch: m_bOn is set before the parts start and cleared after
// they have stopped.
void CAutoPGUI::Switch(bool on) {
  if (on == m_bOn) {
    m_bSuspended = false;
    return;
  }
  if (on) {
    m_bOn = true;
    if (m_pPanel) m_pPanel->Activate();
    if (m_pWirelessOut) m_pWirelessOut->Activate();
    Reattach(m_pModule, m_pLink);
  } else {
    if (m_pPanel) m_pPanel->Deactivate();
    if (m_pWirelessOut) m_pWirelessOut->Deactivate();
    Detach(m_pLink, true);
    m_bOn = false;
  }
  m_bSuspended = false;
}

void CAutoPGUI::Suspend() {
  if (!m_bOn) return;
  Switch(false);
  // Must come after Switch, which would clear it.
  m_bSuspended = true;
}

void CAutoPGUI::SaveBin(CArchive& ar) {
  if (m_pPanel) m_pPanel->SaveData(ar);
}

void CAutoPGUI::LoadBin(CArchive& ar, short version) {
  if (m_pPanel) m_pPanel->LoadData(ar, version);
}

// ---------------------------------------------------------------------------
// The module's operations

void CInstCustom::CreateAutoGUI() {
  // A panel found while the bundle is off is the module's own, and it wins. While the bundle is
  // on, the panel found may be the bundle's, so it does not block the call.
  if (FindFrontPanel() != nullptr && !(m_pAutoGUI && m_pAutoGUI->m_bOn)) return;
  if (m_pAutoGUI) {
    m_pAutoGUI->Switch(true);
    return;
  }
  auto* bundle = new CAutoGUI(this, true);
  // An incomplete bundle is thrown away, so m_pAutoGUI stays null and a later call tries again.
  if (!bundle->IsComplete()) {
    delete bundle;
    return;
  }
  m_pAutoGUI = bundle;
}

bool CInstCustom::CanToggleAutoGUI() const {
  // Switching off is possible whenever the bundle is on; switching on needs a module without front
  // panels.
  if (m_pAutoGUI && m_pAutoGUI->m_bOn) return true;
  return CountFrontPanels() == 0;
}

// Switching on can come to nothing, since CreateAutoGUI returns silently when it refuses. Callers
// can ask CanToggleAutoGUI beforehand and IsAutoGUIOn afterwards.
void CInstCustom::ToggleAutoGUI() {
  if (m_pAutoGUI == nullptr || !m_pAutoGUI->m_bOn) {
    CreateAutoGUI();
    return;
  }
  m_pAutoGUI->Switch(false);
  RefreshPanelAndConnectors();
}

bool CInstCustom::IsAutoGUIOn() const { return m_pAutoGUI && m_pAutoGUI->m_bOn; }
// Also returns the panel of a bundle that is switched off; IsAutoGUIOn tells the difference.
kn::PanelRoot* CInstCustom::GetAutoGUIPanel() const {
  return m_pAutoGUI ? m_pAutoGUI->m_pRoot : nullptr;
}
CInst* CInstCustom::GetAutoGUIWirelessIn() const {
  return m_pAutoGUI ? m_pAutoGUI->m_pWirelessIn : nullptr;
}
CInst* CInstCustom::GetAutoGUIWirelessOut() const {
  return m_pAutoGUI ? m_pAutoGUI->m_pWirelessOut : nullptr;
}
// The test of inst keeps a null argument from matching a missing part. The answer does not depend
// on whether the bundle is on.
bool CInstCustom::IsAutoGUIPanel(const CInst* inst) const {
  return inst && m_pAutoGUI && m_pAutoGUI->m_pPanel == inst;
}
bool CInstCustom::IsAutoGUIWirelessIn(const CInst* inst) const {
  return inst && m_pAutoGUI && m_pAutoGUI->m_pWirelessIn == inst;
}
bool CInstCustom::IsAutoGUIWirelessOut(const CInst* inst) const {
  return inst && m_pAutoGUI && m_pAutoGUI->m_pWirelessOut == inst;
}

// The rules of CreateAutoGUI, applied to the properties panel: the module's own panel wins, an
// existing bundle is reused, and an incomplete one is dropped.
void CInstCustom::CreateAutoPGUI() {
  if (FindPropertiesPanel() != nullptr && !(m_pAutoPGUI && m_pAutoPGUI->m_bOn)) return;
  if (m_pAutoPGUI) {
    m_pAutoPGUI->Switch(true);
    return;
  }
  auto* bundle = new CAutoPGUI(this, true);
  if (!bundle->IsComplete()) {
    delete bundle;
    return;
  }
  m_pAutoPGUI = bundle;
}

bool CInstCustom::CanToggleAutoPGUI() const {
  if (m_pAutoPGUI && m_pAutoPGUI->m_bOn) return true;
  return FindPropertiesPanel() == nullptr;
}

void CInstCustom::ToggleAutoPGUI() {
  if (m_pAutoPGUI == nullptr || !m_pAutoPGUI->m_bOn) {
    CreateAutoPGUI();
    return;
  }
  m_pAutoPGUI->Switch(false);
  RefreshPanelAndConnectors();
}

bool CInstCustom::IsAutoPGUIOn() const { return m_pAutoPGUI && m_pAutoPGUI->m_bOn; }
kn::PanelRoot* CInstCustom::GetAutoPGUIPanel() const {
  return m_pAutoPGUI ? m_pAutoPGUI->m_pRoot : nullptr;
}
CInst* CInstCustom::GetAutoPGUIWirelessOut() const {
  return m_pAutoPGUI ? m_pAutoPGUI->m_pWirelessOut : nullptr;
}
bool CInstCustom::IsAutoPGUIPanel(const CInst* inst) const {
  return inst && m_pAutoPGUI && m_pAutoPGUI->m_pPanel == inst;
}
bool CInstCustom::IsAutoPGUIWirelessOut(const CInst* inst) const {
  return inst && m_pAutoPGUI && m_pAutoPGUI->m_pWirelessOut == inst;
}
