// CSchematicModifier: moving, duplicating and resizing the selection,
// creating components, and which catalogue types the shown module accepts.
#include <algorithm>
#include <initializer_list>

#include "core/design_lock.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "schematic/schematic_modifier.h"

namespace {

// The module input and output types and the module's wireless output.
constexpr short kBoundaryTypes[] = {2,   3,   4,   5,   23,  24,  60,  61,  73,  74,
                                    75,  76,  80,  81,  82,  83,  91,  92,  112, 113,
                                    114, 115, 122, 123, 135, 136, 138, 139, 419};

bool HasChildOfType(const CInstCustom* module, short type) {
  if (module->m_pContents == nullptr) return false;
  for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
    CInst* c = module->m_pContents->GetChild(i);
    if (c && !c->IsModule() && c->m_pSymbol && c->m_pSymbol->m_nType == type) return true;
  }
  return false;
}

}  // namespace

void CSchematicModifier::MoveSelection(float dx, float dy, bool notifyNavigator) {
  if (m_selection.empty()) return;
  MoveComponents(m_selection, dx, dy);
  if (notifyNavigator) UpdateNavigator(false);
}

void CSchematicModifier::DuplicateSelection(int dx, int dy) {
  const std::vector<CInstHandle> copies = CInstHandle::CopyAll(m_selection, CInstHandle());
  m_selection = copies;
  if (copies.empty()) return;
  MoveComponents(copies, static_cast<float>(dx), static_cast<float>(dy));
  UpdateNavigator(false);
}

void CSchematicModifier::ResizeComponents(std::vector<CInstHandle> list, float dw, float dh) {
  const float zoom = GetZoom();
  if (list.empty() || !(zoom > 0.0f)) return;
  list.front().ResizeBy(dw / zoom, dh / zoom);
}

CInstHandle CSchematicModifier::CreateComponent(CInstHandle module, int x, int y, short type) {
  CInstCustom* m = module.AsModule();
  if (m == nullptr) return CInstHandle();
  // The module's connectors follow a boundary component that joins it.
  const kn::DesignLock lock;
  CInst* made = m->CreateInstAt(x, y, type, m->GetZoom());
  if (made == nullptr) return CInstHandle();
  m->ArrangeConnectors();
  return CInstHandle(made);
}

int CSchematicModifier::GetAddTypeRule(short type) const {
  if (m_pSynth == nullptr) return 0;
  CInstCustom* shown = GetCurrentModulePtr();
  CInstCustom* inside = shown != nullptr && m_pSynth->m_pCurrentModule != m_pSynth->m_pRootModule
                            ? shown
                            : nullptr;
  auto allowedIf = [](bool ok) { return ok ? 1 : 0; };
  if (std::find(std::begin(kBoundaryTypes), std::end(kBoundaryTypes), type) !=
      std::end(kBoundaryTypes)) {
    return inside ? -1 : 0;
  }
  switch (type) {
    case 6:  // "XMIDI In"
      return allowedIf(!m_pSynth->m_pInstPcKeyboard && !m_pSynth->m_pPcKeyboardSelector);
    case 9:  // "XLeft Out"
      return allowedIf(!m_pSynth->m_pLeftOut);
    case 10:  // "XRight Out"
      return allowedIf(!m_pSynth->m_pRightOut);
    case 16:  // "Module GUI"
      return allowedIf(inside && (inside->CountFrontPanels() == 0 || inside->IsAutoGUIOn()));
    case 400:  // the properties panel's "Module GUI"
      return allowedIf(inside && (!inside->HasPropertiesPanel() || inside->IsAutoPGUIOn()));
    case 158:  // "ASIO In"
      return allowedIf(!m_pSynth->m_pInstAsioIn);
    case 160:  // "ASIO Out"
      return allowedIf(!m_pSynth->m_pInstAsioOut);
    case 169:  // "DS Out"
      return allowedIf(!m_pSynth->m_pInstDirectSoundOut);
    case 486:  // "Voices"
      return allowedIf(!m_pSynth->m_pInstTPVoices);
    case 487:  // "Audio Output"
      return allowedIf(!m_pSynth->m_pInstTPOut);
    case 500:  // "Audio Input"
      return allowedIf(!m_pSynth->m_pInstTPIn);
    case 170:  // "Tooltip Help"
      return allowedIf(inside && !inside->FindTooltipHelp());
    case 187:  // "To Child MGUIs"
      return allowedIf(inside && !inside->m_pViewChildren);
    case 188:  // "To Parent MGUI"
      return allowedIf(inside && !HasChildOfType(inside, 188));
    case 190:  // "Preset Manager"
      return allowedIf(inside && !inside->m_pPresetManager);
    case 202:  // "To Child Presets"
      return allowedIf(inside && !inside->m_pPresetChildren);
    case 427:  // "VST Plugin Info"
    case 453:  // "Delay Compensation"
      return allowedIf(inside && !inside->FindInstByType(type));
    default:
      return -1;
  }
}

bool CSchematicModifier::CanAddType(short type) const { return GetAddTypeRule(type) != 0; }
