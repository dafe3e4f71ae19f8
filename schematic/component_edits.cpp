// CSchematicModifier: moving components, taking them out of their modules
// and putting them back.
#include <cmath>
#include <utility>

#include "core/audio_lock.h"
#include "core/link.h"
#include "core/synth.h"
#include "editing/selection_links.h"
#include "modules/inst_custom.h"
#include "schematic/schematic_modifier.h"

namespace {

// The engine's busy counter raised (repaints dropped) for a scope.
class BusyScope {
 public:
  explicit BusyScope(CSynth* synth) : m_pSynth(synth) {
    if (m_pSynth) ++m_pSynth->m_nBusy;
  }
  ~BusyScope() {
    if (m_pSynth) --m_pSynth->m_nBusy;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CSynth* m_pSynth;
};

}  // namespace

void CSchematicModifier::MoveComponents(std::vector<CInstHandle> list, float dx, float dy) {
  const float zoom = GetZoom();
  if (!(zoom > 0.0f)) return;
  MoveComponentsByUnits(std::move(list), static_cast<int>(std::trunc(dx / zoom)),
                        static_cast<int>(std::trunc(dy / zoom)));
}

void CSchematicModifier::MoveComponentsByUnits(std::vector<CInstHandle> list, int gx, int gy) {
  if (list.empty()) return;
  const float zoom = GetZoom();
  if (!(zoom > 0.0f)) return;
  for (const CInstHandle& h : list) h.MoveBy(gx, gy, zoom);
  for (const CLinkHandle& link : kn::CollectSelectionLinks(list)) link.OffsetBendPoints(gx, gy);
  list.front().UpdateParentPins();
}

void CSchematicModifier::DeleteComponents(std::vector<CInstHandle> list) {
  if (list.empty()) return;
  for (const CInstHandle& h : list) {
    if (h.IsModule()) {
      // A module on the navigation path cuts the path there (only the
      // navigator's path: without one the path follows the shown module).
      DropModuleFromPath(h);
      DropBookmarksOf(h);
      if (m_previousModule == h) m_previousModule = CInstHandle();
    }
    h.RemoveFromParent();
  }
  ClearSelection(true);
}

void CSchematicModifier::RestoreComponents(std::vector<CInstHandle> list) {
  if (list.empty()) return;
  BusyScope busy(m_pSynth);
  kn::AudioLock lock;
  for (auto it = list.rbegin(); it != list.rend(); ++it) it->InsertIntoParent();
  list.front().UpdateParentPins();
}
