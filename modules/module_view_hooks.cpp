#include "modules/module_view_hooks.h"

#include "core/inst_reference.h"
#include "core/module_view.h"
#include "modules/inst_custom.h"

namespace kn {
namespace {

class ModuleClassViewHooks : public ModuleViewHooks {
 public:
  void ArrangeConnectors(CInstContainer* module) override {
    if (CInstCustom* m = AsModule(module)) m->ArrangeConnectors();
  }
  // A module's navigation value is its edit base: where its edit components'
  // values begin among the items of a reference that shows it.
  int NavigationValue(CInstContainer* module) override {
    CInstCustom* m = AsModule(module);
    return m ? m->m_nEditBase : 0;
  }
  CInstContainer* ReferencedModule(CInst* reference) override {
    auto* ref = dynamic_cast<CInstReference*>(reference);
    return ref ? ref->UpdateShownModule() : nullptr;
  }
  void CountStatistics(CInstContainer* module, SchematicStats& record, bool modules, bool primitives, bool links,
                       bool synced) override {
    if (CInstCustom* m = AsModule(module)) m->GetStatistics(record, modules, primitives, links, synced);
  }
  void GetViewFrame(CInstContainer* module, float* zoom, float* x, float* y) override {
    CInstCustom* m = AsModule(module);
    *zoom = m ? m->GetZoom() : 1.0f;
    *x = 0.0f;
    *y = 0.0f;
    if (m) m->GetViewOffset(x, y);
  }
};

}  // namespace

void InstallModuleViewHooks() {
  static ModuleClassViewHooks hooks;
  SetModuleViewHooks(&hooks);
}

}  // namespace kn
