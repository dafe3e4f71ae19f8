/*
 * Answers three kinds of lookup for the catalogue: a connector kind code to its name, a body form
 * to its name, and a type number to its row. The per-category row functions are gathered into one
 * group list, and the first type lookup walks that list to fill an index of row pointers. Later
 * lookups only read the index, so the rows must stay in place for the whole run.
 */
#include "catalogue/catalogue_rows.h"

#include <iterator>

namespace kn {

const char* ConnKindName(int code) {
  static constexpr const char* kNames[] = {
      "",              "String",        "Float",         "Int",           "Midi",  // 0
      "Poly",          "Mono",          "View",          "Area",          "Trigger",  // 5
      "Graph",         "Code",          "Mouse",         "Colour",        "Pen",  // 10
      "Boolean",       "Bitmap",        "Font",          "StringFormat",  "Pointer",  // 15
      "Template",      "Bus",           "Frame",         "FloatArray",    "IntArray",  // 20
      "PolyBoolean",   "PolyInt",       "Preset",        "Mono4",         "PointArray",  // 25
      "Rule",          "MonoBoolean",   "BitmapArray",   "StringArray",   "MonoInt",  // 30
      "Mem",           "MemArray",      "MemStereo",     "MemMono",       "Stream",  // 35
      "DataBase",      "RecordSet",     "Voices",        "ColourMatrix",  "StreamBoolean",  // 40
      "StreamDouble",  "",              "",              "",  // 45
  };
  // Ties the table to the last kind code: a kind added without its name stops the build instead of
  // shifting or overrunning the table.
  static_assert(std::size(kNames) == kKindLast + 1);
  if (code < 0 || code > kKindLast) return nullptr;
  return kNames[code];
}

const char* BodyFormName(BodyForm form) {
  switch (form) {
    case BodyForm::StandardBox: return "box";
    case BodyForm::ModuleInput: return "module-input";
    case BodyForm::ModuleOutput: return "module-output";
    case BodyForm::Converter: return "converter";
    case BodyForm::ValueEdit: return "value-edit";
    case BodyForm::Operator: return "operator";
    case BodyForm::FunctionBar: return "function-bar";
    case BodyForm::Custom: return "custom";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "?";
}

std::span<const std::span<const EntryRow>> CatalogueRowGroups() {
  // Static because the returned span refers to this array after the call ends.
  static const std::span<const EntryRow> kGroups[] = {
      CatalogueRowsElement(),
      CatalogueRowsExternal(),
      CatalogueRowsConvert(),
      CatalogueRowsModifier(),
      CatalogueRowsUntagged(),
      CatalogueRowsMIDI(),
      CatalogueRowsMaths(),
      CatalogueRowsControl(),
      CatalogueRowsSystem(),
      CatalogueRowsDisplay(),
      CatalogueRowsOther(),
      CatalogueRowsEdit(),
      CatalogueRowsAnalysis(),
      CatalogueRowsOSC(),
      CatalogueRowsEnvelope(),
      CatalogueRowsEffect(),
      CatalogueRowsFilter(),
      CatalogueRowsLFO(),
      CatalogueRowsGUI(),
      CatalogueRowsFlow(),
      CatalogueRowsSlider(),
      CatalogueRowsCompare(),
      CatalogueRowsBitmap(),
      CatalogueRowsVST(),
      CatalogueRowsCode(),
      CatalogueRowsArray(),
      CatalogueRowsWave(),
      CatalogueRowsDelay(),
  };
  return kGroups;
}

const EntryRow* FindCatalogueRow(int type) {
  struct Index {
    std::array<const EntryRow*, kCatalogueTypeCount> slots{};
    Index() {
      // Rows are taken by reference, so the stored address is that of the table row itself. If two
      // rows shared a number, the later group's row would win.
      for (auto group : CatalogueRowGroups())
        for (const EntryRow& row : group)
          if (row.type > 0 && row.type < kCatalogueTypeCount) slots[row.type] = &row;
    }
  };
  static const Index index;
  // Slot 0 is never filled, and 645 would be one past the last slot.
  if (type <= 0 || type >= kCatalogueTypeCount) return nullptr;
  return index.slots[type];
}

}  // namespace kn
