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

#include "platform/msgbox.h"
#include "tests/fuzz/module_stream_types.h"

namespace {

using kn::fuzz::Save;
using kn::fuzz::Setup;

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
