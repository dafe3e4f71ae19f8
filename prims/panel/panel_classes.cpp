/*
 * Binds the type number of each front-panel component to the function that creates its class.
 * RegisterPanelClasses makes one pass, registering some classes directly and leaving others to the
 * register functions of their own families. CreateComponentOf is instantiated here for every class
 * named, which needs the complete class, so a new line also needs the header that defines its
 * class. The numbers follow no order, and those registered directly are all different.
 */
#include "prims/panel/panel_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/panel/bitmap_classes.h"
#include "prims/panel/adsr_control.h"
#include "prims/panel/builtin_controls.h"
#include "prims/panel/colour_dialog.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/drag_accumulate.h"
#include "prims/panel/drop_list.h"
#include "prims/panel/text_component.h"
#include "prims/panel/edit_string.h"
#include "prims/panel/edit_value_boxes.h"
#include "prims/panel/gradients.h"
#include "prims/panel/graph_display_classes.h"
#include "prims/panel/gui_edit.h"
#include "prims/panel/gui_object.h"
#include "prims/panel/index_selector.h"
#include "prims/panel/key_primitives.h"
#include "prims/panel/message_box.h"
#include "prims/panel/mod_start.h"
#include "prims/panel/module_view_links.h"
#include "prims/panel/mouse_area.h"
#include "prims/panel/mouse_drag.h"
#include "prims/panel/mouse_primitives.h"
#include "prims/panel/poly_slider.h"
#include "prims/panel/popup_list.h"
#include "prims/panel/redraw.h"
#include "prims/panel/shapes.h"
#include "prims/panel/text.h"
#include "prims/panel/transforms.h"
#include "prims/panel/trigger_button.h"
#include "prims/panel/view_area.h"

namespace kn {

void RegisterPanelClasses() {
  // The number of this class is not in the list below; like the edit box, graph display, built-in
  // control and bitmap families, it is set inside the function called. Look there too before
  // giving out a new number.
  RegisterTextComponentClass();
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
  // The compiler cannot tell whether a number belongs to its class. Exchanging two of these four
  // lines would still build and would quietly create the wrong component.
  RegisterComponentClass(422, &CreateComponentOf<CInstGridToPixel>);
  RegisterComponentClass(423, &CreateComponentOf<CInstGridToPixelArea>);
  RegisterComponentClass(424, &CreateComponentOf<CInstPixelToGrid>);
  RegisterComponentClass(425, &CreateComponentOf<CInstPixelToGridArea>);
  RegisterComponentClass(54, &CreateComponentOf<CInstFloatToArea>);
  RegisterComponentClass(130, &CreateComponentOf<CInstAreaToFloat>);
  RegisterComponentClass(133, &CreateComponentOf<CInstAreaAdd>);
  // Types 70 and 370 create the same class, so a change to CInstInertView reaches both.
  RegisterComponentClass(70, &CreateComponentOf<CInstInertView>);
  RegisterComponentClass(370, &CreateComponentOf<CInstInertView>);
  // Colour, pen, font and format values; shapes, gradients and text.
  RegisterComponentClass(403, &CreateComponentOf<CInstColour>);
  RegisterComponentClass(223, &CreateComponentOf<CInstColourToInt>);
  RegisterComponentClass(64, &CreateComponentOf<CInstIntToColour>);
  RegisterComponentClass(214, &CreateComponentOf<CInstPen>);
  RegisterComponentClass(215, &CreateComponentOf<CInstFont>);
  RegisterComponentClass(216, &CreateComponentOf<CInstStringFormat>);
  RegisterComponentClass(62, &CreateComponentOf<CInstDrawLine>);
  // In the next two pairs the numbers run against the order of the lines: 219 is CInstDrawRect and
  // 218 CInstDrawFRect, 221 is CInstDrawEllipse and 220 CInstDrawFEllipse.
  RegisterComponentClass(219, &CreateComponentOf<CInstDrawRect>);
  RegisterComponentClass(218, &CreateComponentOf<CInstDrawFRect>);
  RegisterComponentClass(221, &CreateComponentOf<CInstDrawEllipse>);
  RegisterComponentClass(220, &CreateComponentOf<CInstDrawFEllipse>);
  RegisterComponentClass(98, &CreateComponentOf<CInstDrawRRect>);
  RegisterComponentClass(53, &CreateComponentOf<CInstDrawFRRect>);
  RegisterComponentClass(109, &CreateComponentOf<CInstDrawArc>);
  RegisterComponentClass(446, &CreateComponentOf<CInstFillLinearGradRect>);
  RegisterComponentClass(447, &CreateComponentOf<CInstFillRadialGradRect>);
  RegisterComponentClass(96, &CreateComponentOf<CInstDrawText>);
  // Mouse and keys.
  RegisterComponentClass(89, &CreateComponentOf<CInstMouseLDown>);
  RegisterComponentClass(213, &CreateComponentOf<CInstMouseLUp>);
  RegisterComponentClass(209, &CreateComponentOf<CInstMouseRDown>);
  RegisterComponentClass(333, &CreateComponentOf<CInstMouseRUp>);
  RegisterComponentClass(334, &CreateComponentOf<CInstMouseLDoubleClick>);
  RegisterComponentClass(335, &CreateComponentOf<CInstMouseRDoubleClick>);
  RegisterComponentClass(222, &CreateComponentOf<CInstMouseMove>);
  // Types 225 and 499 both create CInstMouseOver, which does not look at its type number and so
  // behaves the same under either.
  RegisterComponentClass(225, &CreateComponentOf<CInstMouseOver>);
  RegisterComponentClass(499, &CreateComponentOf<CInstMouseOver>);
  RegisterComponentClass(426, &CreateComponentOf<CInstMouseCapture>);
  RegisterComponentClass(442, &CreateComponentOf<CInstMouseMoveBlocker>);
  RegisterComponentClass(329, &CreateComponentOf<CInstShowCursor>);
  RegisterComponentClass(65, &CreateComponentOf<CInstDrawMArea>);
  // The two drag classes are not interchangeable: CInstMouseDrag reports the message's view
  // position and becomes the engine's drag owner, while CInstMouseDragAbs reports the panel
  // position and never becomes owner.
  RegisterComponentClass(55, &CreateComponentOf<CInstMouseDrag>);
  RegisterComponentClass(102, &CreateComponentOf<CInstMouseDragAbs>);
  // The numbers do not follow the X, Y, XY order: 110 is X, 108 is Y and 111 is XY.
  RegisterComponentClass(110, &CreateComponentOf<CInstMouseDragAcuX>);
  RegisterComponentClass(108, &CreateComponentOf<CInstMouseDragAcuY>);
  RegisterComponentClass(111, &CreateComponentOf<CInstMouseDragAcuXY>);
  RegisterComponentClass(210, &CreateComponentOf<CInstKeyDown>);
  RegisterComponentClass(211, &CreateComponentOf<CInstKeyUp>);
  RegisterComponentClass(253, &CreateComponentOf<CInstIsKeyPressed>);
  // Panels joined across modules.
  RegisterComponentClass(187, &CreateComponentOf<CInstViewChildren>);
  RegisterComponentClass(188, &CreateComponentOf<CInstViewInParent>);
  // Registered apart from CInstDrawTranslate and CInstDrawRotate, which stand near the top as 84
  // and 107.
  RegisterComponentClass(162, &CreateComponentOf<CInstDrawScale>);
  // Property components and the built-in controls of the properties panel.
  RegisterComponentClass(17, &CreateComponentOf<CInstButtonTrigger>);
  RegisterComponentClass(18, &CreateComponentOf<CInstMsgBox>);
  RegisterComponentClass(171, &CreateComponentOf<CInstColourDialog>);
  RegisterComponentClass(408, &CreateComponentOf<CInstIndexSelector>);
  // Controls with a window of their own.
  RegisterComponentClass(193, &CreateComponentOf<CInstGuiEdit>);
  // Lists: the popup list and the drop list (a platform menu).
  RegisterComponentClass(194, &CreateComponentOf<CInstGuiPopupList>);
  RegisterComponentClass(237, &CreateComponentOf<CInstGuiDropList>);
  // Stream controls shaped in the component's body.
  RegisterComponentClass(71, &CreateComponentOf<CInstGuiSlider>);
  RegisterComponentClass(50, &CreateComponentOf<CInstGuiADSR2>);
  // The data edit boxes.
  RegisterEditValueClasses();
  RegisterEditStringClasses();
  RegisterGraphDisplayClasses();
  panel::RegisterBuiltinControls();
  // Bitmaps and colour matrices.
  RegisterBitmapClasses();
}

}  // namespace kn
