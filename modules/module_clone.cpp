// CInstCustom::Clone: a copy of a module made through its own record in
// memory. The copy is loaded on its own and joins the target module only
// once it has loaded completely.
#include <memory>

#include "core/component_registry.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_stream.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

// Holds the engine's redraw-suppressing counter raised for its lifetime.
class RedrawHold {
 public:
  explicit RedrawHold(CSynth* synth) : m_pSynth(synth) {
    if (m_pSynth) ++m_pSynth->m_nBusy;
  }
  ~RedrawHold() {
    if (m_pSynth) --m_pSynth->m_nBusy;
  }
  RedrawHold(const RedrawHold&) = delete;
  RedrawHold& operator=(const RedrawHold&) = delete;

 private:
  CSynth* m_pSynth;
};

constexpr UINT kCloneFileGrowth = 1024;
constexpr int kCloneArchiveBuffer = 4096;

}  // namespace

CInst* CInstCustom::Clone(CInstContainer* target) {
  CSynth* synth = target ? target->GetSynth() : nullptr;
  RedrawHold hold(synth);
  if (target && !target->CanAddChild()) return nullptr;

  CMemFile file(kCloneFileGrowth);
  {
    CArchive store(&file, CArchive::store, kCloneArchiveBuffer);
    SaveBin(store);
    store.Close();
  }
  file.SeekToBegin();

  // Made without a parent: the target does not see the copy until it has
  // loaded. A component inside that does not fit in the memory below 4 GiB
  // stops the load: the copy goes, the target stays as it was, and the
  // notice says so once.
  const kn::OutOfRoomNotice notice;
  std::unique_ptr<CInstCustom> copy(target ? new CInstCustom(synth, nullptr, m_pSymbol, m_x, m_y)
                                           : new CInstCustom(nullptr, nullptr, nullptr, 0, 0));
  try {
    CArchive load(&file, CArchive::load, kCloneArchiveBuffer);
    WORD type = 0;
    load >> type;
    copy->LoadBin(load, CSynth::GetSchematicVersion());
    load.Close();
  } catch (const CSchematicLoadException&) {
    if (!notice.Refused()) throw;
    return nullptr;
  }
  copy->m_sLabel = m_sLabel;

  if (target) {
    copy->m_pParent = target;
    copy->RegisterWithParent();
    target->m_pContents->AddChild(copy.get());
  }
  CInstCustom* result = copy.release();
  result->InitAfterLoad();
  return result;
}
