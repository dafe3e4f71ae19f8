// kn::ModifierServices: what the undo actions need of the model side of the
// schematic window (CSchematicModifier, which implements it): the shown
// module, the zoom and the selection, and the operations that move, take
// out, put back and group components. The actions lie below the window, so
// they reach the modifier through this interface.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "editing/inst_handle.h"

class CSynth;

namespace kn {

class ModifierServices {
 public:
  virtual ~ModifierServices() = default;

  // The module whose schematic is shown; its zoom (pixels per grid unit).
  virtual CInstHandle GetCurrentModule() const = 0;
  virtual float GetZoom() const = 0;
  // A copy of the selected components, in selection order.
  virtual std::vector<CInstHandle> GetSelection() const = 0;
  virtual CSynth* GetSynth() const = 0;

  // Moves the components by (dx, dy) pixels at the shown module's zoom, in
  // whole grid units, with the bend points of the links between them.
  virtual void MoveComponents(std::vector<CInstHandle> list, float dx, float dy) = 0;
  // The same move given in grid units.
  virtual void MoveComponentsByUnits(std::vector<CInstHandle> list, int dx, int dy) = 0;
  // Takes the components out of their modules in list order without
  // destroying them (each keeps its parent and index); the caller owns them.
  virtual void DeleteComponents(std::vector<CInstHandle> list) = 0;
  // Puts components that DeleteComponents took out back, last first.
  virtual void RestoreComponents(std::vector<CInstHandle> list) = 0;
  // A new module in the shown module holding copies of the components and
  // the links between them, with module connectors for the links across the
  // list's border; the listed components stay. Empty when none was made.
  virtual CInstHandle MakeModule(std::vector<CInstHandle> list) = 0;
  // Repaints the schematic window and the navigator except the one given
  // (null: both).
  virtual void RedrawViewsExcept(const void* view) = 0;
};

}  // namespace kn
