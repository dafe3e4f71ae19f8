// ActChangeSync: the undo step of a sync pick: the picked modules take one
// sync id (0 makes them independent again), and each gets its own id back
// on undo. It is never repeated in synchronised copies.
#pragma once

#include <vector>

#include "editing/action.h"

class ActChangeSync : public ModifierAction {
 public:
  // The old ids are read now; keepPick leaves the window's pending sync
  // pick as it is.
  ActChangeSync(kn::ModifierServices* modifier, const std::vector<CInstHandle>& modules, short id,
                bool keepPick);

  void Do() override;
  void Undo() override;
  bool KeepsPendingPick() override { return m_bKeepPick; }
  bool PropagatesToSyncedModules() override { return false; }

  std::vector<CInstHandle> m_modules;
  short m_nNewId;
  bool m_bKeepPick;
  std::vector<short> m_oldIds;
};
