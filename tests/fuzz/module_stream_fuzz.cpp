// Fuzz target of the module stream loader: the first two bytes are the
// stream version, the rest a module record (its type first). A record that
// loads is saved again, and the saved bytes must load to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/conn_kinds.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/msgbox.h"

namespace {

// A component with a string and an int of its own data.
class FuzzInst : public CInst {
 public:
  using CInst::CInst;
  void SaveData(CArchive& ar) override { ar << m_text << m_value; }
  void LoadData(CArchive& ar, short) override { ar >> m_text >> m_value; }
  CString m_text;
  LONG m_value = 0;
};

// A module input or output component that gives its module a connector.
template <bool Input>
CInst* CreateEdge(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
  auto* c = new FuzzInst(s, p, sym, x, y);
  if (p && Input) p->AddModuleInputComponent(c, kKindFloat);
  if (p && !Input) p->AddModuleOutputComponent(c, kKindFloat);
  return c;
}

void AddType(short type, std::initializer_list<int> in, std::initializer_list<int> out,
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
void Setup() {
  static const bool done = [] {
    BuildConnectorSymbols();
    auto plain = [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new FuzzInst(s, p, sym, x, y);
    };
    AddType(1, {}, {}, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new CInstCustom(s, p, sym, x, y);
    });
    AddType(2, {}, {kKindFloat}, &CreateEdge<true>);
    AddType(4, {kKindFloat}, {}, &CreateEdge<false>);
    AddType(7, {kKindFloat, kKindInt}, {kKindFloat, kKindMidi}, plain);
    for (short type : {144, 158, 169, 365, 486, 487, 500}) AddType(type, {kKindMidi}, {kKindMidi}, plain);
    return true;
  }();
  (void)done;
}

std::vector<BYTE> Save(CInstCustom* m) {
  CMemFile file(1024);
  CArchive ar(&file, CArchive::store);
  m->SaveBin(ar);
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

CInstCustom* Load(CSynth* synth, const BYTE* data, size_t size, short version) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  WORD type = 0;
  ar >> type;
  auto* m = new CInstCustom(synth, nullptr, GetSymbolByType(1), 0, 0);
  try {
    m->LoadBin(ar, version);
  } catch (...) {
    delete m;
    throw;
  }
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 20) return 0;
  Setup();
  CSynth* synth = nullptr;
  kn::ScriptedMessageBoxes quiet;
  const auto version = static_cast<short>(1 + (data[0] | data[1] << 8) % 100);
  CInstCustom* loaded = nullptr;
  try {
    loaded = Load(synth, data + 2, size - 2, version);
  } catch (const CException&) {
    return 0;
  }
  std::vector<BYTE> saved;
  try {
    saved = Save(loaded);
  } catch (const CException&) {
    // Only a module beyond the record's limits is refused.
    delete loaded;
    return 0;
  }
  delete loaded;
  CInstCustom* again = Load(synth, saved.data(), saved.size(), CSynth::GetSchematicVersion());
  if (Save(again) != saved) std::abort();
  delete again;
  return 0;
}
