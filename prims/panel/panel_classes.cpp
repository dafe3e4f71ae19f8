#include "prims/panel/panel_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/panel/gui_object.h"
#include "prims/panel/mod_start.h"
#include "prims/panel/redraw.h"
#include "prims/panel/transforms.h"
#include "prims/panel/view_area.h"

namespace kn {

void RegisterPanelClasses() {
  RegisterComponentClass(146, &CreateComponentOf<CInstGuiObject>);
  RegisterComponentClass(16, &CreateComponentOf<CInstModStart>);
  RegisterComponentClass(400, &CreateComponentOf<CInstModStartProps>);
  RegisterComponentClass(84, &CreateComponentOf<CInstDrawTranslate>);
  RegisterComponentClass(107, &CreateComponentOf<CInstDrawRotate>);
  RegisterComponentClass(428, &CreateComponentOf<CInstDrawClip>);
  RegisterComponentClass(132, &CreateComponentOf<CInstDrawInvalidate>);
  RegisterComponentClass(131, &CreateComponentOf<CInstDrawInvalidateArea>);
  RegisterComponentClass(477, &CreateComponentOf<CInstSuspendRedraws>);
  RegisterComponentClass(116, &CreateComponentOf<CInstDrawLoop>);
  RegisterComponentClass(420, &CreateComponentOf<CInstViewArea>);
  RegisterComponentClass(421, &CreateComponentOf<CInstViewSize>);
  RegisterComponentClass(422, &CreateComponentOf<CInstGridToPixel>);
  RegisterComponentClass(423, &CreateComponentOf<CInstGridToPixelArea>);
  RegisterComponentClass(424, &CreateComponentOf<CInstPixelToGrid>);
  RegisterComponentClass(425, &CreateComponentOf<CInstPixelToGridArea>);
  RegisterComponentClass(54, &CreateComponentOf<CInstFloatToArea>);
  RegisterComponentClass(130, &CreateComponentOf<CInstAreaToFloat>);
  RegisterComponentClass(133, &CreateComponentOf<CInstAreaAdd>);
  RegisterComponentClass(70, &CreateComponentOf<CInstInertView>);
  RegisterComponentClass(370, &CreateComponentOf<CInstInertView>);
}

}  // namespace kn
