#include "prims/panel/panel_classes.h"

#include "modules/inst_custom.h"
#include "prims/panel/gui_object.h"
#include "prims/panel/redraw.h"
#include "prims/panel/transforms.h"
#include "prims/panel/view_area.h"

namespace kn {

namespace {

template <typename C>
CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new C(synth, parent, symbol, x, y);
}

}  // namespace

void RegisterPanelClasses() {
  RegisterComponentClass(146, &Create<CInstGuiObject>);
  RegisterComponentClass(84, &Create<CInstDrawTranslate>);
  RegisterComponentClass(107, &Create<CInstDrawRotate>);
  RegisterComponentClass(428, &Create<CInstDrawClip>);
  RegisterComponentClass(132, &Create<CInstDrawInvalidate>);
  RegisterComponentClass(131, &Create<CInstDrawInvalidateArea>);
  RegisterComponentClass(477, &Create<CInstSuspendRedraws>);
  RegisterComponentClass(116, &Create<CInstDrawLoop>);
  RegisterComponentClass(420, &Create<CInstViewArea>);
  RegisterComponentClass(421, &Create<CInstViewSize>);
  RegisterComponentClass(422, &Create<CInstGridToPixel>);
  RegisterComponentClass(423, &Create<CInstGridToPixelArea>);
  RegisterComponentClass(424, &Create<CInstPixelToGrid>);
  RegisterComponentClass(425, &Create<CInstPixelToGridArea>);
  RegisterComponentClass(54, &Create<CInstFloatToArea>);
  RegisterComponentClass(130, &Create<CInstAreaToFloat>);
  RegisterComponentClass(133, &Create<CInstAreaAdd>);
  RegisterComponentClass(70, &Create<CInstInertView>);
  RegisterComponentClass(370, &Create<CInstInertView>);
}

}  // namespace kn
