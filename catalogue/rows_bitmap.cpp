// Catalogue rows of the "Bitmap" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 105 "Bitmap"
constexpr ConnectorRow kIn105[] = {
    {kKindString, 0, 3, "Bitmap File Path", "Path", 3},
    {kKindTrigger, 0, 5, "Load Bitmap", "Load", 3},
};
// Width and height come out beside the bitmap, in pixels. The output at row 7 lies below both
// inputs and so sets the box height of 9.
constexpr ConnectorRow kOut105[] = {
    {kKindBitmap, 5, 3, "", nullptr},
    {kKindInt, 5, 5, "Width (pxl)", nullptr},
    {kKindInt, 5, 7, "Height (pxl)", nullptr},
};

// 106 "BmpDraw"
constexpr ConnectorRow kIn106[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Destination Area", "Area"},
    {kKindBitmap, 0, 7, "Source Bitmap", "Bitmap"},
    {kKindInt, 0, 9, "Alpha Transparency (0-255)", "Alpha"},
};
// Type 372 has the same view, area and bitmap inputs under the same name; it takes a colour matrix
// where this one takes an alpha from 0 to 255.
constexpr ConnectorRow kOut106[] = {
    {kKindView, 5, 3, "", nullptr},
};

// 172 "BmpArea"
constexpr ConnectorRow kIn172[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindBitmap, 0, 5, "Bitmap", "Bmp"},
    {kKindArea, 0, 7, "Source Area (pxl)", "Src"},
    {kKindArea, 0, 9, "Destination Area", "Dest"},
    {kKindColourMatrix, 0, 11, "Colour Matrix (opt)", "Matrix"},
};
// The source area is given in pixels, while the destination text names no unit, so the two areas
// should not be assumed to share a scale. The colour matrix is marked as optional.
constexpr ConnectorRow kOut172[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 175 "ARGBtoBitmap"
constexpr ConnectorRow kIn175[] = {
    {kKindInt, 0, 3, "", "w"},
    {kKindInt, 0, 5, "", "h"},
    {kKindIntArray, 0, 7, "", "A"},
    {kKindIntArray, 0, 9, "", "R"},
    {kKindIntArray, 0, 11, "", "G"},
    {kKindIntArray, 0, 13, "", "B"},
    {kKindTrigger, 0, 15, "", nullptr},
};
// Width and height have to come with the four channel arrays, since a flat array does not tell its
// shape: 12 values could be 4 by 3 or 6 by 2.
constexpr ConnectorRow kOut175[] = {
    {kKindBitmap, 5, 3, "", nullptr},
};

// 176 "BmpToARGB"
constexpr ConnectorRow kIn176[] = {
    {kKindBitmap, 0, 3, "", nullptr},
};
// The channels keep the order A, R, G, B of type 175, four rows higher because no width and height
// precede them. The size is not put out here; type 226 supplies it for a trip back through type
// 175.
constexpr ConnectorRow kOut176[] = {
    {kKindIntArray, 5, 3, "A", nullptr},
    {kKindIntArray, 5, 5, "R", nullptr},
    {kKindIntArray, 5, 7, "G", nullptr},
    {kKindIntArray, 5, 9, "B", nullptr},
    {kKindTrigger, 5, 11, "", nullptr},
};

// 226 "Size"
constexpr ConnectorRow kIn226[] = {
    {kKindBitmap, 0, 3, "Source Bitmap", nullptr},
};
constexpr ConnectorRow kOut226[] = {
    {kKindInt, 4, 3, "Width (pxl)", nullptr},
    {kKindInt, 4, 5, "Height (pxl)", nullptr},
};

// 269 "Array"
constexpr ConnectorRow kIn269[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Loads bitmap to specified index", "Load"},
    {kKindString, 0, 9, "Encoder for storing none|bmp|jpeg|gif|tiff|png", "Enc"},
    {kKindTrigger, 0, 11, "Clears the array", "Clear"},
};
// This array is filled from files by path, whereas type 280 takes bitmaps that are already loaded.
// Both put out kKindBitmapArray, which type 270 reads.
constexpr ConnectorRow kOut269[] = {
    {kKindBitmapArray, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Load complete", nullptr},
};

// 270 "GetAt"
constexpr ConnectorRow kIn270[] = {
    {kKindBitmapArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Index of bitmap", "Index"},
    {kKindTrigger, 0, 7, "Get bitmap at specified index", "Get"},
};
// The trigger reports that the fetch is done, so later steps can start from it instead of from the
// "Get" input.
constexpr ConnectorRow kOut270[] = {
    {kKindBitmap, 5, 3, "Bitmap at specified index", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 274 "Save"
constexpr ConnectorRow kIn274[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindString, 0, 5, "Path to file to save to", "Path"},
    {kKindTrigger, 0, 7, "Saves it", "Save"},
    {kKindString, 0, 9, "Encoder bmp|jpeg|gif|tiff|png", "Enc"},
};
// Saving yields no data, so the finish trigger is the only output. Unlike the encoder texts of the
// storing types, the one here does not offer "none", as a file needs a format.
constexpr ConnectorRow kOut274[] = {
    {kKindTrigger, 5, 3, "Finished", nullptr},
};

// 275 "Resize"
constexpr ConnectorRow kIn275[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Scale factor", "Scale"},
    {kKindTrigger, 0, 7, "Do the resize", "Resize"},
};
// One factor serves both directions, so the proportions stay the same: a scale of 0.5 would take
// 200 by 100 pixels to 100 by 50.
constexpr ConnectorRow kOut275[] = {
    {kKindBitmap, 5, 3, "Resized bitmap", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 276 "Load"
constexpr ConnectorRow kIn276[] = {
    {kKindString, 0, 3, "Path to bitmap file", "Path"},
    {kKindTrigger, 0, 5, "Loads the file", "Load"},
    {kKindTrigger, 0, 7, "Deletes the internal bitmap if any", "Clear"},
};
// Unlike type 105 this gives a trigger instead of the size, and its "Clear" input drops the bitmap
// held inside.
constexpr ConnectorRow kOut276[] = {
    {kKindBitmap, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 278 "DrawTo"
constexpr ConnectorRow kIn278[] = {
    {kKindBitmap, 0, 3, "Bitmap to draw on", nullptr},
    {kKindFloat, 0, 5, "Grid Step", "Step"},
    {kKindTrigger, 0, 7, "Performs the drawing operation", "Draw"},
};
// The view output lets drawing components work on the bitmap. The modified bitmap is ready when
// the last trigger comes, so a reader should wait for that one.
constexpr ConnectorRow kOut278[] = {
    {kKindBitmap, 5, 3, "Modified bitmap", nullptr},
    {kKindView, 5, 5, "View for drawing to bitmap", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 280 "Array"
constexpr ConnectorRow kIn280[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Sets bitmap at specified index", "Set"},
    {kKindString, 0, 9, "Encoder for storing none|bmp|jpeg|gif|tiff|png", "Enc"},
    {kKindTrigger, 0, 11, "Clears the array", "Clear"},
};
// Bitmaps are set one index at a time. The "Enc" text lists the storage formats; with jpeg, a
// lossy format, what is read back can differ from what was set.
constexpr ConnectorRow kOut280[] = {
    {kKindBitmapArray, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 281 "S&H"
constexpr ConnectorRow kIn281[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "Store the bitmap", nullptr},
    {kKindString, 0, 7, "Encoder for saving none|bmp|jpeg|gif|tiff|png", "Enc"},
};
// Input and output have the same kind, so this can sit in a bitmap line and hold the picture taken
// at the last trigger.
constexpr ConnectorRow kOut281[] = {
    {kKindBitmap, 5, 3, "Stored bitmap", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 282 "Bitmap"
constexpr ConnectorRow kIn282[] = {
    {kKindInt, 0, 3, "Width (pxl)", "W"},
    {kKindInt, 0, 5, "Height (pxl)", "H"},
    {kKindFloat, 0, 7, "Grid Step", "Step"},
    {kKindTrigger, 0, 9, "Creates the bitmap", "Create"},
};
// Same outputs as type 278, but the bitmap is created here from a width and height instead of
// being passed in.
constexpr ConnectorRow kOut282[] = {
    {kKindBitmap, 5, 3, "The created bitmap", nullptr},
    {kKindView, 5, 5, "View for drawing to the bitmap", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 372 "BmpDraw"
constexpr ConnectorRow kIn372[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Destination Area", "Area"},
    {kKindBitmap, 0, 7, "Source Bitmap", "Bitmap"},
    {kKindColourMatrix, 0, 9, "Color Matrix", "CM"},
};
constexpr ConnectorRow kOut372[] = {
    {kKindView, 5, 3, "", nullptr},
};

// 375 "Pixel"
constexpr ConnectorRow kIn375[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "x-coordinate (pixels)", "x"},
    {kKindInt, 0, 7, "y-coordinate (pixels)", "y"},
    {kKindTrigger, 0, 9, "Gets the colour at (x,y)", "Get"},
};
// Types 375 and 376 share the name "Pixel" but work in opposite directions: here the colour is an
// output, there it is an input.
constexpr ConnectorRow kOut375[] = {
    {kKindColour, 5, 3, "Colour of pixel at (x,y)", nullptr},
};

// 376 "Pixel"
constexpr ConnectorRow kIn376[] = {
    {kKindBitmap, 0, 3, "Bitmap to modify", nullptr},
    {kKindInt, 0, 5, "x-coordinate of pixel to be changed", "x"},
    {kKindInt, 0, 7, "", "y"},
    {kKindColour, 0, 9, "Colour to set the pixel to", "Colour"},
    {kKindTrigger, 0, 11, "Sets the colour of the pixel", "Set"},
};

// The type number is the key to use, since "Array", "Bitmap", "BmpDraw" and "Pixel" each appear
// twice. Heights follow the lowest connector row plus 2: the trigger at row 15 gives type 175 its
// 17. The first category word varies between "rel", "alpha" and "beta", while "Bitmap" comes last
// in each list. Type 376 changes the bitmap it is given and has no output list, hence its two
// empty braces.
constexpr EntryRow kRows[] = {
    {105, "Bitmap", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn105, kOut105, {}},
    {106, "BmpDraw", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn106, kOut106, {}},
    {172, "BmpArea", {"rel", "Bitmap"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn172, kOut172, {}},
    {175, "ARGBtoBitmap", {"alpha", "Bitmap"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn175, kOut175, {}},
    {176, "BmpToARGB", {"alpha", "Bitmap"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn176, kOut176, {}},
    {226, "Size", {"rel", "Bitmap"}, {-1, 0, 6, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn226, kOut226, {}},
    {269, "Array", {"rel", "low", "Bitmap"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn269, kOut269, {}},
    {270, "GetAt", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn270, kOut270, {}},
    {274, "Save", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn274, kOut274, {}},
    {275, "Resize", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn275, kOut275, {}},
    {276, "Load", {"beta", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn276, kOut276, {}},
    {278, "DrawTo", {"rel", "low", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn278, kOut278, {}},
    {280, "Array", {"rel", "low", "Bitmap"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn280, kOut280, {}},
    {281, "S&H", {"rel", "Bitmap"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn281, kOut281, {}},
    {282, "Bitmap", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn282, kOut282, {}},
    {372, "BmpDraw", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn372, kOut372, {}},
    {375, "Pixel", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn375, kOut375, {}},
    {376, "Pixel", {"rel", "Bitmap"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn376, {}, {}},
};

}  // namespace

// Callers get a read-only view and own nothing; the entries and the connector arrays they refer to
// last as long as the program.
std::span<const EntryRow> CatalogueRowsBitmap() { return kRows; }

}  // namespace kn
