// The engine's side of the schematic window's navigation: which module is
// shown, and the children told when the view leaves and enters a module.
#include "core/inst_container.h"
#include "core/module_view.h"
#include "core/engine_components.h"
#include "core/synth.h"
#include "platform/draw/gdiplus.h"

namespace {

// Set once at start, before any engine exists; read-only afterwards.
kn::ModuleViewHooks* g_pModuleViewHooks = nullptr;

}  // namespace

namespace kn {
void SetModuleViewHooks(ModuleViewHooks* hooks) { g_pModuleViewHooks = hooks; }
ModuleViewHooks* GetModuleViewHooks() { return g_pModuleViewHooks; }
}  // namespace kn

namespace {

// The shown module is left: its connectors are put in order, its children
// hear that the view leaves and close their windows.
void LeaveShownModule(CInstContainer* shown) {
  if (shown == nullptr) return;
  if (g_pModuleViewHooks) g_pModuleViewHooks->ArrangeConnectors(shown);
  // The children hear of the leave while their windows are still open; EnterModule mirrors this,
  // opening the windows before it notifies.
  shown->m_pContents->NotifyChildrenLeave();
  shown->m_pContents->CloseChildWindows();
}

void EnterModule(CInstContainer* module, CWnd* window, float zoom, int x, int y) {
  module->m_pContents->OpenChildWindows(window, zoom, x, y);
  module->m_pContents->NotifyChildrenEnter();
}

}  // namespace

// Showing the module that is already shown isn't skipped: it is left and entered again, so its
// child windows close and reopen.
void CSynth::ShowModule(CInstContainer* module, CWnd* window, float zoom, int x, int y) {
  if (module == nullptr) return;
  LeaveShownModule(m_pCurrentModule);
  // A step down into a direct child adds that child's navigation value to the index. The test
  // needs the old m_pCurrentModule, so it must come before the assignment below.
  if (module->m_pParent != nullptr && module->m_pParent == m_pCurrentModule &&
      g_pModuleViewHooks) {
    m_nShownIndex += g_pModuleViewHooks->NavigationValue(module);
  }
  // The root ends any jump made by ShowModuleOf: with m_pShownFrom null the next test can't match,
  // and the index stays -1.
  if (module == m_pRootModule) {
    m_pShownFrom = nullptr;
    m_nShownIndex = -1;
  }
  // Back in the module that holds the reference the view jumped from, the index restarts at 0.
  if (m_pShownFrom != nullptr && m_pShownFrom->m_pParent == module) m_nShownIndex = 0;
  m_pCurrentModule = module;
  EnterModule(module, window, zoom, x, y);
}

// The target is resolved before anything is left, so a reference without a module keeps the
// current view intact.
void CSynth::ShowModuleOf(CInst* reference, CWnd* window, float zoom, int x, int y) {
  if (reference == nullptr || g_pModuleViewHooks == nullptr) return;
  CInstContainer* module = g_pModuleViewHooks->ReferencedModule(reference);
  if (module == nullptr) return;
  LeaveShownModule(m_pCurrentModule);
  m_pShownFrom = reference;
  m_pCurrentModule = module;
  m_nShownIndex = 0;
  EnterModule(module, window, zoom, x, y);
}

// Only the windows are opened here; the children get no enter notice.
void CSynth::OpenCurrentModuleWindows(CWnd* window, float zoom, int x, int y) {
  if (m_pCurrentModule == nullptr) return;
  m_pCurrentModule->m_pContents->OpenChildWindows(window, zoom, x, y);
}

// The region's bounds are relative to the inst's position. Without a container as parent, or
// without hooks, zoom 1 and offset 0 apply.
void CSynth::InvalidateInstRegion(CInst* inst, Gdiplus::Region* region) {
  if (m_pSchematicWnd == nullptr || inst == nullptr || region == nullptr) return;
  Gdiplus::RectF b;
  region->GetBounds(&b);
  float z = 1.0f;
  float ox = 0.0f;
  float oy = 0.0f;
  auto* parent = dynamic_cast<CInstContainer*>(inst->m_pParent);
  if (parent && g_pModuleViewHooks) g_pModuleViewHooks->GetViewFrame(parent, &z, &ox, &oy);
  const int left = static_cast<int>((static_cast<float>(inst->m_x) + b.X) * z - ox);
  // With m_x 100, b.X -5, zoom 2 and ox 30, left is 95 * 2 - 30 = 160; a width of 20 then gives a
  // right edge of 202.
  const int top = static_cast<int>((static_cast<float>(inst->m_y) + b.Y) * z - oy);
  // The 2 extra pixels make up for the fractions that the integer casts cut off.
  InvalidateInst(inst, true, left, top, left + static_cast<int>(b.Width * z + 2.0f),
                 top + static_cast<int>(b.Height * z + 2.0f), true);
}

void CSynth::GetSchematicStats(kn::SchematicStats& record, bool modules, bool primitives, bool links,
                               bool wireless, bool synced) {
  // Counts that aren't asked for keep their defaults.
  record = kn::SchematicStats();
  if ((modules || primitives || links || synced) && m_pRootModule && g_pModuleViewHooks) {
    g_pModuleViewHooks->CountStatistics(m_pRootModule, record, modules, primitives, links, synced);
  }
  if (!wireless) return;
  // Wireless links are summed from the engine's own list, so they need neither hooks nor a root
  // module: outputs with 2 and 3 matched inputs add 5.
  for (CInst* inst : m_wirelessOuts) {
    if (auto* out = dynamic_cast<kn::WirelessOutput*>(inst)) record.wireless += out->MatchedInputCount();
  }
}
