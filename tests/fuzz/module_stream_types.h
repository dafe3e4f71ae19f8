// The component types of the module stream fuzz target and its seeds: plain
// components with data of their own, module edges, the module class, and
// the system's own front-panel roots ("Module GUI", "Module Properties
// GUI"), "Ref", "Pointer", "Child", "Bus Create", "Bus Extract" and the
// property base with its panel item, registered with the factory once.
#pragma once

#include <vector>

#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/inst_reference.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_pointer.h"
#include "modules/module_stream.h"
#include "modules/panel_item.h"
#include "modules/property.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "prims/panel/mod_start.h"
#include "stream/bus_components.h"

namespace kn::fuzz {

// A component with a string and an int of its own data.
class FuzzInst : public CInst {
 public:
  using CInst::CInst;
  void SaveData(CArchive& ar) override { ar << m_text << m_value; }
  void LoadData(CArchive& ar, short) override { ar >> m_text >> m_value; }
  CString m_text;
  LONG m_value = 0;
};

// A property component: the system's property base and panel item (its GUI
// module is not loaded while fuzzing, so the stored layout is kept as read).
class FuzzProperty : public CInstProperty {
 public:
  using CInstProperty::CInstProperty;
  void CreatePanelItem() override { m_pPanelItem = new CPanelItem(this, nullptr); }
};

// A module input or output component that gives its module a connector.
template <bool Input>
CInst* CreateEdge(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
  auto* c = new FuzzInst(s, p, sym, x, y);
  if (p && Input) p->AddModuleInputComponent(c, kKindFloat);
  if (p && !Input) p->AddModuleOutputComponent(c, kKindFloat);
  return c;
}

inline void AddType(short type, std::initializer_list<int> in, std::initializer_list<int> out,
             kn::ComponentCreator create) {
  auto* s = new CSymbol(&g_catalogue);
  s->m_nType = type;
  s->SetRect(-1, 0, 4, 4);
  int i = 0;
  for (int k : in) s->AddInput(k, 0, 2.0f * i++ + 1, "in");
  i = 0;
  for (int k : out) s->AddOutput(k, 3, 2.0f * i++ + 1, "out");
  g_symbolsByType[type] = s;
  kn::RegisterComponentClass(type, create);
}

// Modules are loaded without an engine: an engine made once for the whole
// run would hold objects that only the low arena refers to, which the leak
// check cannot see.
inline void Setup() {
  static const bool done = [] {
    BuildConnectorSymbols();
    // The factory creates only types below the count of the catalogue.
    g_symbolTypeCount = kSymbolSlots;
    auto plain = [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new FuzzInst(s, p, sym, x, y);
    };
    AddType(1, {}, {}, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new CInstCustom(s, p, sym, x, y);
    });
    AddType(2, {}, {kKindFloat}, &CreateEdge<true>);
    AddType(4, {kKindFloat}, {}, &CreateEdge<false>);
    AddType(7, {kKindFloat, kKindInt}, {kKindFloat, kKindMidi}, plain);
    // The front-panel roots with the connectors of their catalogue entries.
    AddType(16, {kKindView, kKindFloat, kKindFloat, kKindBoolean, kKindBoolean},
            {kKindView, kKindFloat, kKindFloat}, &CreateComponentOf<CInstModStart>);
    AddType(400, {kKindView, kKindFloat, kKindFloat, kKindBoolean},
            {kKindView, kKindFloat, kKindFloat}, &CreateComponentOf<CInstModStartProps>);
    for (short type : {144, 158, 169, 365, 486, 487, 500}) AddType(type, {kKindMidi}, {kKindMidi}, plain);
    AddType(120, {kKindPointer, kKindTemplate}, {kKindTemplate}, &CreateComponentOf<CInstReference>);
    AddType(121, {}, {kKindPointer}, &CreateComponentOf<CInstPointer>);
    AddType(124, {kKindPointer, kKindString}, {kKindPointer}, &CreateComponentOf<CInstChild>);
    AddType(134, {kKindString}, {kKindBus}, &CreateComponentOf<CInstBusGroup>);
    AddType(200, {kKindString, kKindBus}, {}, &CreateComponentOf<CInstBusEnd>);
    AddType(17, {kKindTrigger}, {kKindTrigger}, &CreateComponentOf<FuzzProperty>);
    AddType(403, {kKindColour}, {kKindColour}, &CreateComponentOf<FuzzProperty>);
    return true;
  }();
  (void)done;
}

inline std::vector<BYTE> Save(CInstCustom* m) {
  CMemFile file(1024);
  CArchive ar(&file, CArchive::store);
  m->SaveBin(ar);
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

}  // namespace kn::fuzz
