/*
 * Gives several modules one sync id and later puts back each one's former id by index, as m_oldIds
 * is filled in the order of m_modules.
 */
#include "editing/sync_action.h"

ActChangeSync::ActChangeSync(kn::ModifierServices* modifier,
                             const std::vector<CInstHandle>& modules, short id, bool keepPick)
    : ModifierAction(modifier, false), m_modules(modules), m_nNewId(id), m_bKeepPick(keepPick) {
  for (const CInstHandle& m : modules) m_oldIds.push_back(m.GetSyncId());
}

void ActChangeSync::Do() {
  for (const CInstHandle& m : m_modules) m.SetSyncId(m_nNewId);
}

void ActChangeSync::Undo() {
  for (size_t i = 0; i < m_modules.size(); ++i) m_modules[i].SetSyncId(m_oldIds[i]);
}
