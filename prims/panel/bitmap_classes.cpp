/*
 * Connects the numbers that stand for component types with the classes that implement them. Each
 * registration passes a number and the address of a CreateComponentOf function instantiated for
 * one class, so no component is made here; only the means to make one is handed over. The includes
 * supply the class definitions that these instantiations name.
 */
#include "prims/panel/bitmap_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "prims/panel/bitmap_arrays.h"
#include "prims/panel/bitmap_draw.h"
#include "prims/panel/bitmap_file.h"
#include "prims/panel/bitmap_makers.h"
#include "prims/panel/bitmap_pixels.h"
#include "prims/panel/colour_matrix.h"

namespace kn {

// A class left out of this list gets no creation function from here, even when its header is
// included. The numbers need not be in order (the arrays use 269, 280, then 270), but no number
// appears twice.
void RegisterBitmapClasses() {
  // Values, files and storage.
  RegisterComponentClass(105, &CreateComponentOf<CInstBitmapFile>);
  RegisterComponentClass(276, &CreateComponentOf<CInstBitmapLoad>);
  RegisterComponentClass(274, &CreateComponentOf<CInstBitmapSave>);
  RegisterComponentClass(281, &CreateComponentOf<CInstBitmapSH>);
  // Arrays.
  RegisterComponentClass(269, &CreateComponentOf<CInstBitmapArray>);
  RegisterComponentClass(280, &CreateComponentOf<CInstBitmapArray2>);
  RegisterComponentClass(270, &CreateComponentOf<CInstBitmapGetAt>);
  // Drawing on a view.
  RegisterComponentClass(106, &CreateComponentOf<CInstDrawBitmap>);
  RegisterComponentClass(172, &CreateComponentOf<CInstDrawBitmapArea>);
  RegisterComponentClass(372, &CreateComponentOf<CInstDrawBitmapRC>);
  // Pixels and channels.
  RegisterComponentClass(375, &CreateComponentOf<CInstGetPixel>);
  RegisterComponentClass(376, &CreateComponentOf<CInstSetPixel>);
  RegisterComponentClass(176, &CreateComponentOf<CInstBitmapToARGB>);
  RegisterComponentClass(175, &CreateComponentOf<CInstARGBtoBitmap>);
  // Colour matrices.
  RegisterComponentClass(373, &CreateComponentOf<CInstColourMatrix>);
  RegisterComponentClass(374, &CreateComponentOf<CInstColourMatrixSet>);
  // Makers and size.
  RegisterComponentClass(282, &CreateComponentOf<CInstBitmapCreate>);
  RegisterComponentClass(278, &CreateComponentOf<CInstBitmapToView>);
  RegisterComponentClass(275, &CreateComponentOf<CInstBitmapResize>);
  RegisterComponentClass(226, &CreateComponentOf<CInstBitmapSize>);
}

}  // namespace kn
