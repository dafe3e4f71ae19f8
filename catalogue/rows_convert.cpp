// Catalogue rows of the "Convert" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 7 "String"
constexpr ConnectorRow kIn7[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
// Converter bodies are 6 by 2 from x = -1, so the output lies at -1 + 6 - 1 = 4 and both
// connectors lie at y = 1, half the height.
constexpr ConnectorRow kOut7[] = {
    {kKindString, 4, 1, "", nullptr},
};

// 19 "poly"
constexpr ConnectorRow kIn19[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut19[] = {
    {kKindPoly, 4, 1, "", nullptr},
};

// 31 "C2S"
constexpr ConnectorRow kIn31[] = {
    {kKindCode, 0, 1, "", nullptr},
};
// The input kind is kKindCode, so this is a separate conversion from row 7, which also ends in a
// string.
constexpr ConnectorRow kOut31[] = {
    {kKindString, 4, 1, "", nullptr},
};

// 35 "PitchToFreq"
constexpr ConnectorRow kIn35[] = {
    {kKindStream, 0, 2, "Pitch", nullptr},
};
// The 7-wide box moves the output to -1 + 7 - 1 = 5, and y = 2 is half its height of 4. Both ends
// are streams; row 283 is the float counterpart under the same name.
constexpr ConnectorRow kOut35[] = {
    {kKindStream, 5, 2, "Frequency", nullptr},
};
// The caption area runs from x = 0 to 5, so its middle is 2.5, the same as the middle of the box:
// -1 + 7 / 2 = 2.5.
constexpr ElementRow kEl35[] = {
    Text("P-F", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 37 "F2T"
constexpr ConnectorRow kIn37[] = {
    {kKindFloat, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut37[] = {
    {kKindTrigger, 4, 1, "", nullptr},
};

// 54 "F2A"
constexpr ConnectorRow kIn54[] = {
    {kKindFloat, 0, 3, "", "x", 3},
    {kKindFloat, 0, 5, "", "y", 3},
    {kKindFloat, 0, 7, "", "w", 3},
    {kKindFloat, 0, 9, "", "h", 3},
};
// The four floats enter in the order x, y, w, h, and the single area leaves level with the first
// of them at y = 3. Row 130 undoes this conversion and lists its outputs in the same order.
constexpr ConnectorRow kOut54[] = {
    {kKindArea, 4, 3, "", nullptr},
};

// 64 "I2C"
constexpr ConnectorRow kIn64[] = {
    {kKindInt, 0, 3, "Alpha Transparency (0-255)", "A", 3},
    {kKindInt, 0, 5, "Red (0-255)", "R", 3},
    {kKindInt, 0, 7, "Green (0-255)", "G", 3},
    {kKindInt, 0, 9, "Blue (0-255)", "B", 3},
};
// Alpha comes first, then red, green and blue, each described as 0-255. Row 223 gives the channels
// back in this order at the same heights, so reorder both rows or neither.
constexpr ConnectorRow kOut64[] = {
    {kKindColour, 4, 3, "", nullptr},
};

// 130 "A2F"
constexpr ConnectorRow kIn130[] = {
    {kKindArea, 0, 3, "", nullptr},
};
// The last output at y = 9 sets the box height: 9 + 2 = 11. The StandardBox rows in this table all
// keep two units below their lowest connector, so one more output here would need a height of 13.
constexpr ConnectorRow kOut130[] = {
    {kKindFloat, 4, 3, "X", nullptr},
    {kKindFloat, 4, 5, "Y", nullptr},
    {kKindFloat, 4, 7, "Width", nullptr},
    {kKindFloat, 4, 9, "Height", nullptr},
};

// 151 "frame"
constexpr ConnectorRow kIn151[] = {
    {kKindFrame, 0, 1, "", nullptr},
};
// Rows 151 and 153 are both called "frame" and run in opposite directions, frame to poly and poly
// to frame. The name alone therefore does not identify a row; the type number does.
constexpr ConnectorRow kOut151[] = {
    {kKindPoly, 4, 1, "", nullptr},
};

// 153 "frame"
constexpr ConnectorRow kIn153[] = {
    {kKindPoly, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut153[] = {
    {kKindFrame, 4, 1, "", nullptr},
};

// 159 "MonoToGraph"
constexpr ConnectorRow kIn159[] = {
    {kKindMono, 0, 3, "", "In"},
};
// The mono output is level with the mono input at y = 3, and the array takes the next slot down.
// An 8-wide box puts both at -1 + 8 - 1 = 6.
constexpr ConnectorRow kOut159[] = {
    {kKindMono, 6, 3, "", nullptr},
    {kKindFloatArray, 6, 5, "", nullptr},
};

// 177 "Graph"
constexpr ConnectorRow kIn177[] = {
    {kKindPoly, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "Gets the first 2048 samples", "Get"},
};
// There is no input for the number of samples; the trigger's description gives it as the first
// 2048. Row 233 has the same name but works on a mono signal and takes the count as an input.
constexpr ConnectorRow kOut177[] = {
    {kKindPoly, 6, 3, "", nullptr},
    {kKindFloatArray, 6, 5, "Array of sample data", nullptr},
};

// 183 "GtoF"
constexpr ConnectorRow kIn183[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Index of value", "index"},
};
// The index kind decides the result kind: an int picks one float here, while the poly int index of
// row 184 yields a poly.
constexpr ConnectorRow kOut183[] = {
    {kKindFloat, 6, 3, "Value at index", nullptr},
};

// 184 "FA2P"
constexpr ConnectorRow kIn184[] = {
    {kKindFloatArray, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "Index of value", "index"},
};
constexpr ConnectorRow kOut184[] = {
    {kKindPoly, 6, 3, "Value at index", nullptr},
};

// 185 "P2PI"
constexpr ConnectorRow kIn185[] = {
    {kKindPoly, 0, 1, "", nullptr},
};
// Rows 185 and 186 are a pair, poly to poly int and back, with the same connector positions.
constexpr ConnectorRow kOut185[] = {
    {kKindPolyInt, 4, 1, "", nullptr},
};

// 186 "PI2P"
constexpr ConnectorRow kIn186[] = {
    {kKindPolyInt, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut186[] = {
    {kKindPoly, 4, 1, "", nullptr},
};

// 197 "BtoTu"
constexpr ConnectorRow kIn197[] = {
    {kKindBoolean, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut197[] = {
    {kKindTrigger, 5, 2, "", nullptr},
};
// Line takes a start point and then an offset, not an end point. The strokes join up: (1.7, 2)
// plus 0.8 across reaches (2.5, 2), minus 0.6 reaches (2.5, 1.4), and 0.8 more across ends at
// (3.3, 1.4). With y growing downward this is a rising step. Changing one offset means changing
// the start of the next line too.
constexpr ElementRow kEl197[] = {
    Text("", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
    Line(1.7, 2, 0.8, 0, kWhite, 0.2),
    Line(2.5, 2, 0, -0.6, kWhite, 0.2),
    Line(2.5, 1.4, 0.8, 0, kWhite, 0.2),
};

// 198 "BtoTd"
constexpr ConnectorRow kIn198[] = {
    {kKindBoolean, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut198[] = {
    {kKindTrigger, 5, 2, "", nullptr},
};
// The step of row 197 turned over: it starts at y = 1.4 and the middle stroke adds 0.6 to end at
// 2, while the x values stay the same. The connectors match as well, so the drawing is what shows
// which of the two a box is.
constexpr ElementRow kEl198[] = {
    Text("", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
    Line(1.7, 1.4, 0.8, 0, kWhite, 0.2),
    Line(2.5, 1.4, 0, 0.6, kWhite, 0.2),
    Line(2.5, 2, 0.8, 0, kWhite, 0.2),
};

// 201 "P2P"
constexpr ConnectorRow kIn201[] = {
    {kKindPoly, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut201[] = {
    {kKindPoly, 5, 2, "", nullptr},
};
constexpr ElementRow kEl201[] = {
    Text("P2P", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 223 "C2I"
constexpr ConnectorRow kIn223[] = {
    {kKindColour, 0, 3, "", nullptr},
};
// These outputs mirror the inputs of row 64 in order, wording and y, so a colour split here can be
// wired straight across into an I2C box.
constexpr ConnectorRow kOut223[] = {
    {kKindInt, 4, 3, "Alpha Transparency (0-255)", nullptr},
    {kKindInt, 4, 5, "Red (0-255)", nullptr},
    {kKindInt, 4, 7, "Green (0-255)", nullptr},
    {kKindInt, 4, 9, "Blue (0-255)", nullptr},
};

// 227 "M2F"
constexpr ConnectorRow kIn227[] = {
    {kKindMono, 0, 3, "Source mono stream", nullptr},
    {kKindTrigger, 0, 5, "Take a sample", "Get"},
};
// Produces a single float, with the "Get" trigger as the input that takes the sample. Row 233 is
// the variant that collects a whole array.
constexpr ConnectorRow kOut227[] = {
    {kKindFloat, 5, 3, "Sampled float value", nullptr},
};

// 233 "Graph"
constexpr ConnectorRow kIn233[] = {
    {kKindMono, 0, 3, "Source mono stream", "In"},
    {kKindInt, 0, 5, "Number of samples to take", "NS"},
    {kKindTrigger, 0, 7, "Get the array of samples", "Get"},
};
// The three inputs end at y = 7, hence the height of 9 in kRows against 7 for the two-input boxes.
constexpr ConnectorRow kOut233[] = {
    {kKindFloatArray, 6, 3, "", nullptr},
};

// 242 "G2PA"
constexpr ConnectorRow kIn242[] = {
    {kKindFloatArray, 0, 3, "Array of x values", "x"},
    {kKindFloatArray, 0, 5, "Array of y values", "y"},
};
// Takes two separate float arrays, one of x values and one of y values. The output kind is
// kKindPointArray, so it is not interchangeable with the float array outputs above.
constexpr ConnectorRow kOut242[] = {
    {kKindPointArray, 5, 3, "Array of points", nullptr},
};

// 283 "PitchToFreq"
constexpr ConnectorRow kIn283[] = {
    {kKindFloat, 0, 2, "Pitch", nullptr},
};
constexpr ConnectorRow kOut283[] = {
    {kKindFloat, 5, 2, "Frequency", nullptr},
};
constexpr ElementRow kEl283[] = {
    Text("P-F", 0.8, 0, 1, 5, 1, kWhite, kLightGrey),
};

// 407 "Format"
constexpr ConnectorRow kIn407[] = {
    {kKindString, 0, 3, "Float or Int for formatting", "Value", 5},
    {kKindString, 0, 5, "Format specification string", "Format", 5},
};
// The value input is a string connector although its description speaks of a float or int, so the
// number arrives as text.
constexpr ConnectorRow kOut407[] = {
    {kKindString, 6, 3, "Formatted String", nullptr},
};

// 422 "Pixel"
constexpr ConnectorRow kIn422[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut422[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 424 "Grid"
constexpr ConnectorRow kIn424[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Rows 424 and 425 share the name "Grid" and the same box; they differ in kind, a float here and
// an area in 425.
constexpr ConnectorRow kOut424[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 425 "Grid"
constexpr ConnectorRow kIn425[] = {
    {kKindArea, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut425[] = {
    {kKindArea, 5, 2, "", nullptr},
};

// 431 "Ascii"
constexpr ConnectorRow kIn431[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// Int to string here and string to int in row 432, both named "Ascii".
constexpr ConnectorRow kOut431[] = {
    {kKindString, 5, 2, "", nullptr},
};

// 432 "Ascii"
constexpr ConnectorRow kIn432[] = {
    {kKindString, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut432[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 438 (no name)
constexpr ConnectorRow kIn438[] = {
    {kKindString, 0, 2, "", nullptr},
};
// Splits into kKindStringArray, and row 441 goes the other way. Neither has a name, so only the
// connector kinds show the direction.
constexpr ConnectorRow kOut438[] = {
    {kKindStringArray, 5, 2, "", nullptr},
};

// 441 (no name)
constexpr ConnectorRow kIn441[] = {
    {kKindStringArray, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut441[] = {
    {kKindString, 5, 2, "", nullptr},
};

// 442 "block"
constexpr ConnectorRow kIn442[] = {
    {kKindView, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut442[] = {
    {kKindView, 5, 2, "", nullptr},
};

// 644 "I2PI"
constexpr ConnectorRow kIn644[] = {
    {kKindInt, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut644[] = {
    {kKindPolyInt, 4, 1, "", nullptr},
};

// The body form fixes which fields matter. Converter, StandardBox and Custom rows pass 0, 0 for
// the colours, whereas FunctionBar rows give kLightGrey and kWhite. Only Custom rows list elements
// here; the others pass {}. When changing a width, move the outputs as well, since x is always
// left + width - 1.
constexpr EntryRow kRows[] = {
    {7, "String", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn7, kOut7, {}},
    {19, "poly", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn19, kOut19, {}},
    {31, "C2S", {"alpha", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn31, kOut31, {}},
    {35, "PitchToFreq", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn35, kOut35, kEl35},
    {37, "F2T", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn37, kOut37, {}},
    {54, "F2A", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn54, kOut54, {}},
    {64, "I2C", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn64, kOut64, {}},
    {130, "A2F", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn130, kOut130, {}},
    {151, "frame", {"alpha", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn151, kOut151, {}},
    {153, "frame", {"alpha", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn153, kOut153, {}},
    {159, "MonoToGraph", {"sup", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn159, kOut159, {}},
    {177, "Graph", {"rel", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn177, kOut177, {}},
    {183, "GtoF", {"sup", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn183, kOut183, {}},
    {184, "FA2P", {"rel", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn184, kOut184, {}},
    {185, "P2PI", {"rel", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn185, kOut185, {}},
    {186, "PI2P", {"rel", "Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn186, kOut186, {}},
    {197, "BtoTu", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn197, kOut197, kEl197},
    {198, "BtoTd", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn198, kOut198, kEl198},
    {201, "P2P", {"alpha", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn201, kOut201, kEl201},
    {223, "C2I", {"rel", "Convert"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn223, kOut223, {}},
    {227, "M2F", {"rel", "Convert"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn227, kOut227, {}},
    {233, "Graph", {"rel", "Convert"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn233, kOut233, {}},
    {242, "G2PA", {"rel", "Convert"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn242, kOut242, {}},
    {283, "PitchToFreq", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn283, kOut283, kEl283},
    {407, "Format", {"rel", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn407, kOut407, {}},
    {422, "Pixel", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn422, kOut422, {}},
    {424, "Grid", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn424, kOut424, {}},
    {425, "Grid", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn425, kOut425, {}},
    {431, "Ascii", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn431, kOut431, {}},
    {432, "Ascii", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn432, kOut432, {}},
    {438, "", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn438, kOut438, {}},
    {441, "", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn441, kOut441, {}},
    {442, "block", {"sup", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn442, kOut442, {}},
    {644, "I2PI", {"Convert"}, {-1, 0, 6, 2}, BodyForm::Converter, nullptr, 0, 0,
     kIn644, kOut644, {}},
};

}  // namespace

// This is the only name the file exports. The tables sit in an unnamed namespace, which lets other
// files have a kRows of their own without a clash.
std::span<const EntryRow> CatalogueRowsConvert() { return kRows; }

}  // namespace kn
