// Fuzz target of the module stream loader: the first two bytes are the
// stream version, the rest a module record (its type first). A record that
// loads is saved again, and the saved bytes must load to the same bytes.
// Besides plain components and module edges, the record may hold front
// panels and properties panels, so that the panel fields of the record are
// applied to registered panel roots.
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
#include "modules/panel_root.h"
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

// A panel root that registers with its module while it exists and stores
// its area (from version 53 on, as the panel components do) as its data.
// Inputs: none for a front panel, four for a properties panel, so that the
// module's connector arithmetic meets both.
class FuzzPanel : public CInst, public kn::PanelRoot {
 public:
  FuzzPanel(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y, bool properties)
      : CInst(s, p, sym, x, y), m_bProperties(properties) {
    if (m_pParent) kn::AsModule(m_pParent)->AddFrontPanel(this);
  }
  ~FuzzPanel() override {
    if (m_pParent) kn::AsModule(m_pParent)->RemoveFrontPanel(this);
  }
  void SaveData(CArchive& ar) override { ar << m_nAreaWidth << m_nAreaHeight; }
  void LoadData(CArchive& ar, short version) override {
    if (version >= 53) ar >> m_nAreaWidth >> m_nAreaHeight;
  }

  CInst* Inst() override { return this; }
  bool IsPropertiesPanel() override { return m_bProperties; }
  int GetAreaWidth() override { return m_nAreaWidth; }
  int GetAreaHeight() override { return m_nAreaHeight; }
  void SetAreaWidth(int w) override { m_nAreaWidth = w; }
  void SetAreaHeight(int h) override { m_nAreaHeight = h; }
  kn::PanelRect GetViewRect() override { return m_view; }
  void SetArea(float x, float y, float w, float h, bool) override { m_view = {x, y, w, h}; }
  void ApplyEdgeAnchors() override {}
  BYTE GetFlags() override { return kAnchorAll; }
  bool HasNoBitmapInput() override { return true; }
  bool IsInParent() override { return true; }
  void SetInParent(bool) override {}
  CLink* GetCaptureLink() override { return nullptr; }
  int GetMouseCursorAt(float, float) override { return -1; }
  bool CollectGuiInsts(CObArray&) override { return false; }
  bool CollectGuiInstsViaWireless(CObArray&, CInstWirelessOut** output) override {
    if (output) *output = nullptr;
    return false;
  }

 private:
  bool m_bProperties;
  LONG m_nAreaWidth = 6;
  LONG m_nAreaHeight = 3;
  kn::PanelRect m_view;
};

template <bool Properties>
CInst* CreatePanel(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
  return new FuzzPanel(s, p, sym, x, y, Properties);
}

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
    AddType(631, {}, {}, &CreatePanel<false>);
    AddType(632, {kKindFloat, kKindFloat, kKindInt, kKindInt}, {}, &CreatePanel<true>);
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

// The panel mode of the record says only "the front panel": a module that
// shows another front panel than its first one (a later one took the body
// while an older record registered its panels) shows the first one once its
// record is read again, which then takes the body size. The editor never
// gives a module a second front panel, so the bytes of such a module are
// not compared.
bool ShowsUnnamedFrontPanel(CInstCustom* m) {
  if (m->m_pPanel && !m->m_pPanel->IsPropertiesPanel() && m->m_pPanel != m->FindFrontPanel()) {
    return true;
  }
  for (int i = 0; i < m->m_pContents->GetChildCount(); ++i) {
    CInst* child = m->m_pContents->GetChild(i);
    if (child && child->IsModule() && ShowsUnnamedFrontPanel(static_cast<CInstCustom*>(child))) {
      return true;
    }
  }
  return false;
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
  const bool comparable = !ShowsUnnamedFrontPanel(loaded);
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
  if (comparable && Save(again) != saved) std::abort();
  delete again;
  return 0;
}
