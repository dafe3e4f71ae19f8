#include "catalogue/component_factory.h"


#include "core/connectors.h"
#include "core/symbol.h"

namespace kn {
namespace {

// Module input and output types by connector kind.
struct ModuleElementTypes {
  int kind;
  short inputType;
  short outputType;
};
constexpr ModuleElementTypes kModuleElementTypes[] = {
    {kKindString, 2, 4},     {kKindFloat, 3, 5},        {kKindInt, 91, 92},
    {kKindMidi, 73, 74},     {kKindPoly, 23, 24},       {kKindMono, 75, 76},
    {kKindView, 60, 61},     {kKindArea, 82, 83},       {kKindTrigger, 112, 113},
    {kKindColour, 80, 81},   {kKindBitmap, 114, 115},   {kKindPointer, 122, 123},
    {kKindTemplate, 138, 139}, {kKindBus, 135, 136},
};

}  // namespace

std::optional<ModuleElementType> ModuleElementOfType(short type) {
  for (const ModuleElementTypes& e : kModuleElementTypes) {
    if (e.inputType == type) return ModuleElementType{e.kind, true};
    if (e.outputType == type) return ModuleElementType{e.kind, false};
  }
  return std::nullopt;
}

std::vector<int> CreatableTypes() {
  std::vector<int> types;
  for (int type = 1; type < g_symbolTypeCount; ++type) {
    const auto t = static_cast<short>(type);
    if (GetSymbolByType(t) != nullptr && FindComponentClass(t) != nullptr) types.push_back(type);
  }
  return types;
}

void TurnStreamDoubleIntoStream(CInst* inst) {
  for (int k = 0; k < inst->GetInputCount(); ++k) {
    CInstInput* in = inst->InputAt(k);
    if (in->GetType() == kKindStreamDouble) in->SetType(kKindStream);
  }
  for (int k = 0; k < inst->GetOutputCount(); ++k) {
    CInstOutput* out = inst->OutputAt(k);
    if (out->GetType() == kKindStreamDouble) out->SetType(kKindStream);
  }
}

}  // namespace kn
