// The module's registry of panel roots: which front panel or properties
// panel is shown as the body, the questions the schematic and the panel
// switching ask about it, and the body size that follows from it.
#include <algorithm>

#include "modules/auto_gui.h"
#include "modules/inst_custom.h"

// ---------------------------------------------------------------------------
// Registration

void CInstCustom::AddFrontPanel(kn::PanelRoot* panel) {
  if (panel == nullptr) {
    m_pPanel = nullptr;
    m_pFrontPanel = nullptr;
    ArrangeConnectors();
    return;
  }
  // A panel of the module's own hides the automatic panel of its kind.
  const bool own = !IsAutoGUIPanel(panel->Inst()) && !IsAutoPGUIPanel(panel->Inst());
  if (own) {
    if (panel->IsPropertiesPanel()) {
      if (m_pAutoPGUI && m_pAutoPGUI->m_bOn) m_pAutoPGUI->Suspend();
    } else if (m_pAutoGUI && m_pAutoGUI->m_bOn) {
      m_pAutoGUI->Suspend();
    }
  }

  // A root that activates again while still registered keeps its one entry,
  // so that its removal leaves nothing behind that could dangle.
  if (std::find(m_panels.begin(), m_panels.end(), panel) == m_panels.end()) {
    m_panels.push_back(panel);
  }
  const bool properties = panel->IsPropertiesPanel();
  // A properties panel waits until the module is switched to it.
  if (properties && m_pPanel != nullptr) return;
  m_pPanel = panel;
  if (!properties) m_pFrontPanel = panel;
  panel->ApplyEdgeAnchors();
  ArrangeConnectors();
}

void CInstCustom::RemoveFrontPanel(kn::PanelRoot* panel) {
  // A root unregisters when it is deactivated and again when it is
  // destroyed; the second time it is no longer here and changes nothing.
  const auto it = std::find(m_panels.begin(), m_panels.end(), panel);
  if (it == m_panels.end()) return;
  const bool properties = panel->IsPropertiesPanel();
  const bool own = !IsAutoGUIPanel(panel->Inst()) && !IsAutoPGUIPanel(panel->Inst());
  if (m_pPanel == panel) m_pPanel = nullptr;
  m_panels.erase(it);
  if (panel == m_pFrontPanel) {
    m_pFrontPanel = nullptr;
  } else {
    // Taking away the properties panel brings back the front panel.
    m_pPanel = m_pFrontPanel;
  }
  // The automatic panel that the module's own panel suspended comes back
  // once no panel of that kind of its own is left.
  if (own && properties && m_pAutoPGUI && m_pAutoPGUI->m_bSuspended &&
      FindPropertiesPanel() == nullptr) {
    m_pAutoPGUI->Switch(true);
  } else if (own && !properties && m_pAutoGUI && m_pAutoGUI->m_bSuspended &&
             CountFrontPanels() == 0) {
    m_pAutoGUI->Switch(true);
  }
}

// ---------------------------------------------------------------------------
// Questions about the panels

kn::PanelRoot* CInstCustom::FindFrontPanel() const {
  for (kn::PanelRoot* p : m_panels) {
    if (!p->IsPropertiesPanel()) return p;
  }
  return nullptr;
}

kn::PanelRoot* CInstCustom::FindPropertiesPanel() const {
  for (kn::PanelRoot* p : m_panels) {
    if (p->IsPropertiesPanel()) return p;
  }
  return nullptr;
}

int CInstCustom::CountFrontPanels() const {
  return static_cast<int>(std::count_if(m_panels.begin(), m_panels.end(),
                                        [](kn::PanelRoot* p) { return !p->IsPropertiesPanel(); }));
}

bool CInstCustom::IsShowingPropertiesPanel() const {
  return m_pPanel != nullptr && m_pPanel->IsPropertiesPanel();
}

float CInstCustom::GetPanelX() const { return m_pPanel ? m_pPanel->GetViewRect().x : 0.0f; }
float CInstCustom::GetPanelY() const { return m_pPanel ? m_pPanel->GetViewRect().y : 0.0f; }
float CInstCustom::GetPanelWidth() const { return m_pPanel ? m_pPanel->GetViewRect().width : 0.0f; }
float CInstCustom::GetPanelHeight() const {
  return m_pPanel ? m_pPanel->GetViewRect().height : 0.0f;
}

void CInstCustom::SetPanelClientArea(float x, float y, float width, float height) {
  if (m_pPanel) m_pPanel->SetArea(x, y, width, height, true);
}

bool CInstCustom::GetPanelFlag(int n) const {
  if (m_pPanel == nullptr || n < 0 || n > 3) return false;
  return (m_pPanel->GetFlags() & (1 << n)) != 0;
}

bool CInstCustom::IsPanelBorderShown() const {
  return m_pPanel == nullptr || m_pPanel->HasNoBitmapInput();
}

bool CInstCustom::IsPanelInParent() const {
  return m_pFrontPanel != nullptr && m_pFrontPanel->IsInParent();
}

void CInstCustom::TogglePanelInParent() {
  if (m_pFrontPanel) m_pFrontPanel->SetInParent(!m_pFrontPanel->IsInParent());
}

bool CInstCustom::CollectPanelItems(CObArray& collector) {
  return m_pPanel != nullptr && m_pPanel->CollectGuiInsts(collector);
}

bool CInstCustom::CollectWirelessPanelItems(CObArray& collector, CInstWirelessOut** output) {
  if (m_pPanel == nullptr) {
    if (output) *output = nullptr;
    return false;
  }
  return m_pPanel->CollectGuiInstsViaWireless(collector, output);
}

void CInstCustom::RefreshPanelAndConnectors() {
  if (m_pPanel) m_pPanel->ApplyEdgeAnchors();
  ArrangeConnectors();
}

// ---------------------------------------------------------------------------
// Body size

int CInstCustom::GetBodyWidth() const { return m_pPanel ? m_pPanel->GetAreaWidth() : m_nWidth; }

int CInstCustom::GetBodyHeight() const { return m_pPanel ? m_pPanel->GetAreaHeight() : m_nHeight; }

void CInstCustom::SetBodyWidth(int width) {
  if (m_pPanel) {
    m_pPanel->SetAreaWidth(width);
  } else {
    m_nWidth = width;
  }
}

void CInstCustom::SetBodyHeight(int height) {
  if (m_pPanel) {
    m_pPanel->SetAreaHeight(height);
  } else {
    m_nHeight = height;
  }
}
