// CSchematicModifier: the module buttons offered below the selection, where
// they sit, and the toggles that act on every selected module at once.
#include <algorithm>

#include "modules/module_stream.h"
#include "platform/app_paths.h"
#include "platform/app_settings.h"
#include "schematic/module_export.h"
#include "schematic/schematic_modifier.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

}  // namespace

// The place of a code in this list is the button's place on screen, and GetModuleButton turns that
// place back into a code, so the order of the pushes matters. With two or more components selected
// the list starts 0, 3, 4, and ModuleButtonHover relies on place 2 being "Link Selected" there.
std::vector<int> CSchematicModifier::GetModuleButtons() const {
  const size_t n = m_selection.size();
  const CInstHandle single = n == 1 ? m_selection.front() : CInstHandle();
  std::vector<int> codes{0};
  if (n == 1) codes.push_back(1);
  if (n == 1 && single.CanEnter()) codes.push_back(2);
  if (n >= 1) codes.push_back(3);
  if (n >= 2) codes.push_back(4);
  if (AnySelectedIsModule()) codes.push_back(5);
  if (n == 1 && single.CanToggleAutoPGUI()) codes.push_back(8);
  if (n == 1 && single.CanToggleAutoGUI()) codes.push_back(12);
  const bool childViews = AnySelectedHasChildGuis();
  if (childViews && n == 1) codes.push_back(13);
  if (childViews) codes.push_back(7);
  if (AnySelectedHasModuleGui()) codes.push_back(6);
  if (n == 1) {
    // The two exports are offered in host mode 0 only; in other modes a single module gets code 15
    // instead.
    if (g_nHostMode == 0) {
      if (single.IsModule() && single.GetInputCount() >= 1 && single.GetOutputCount() >= 1 &&
          single.HasOnlyAudioAndMidiConnectors()) {
        codes.push_back(10);
      }
      if (single.IsModule()) codes.push_back(14);
    } else if (single.IsModule()) {
      codes.push_back(15);
    }
  }
  return codes;
}

int CSchematicModifier::GetModuleButton(int i) const {
  const std::vector<int> codes = GetModuleButtons();
  if (i < 0 || i >= static_cast<int>(codes.size())) return -1;
  return codes[static_cast<size_t>(i)];
}

CString CSchematicModifier::GetModuleButtonText(int code) {
  static const char* const kTexts[] = {
      "Delete",          "Set Name",          "Move Into Module",   "Make Module",
      "Link Selected",   "Add to Toolbox",    "Toggle Edit Panel",  "Toggle Show in Parent",
      "Properties",      "Create VST",        "Create VST/VSTi",    "Toggle Auto Sync",
      "Toggle Front Panel", "Toggle Minimize", "Create Standalone", "Front Panel Mode"};
  if (code < 0 || code >= static_cast<int>(std::size(kTexts))) return CString();
  return CString(kTexts[code]);
}

RectF CSchematicModifier::GetModuleButtonRect(int i) const {
  const RectF s = GetSelectionRect(true);
  const float z = GetZoom();
  // Buttons are two grid units wide and touch one another: at zoom 10 with the selection at x =
  // 100, button 2 starts at 100 + 5 + 40 = 145 and ends at 165.
  return RectF(s.X + z / 2 + static_cast<float>(i) * 2 * z, s.Y + s.Height + 1, 2 * z, 2 * z);
}

RectF CSchematicModifier::GetButtonBarRect(int x, int y) const {
  const float z = GetZoom();
  // Five buttons at zoom 10 give a bar 125 wide and 22 high.
  const auto n = static_cast<float>(GetModuleButtons().size());
  return RectF(static_cast<float>(x), static_cast<float>(y), z * (2 * n + 2.5f), 2 * z + 2);
}

int CSchematicModifier::HitTestModuleButton(int x, int y) const {
  const RectF s = GetSelectionRect(true);
  // Written as negated comparisons so that a NaN size is turned away too.
  if (!(s.Width > kEpsilon) || !(s.Height > kEpsilon)) return -1;
  const auto px = static_cast<float>(x);
  const auto py = static_cast<float>(y);
  const int n = static_cast<int>(GetModuleButtons().size());
  for (int i = 0; i < n; ++i) {
    const RectF r = GetModuleButtonRect(i);
    // The right and bottom edges are left out, so a point on the border of two neighbours hits the
    // right-hand one.
    if (px >= r.X && px < r.X + r.Width && py >= r.Y && py < r.Y + r.Height) return i;
  }
  return -1;
}

bool CSchematicModifier::AnySelectedHasChildGuis() const {
  return std::any_of(m_selection.begin(), m_selection.end(),
                     [](const CInstHandle& h) { return h.HasChildGuis(); });
}

bool CSchematicModifier::AnySelectedEditPanelOff() const {
  return std::any_of(m_selection.begin(), m_selection.end(),
                     [](const CInstHandle& h) { return h.HasModuleGui() && h.IsEditPanelOff(); });
}

// anyOff is taken before the loop because the toggles change what it reads. With a mix, the panels
// that are off are toggled and the others left alone; with none off, every component that has a
// module panel is toggled.
void CSchematicModifier::ToggleEditPanels() {
  const bool anyOff = AnySelectedEditPanelOff();
  for (const CInstHandle& h : m_selection) {
    if (h.HasModuleGui() && h.IsEditPanelOff() == anyOff) h.ToggleEditPanel();
  }
}

// Leans the opposite way to ToggleEditPanels: with a mix, the shown ones are toggled, and with
// none shown every component that has child views is.
void CSchematicModifier::ToggleShowInParents() {
  const bool anyShown = AnySelectedShownInParent();
  for (const CInstHandle& h : m_selection) {
    if (h.HasChildGuis() && h.IsShownInParent() == anyShown) h.ToggleShowInParent();
  }
}

void CSchematicModifier::ExportSelectedVst() {
  if (m_selection.size() != 1 || !m_selection.front().IsModule()) return;
  CreateAllDirectories(GetSettings()->m_sPluginsFolder);
  kn::schematic::ExportModule(m_selection.front().AsModule(), kn::schematic::ExportKind::VstPlugin);
}
