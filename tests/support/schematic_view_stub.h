// A panel window as the engine sees it, for tests: visible, and every
// repaint request ignored. Tests derive from it to watch what they need.
#pragma once

#include "core/ui_services.h"

namespace kn::test {

class SchematicViewStub : public SchematicView {
 public:
  bool IsVisible() override { return true; }
  void RedrawComponent(CInst*) override {}
  void RedrawComponentRect(CInst*, const CRect&) override {}
  void Refresh() override {}
  int NavigatorMode() override { return 0; }
  void UpdateNavigator(bool) override {}
};

}  // namespace kn::test
