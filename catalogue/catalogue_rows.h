// The component catalogue as plain data: one row per component type, from
// which the catalogue builder makes the shared type descriptors at start-up.
//
// Every measure is in grid units relative to the component's grid position.
// A row holds the type number, the name (exact bytes), the category tags in
// the order the entry receives them, the entry's rectangle, the body form
// with its parameters, the inputs and the outputs in connector-index order
// (the order is part of the module stream: links store connector indices)
// and the drawing elements that the body form does not draw by itself.
//
// Body forms and what a row leaves to the form's shared builder:
//   StandardBox   grey rounded body, white title bar and the title (the
//                 name unless `formText` is set), one caption text per input
//                 with a caption; `elements` are further elements drawn
//                 after the title.
//   ModuleInput,  bar in the colour of the connector's kind with the name;
//   ModuleOutput  the single connector is the row's only output / input.
//   Converter     thin grey rounded bar between one input and one output.
//   ValueEdit     coloured frame, white edit field and the "editArea".
//   Operator      filled circle in `colourA`, glyph `formText` in `colourB`; the
//                 name is empty.
//   FunctionBar   bar in `colourA`, the name in `colourB`.
//   Custom        built element by element: `elements` is the whole drawing.
// Connector positions are always filled in, whether the form implies them
// or the entry places the connector itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/conn_kinds.h"

namespace kn {

// Connector kinds are the codes of `ConnKind` (core/conn_kinds.h); only the
// enumeration is used here.

// The name of a connector kind code ("Float", "StreamDouble", ...); "" for
// code 0 and for the unnamed codes 46 to 48, nullptr outside 0 to 48.
const char* ConnKindName(int code);

// A colour as one 32-bit value: alpha in the top byte, then red, green, blue.
using Argb = std::uint32_t;

constexpr Argb MakeArgb(int a, int r, int g, int b) {
  return (static_cast<Argb>(a & 0xFF) << 24) | (static_cast<Argb>(r & 0xFF) << 16) |
         (static_cast<Argb>(g & 0xFF) << 8) | static_cast<Argb>(b & 0xFF);
}
constexpr int ArgbA(Argb c) { return static_cast<int>(c >> 24); }
constexpr int ArgbR(Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int ArgbG(Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ArgbB(Argb c) { return static_cast<int>(c & 0xFF); }

// The catalogue's palette.
namespace palette {
inline constexpr Argb kWhite = MakeArgb(255, 255, 255, 255);
inline constexpr Argb kLightGrey = MakeArgb(255, 128, 128, 128);
inline constexpr Argb kGrey = MakeArgb(255, 96, 96, 96);
inline constexpr Argb kBlack = MakeArgb(255, 0, 0, 0);
inline constexpr Argb kGreen = MakeArgb(255, 0, 96, 0);
inline constexpr Argb kBlue = MakeArgb(255, 0, 0, 255);
inline constexpr Argb kOlive = MakeArgb(255, 96, 96, 0);
inline constexpr Argb kDarkRed = MakeArgb(255, 96, 0, 0);
inline constexpr Argb kBlueGrey = MakeArgb(255, 64, 64, 128);
inline constexpr Argb kDarkGrey = MakeArgb(255, 64, 64, 64);
inline constexpr Argb kMaroon = MakeArgb(255, 64, 0, 0);
inline constexpr Argb kTaupe = MakeArgb(255, 100, 90, 80);
inline constexpr Argb kPanelBlue = MakeArgb(255, 0, 0, 32);
inline constexpr Argb kOffWhite = MakeArgb(255, 240, 240, 240);
inline constexpr Argb kTranslucentBlack = MakeArgb(128, 0, 0, 0);
inline constexpr Argb kTranslucentRed = MakeArgb(128, 255, 0, 0);
inline constexpr Argb kTransparent = MakeArgb(0, 0, 0, 0);
}  // namespace palette

// Every text element of the catalogue uses this font.
inline constexpr const char* kCatalogueFont = "Arial";
// Caption width of a standard-box input when the entry names no other.
inline constexpr double kDefaultCaptionWidth = 4.0;
// Name of the named area in which an edit-box component shows its text.
inline constexpr const char* kEditAreaName = "editArea";

struct RectRow {
  double left, top, width, height;
};

// One input or output descriptor.
struct ConnectorRow {
  int kind;
  double x, y;
  const char* name;     // the connector's hint text, "" when none
  const char* caption;  // short caption a standard box draws beside an input, or nullptr
  double captionWidth = kDefaultCaptionWidth;
  int acceptedKind = kKindNone;  // a further accepted kind, None when the list is empty
};

enum class ElementKind : std::uint8_t {
  Fill,       // filled rectangle (x, y, w, h) in colour
  RoundRect,  // filled rounded rectangle (x, y, w, h) in colour
  Line,       // line from (x, y) to (x + w, y + h) in colour, pen `size` wide
  Circle,     // filled circle in the square (x, y, w, w) in colour
  Text,       // `text` in colour over a box of `background`, font size `size`
  NamedArea,  // named rectangle `text` (x, y, w, h), truncated to integers when built
};

struct ElementRow {
  ElementKind kind;
  double x, y, w, h;
  Argb colour;
  Argb background;
  double size;
  const char* text;
  bool roundRight;  // texts: the background's right end is rounded, else its left end
};

constexpr ElementRow Fill(double x, double y, double w, double h, Argb c) {
  return {ElementKind::Fill, x, y, w, h, c, 0, 0, nullptr, false};
}
constexpr ElementRow RoundRect(double x, double y, double w, double h, Argb c) {
  return {ElementKind::RoundRect, x, y, w, h, c, 0, 0, nullptr, false};
}
constexpr ElementRow Line(double x, double y, double dx, double dy, Argb c, double width) {
  return {ElementKind::Line, x, y, dx, dy, c, 0, width, nullptr, false};
}
constexpr ElementRow Circle(double x, double y, double diameter, Argb c) {
  return {ElementKind::Circle, x, y, diameter, diameter, c, 0, 0, nullptr, false};
}
constexpr ElementRow Text(const char* text, double size, double x, double y, double w, double h,
                          Argb textColour, Argb background, bool roundRight = true) {
  return {ElementKind::Text, x, y, w, h, textColour, background, size, text, roundRight};
}
constexpr ElementRow EditArea(double x, double y, double w, double h) {
  return {ElementKind::NamedArea, x, y, w, h, 0, 0, 0, kEditAreaName, false};
}

enum class BodyForm : std::uint8_t {
  StandardBox,
  ModuleInput,
  ModuleOutput,
  Converter,
  ValueEdit,
  Operator,
  FunctionBar,
  Custom,
};

const char* BodyFormName(BodyForm form);

struct EntryRow {
  int type;
  const char* name;
  std::array<const char*, 3> tags;  // in order; unused places are nullptr
  RectRow rect;
  BodyForm form;
  const char* formText;  // Operator: the operator text; StandardBox: the title when not the name
  Argb colourA;          // Operator: circle; FunctionBar: bar
  Argb colourB;          // Operator: glyph; FunctionBar: text
  std::span<const ConnectorRow> inputs;
  std::span<const ConnectorRow> outputs;
  std::span<const ElementRow> elements;

  int TagCount() const {
    int n = 0;
    while (n < 3 && tags[n] != nullptr) ++n;
    return n;
  }
  // The text of the title bar of a standard box.
  const char* Title() const { return formText != nullptr ? formText : name; }
};

// One more than the highest type number.
inline constexpr int kCatalogueTypeCount = 645;
// Number of type numbers with an entry.
inline constexpr int kCatalogueEntryCount = 509;

// The rows of one category (the category tag the rows carry; the untagged
// rows form one group), in ascending type order.
std::span<const EntryRow> CatalogueRowsElement();
std::span<const EntryRow> CatalogueRowsExternal();
std::span<const EntryRow> CatalogueRowsConvert();
std::span<const EntryRow> CatalogueRowsModifier();
std::span<const EntryRow> CatalogueRowsUntagged();
std::span<const EntryRow> CatalogueRowsMIDI();
std::span<const EntryRow> CatalogueRowsMaths();
std::span<const EntryRow> CatalogueRowsControl();
std::span<const EntryRow> CatalogueRowsSystem();
std::span<const EntryRow> CatalogueRowsDisplay();
std::span<const EntryRow> CatalogueRowsOther();
std::span<const EntryRow> CatalogueRowsEdit();
std::span<const EntryRow> CatalogueRowsAnalysis();
std::span<const EntryRow> CatalogueRowsOSC();
std::span<const EntryRow> CatalogueRowsEnvelope();
std::span<const EntryRow> CatalogueRowsEffect();
std::span<const EntryRow> CatalogueRowsFilter();
std::span<const EntryRow> CatalogueRowsLFO();
std::span<const EntryRow> CatalogueRowsGUI();
std::span<const EntryRow> CatalogueRowsFlow();
std::span<const EntryRow> CatalogueRowsSlider();
std::span<const EntryRow> CatalogueRowsCompare();
std::span<const EntryRow> CatalogueRowsBitmap();
std::span<const EntryRow> CatalogueRowsVST();
std::span<const EntryRow> CatalogueRowsCode();
std::span<const EntryRow> CatalogueRowsArray();
std::span<const EntryRow> CatalogueRowsWave();
std::span<const EntryRow> CatalogueRowsDelay();

// The groups of every category, ordered by their lowest type number.
std::span<const std::span<const EntryRow>> CatalogueRowGroups();

// The row of a type number, nullptr for numbers without an entry.
const EntryRow* FindCatalogueRow(int type);

}  // namespace kn
