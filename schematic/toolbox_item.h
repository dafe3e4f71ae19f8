// The records by which toolbox items make components: the item a toolbox
// hands to the schematic window (a catalogue symbol, or an entry of the
// toolbox that holds a component to copy), and the copy of such a component
// placed at a pixel of the schematic. User-interface thread only.
#pragma once

#include "editing/inst_handle.h"

class CInst;
class CSymbol;

namespace kn {

// An entry of the toolbox: the symbol it stands for and, for a saved
// module, the component it copies (either may be null).
struct ToolboxEntry {
  CSymbol* symbol = nullptr;
  CInst* component = nullptr;
};

struct ToolboxItem {
  CSymbol* m_pSymbol = nullptr;
  int m_nReserved = 0;
  const ToolboxEntry* m_pSource = nullptr;

  // The catalogue type number of the symbol, else of the source entry's
  // symbol; -1 when there is none.
  short GetTypeNumber() const;
};

// A copy of the component in the module at the pixel (x, y) of the zoom:
// its grid position is (x / zoom + 0.5, y / zoom + 0.5) truncated to bytes,
// and the module's wireless links are matched again. Empty when nothing
// could be copied.
CInstHandle CloneAt(const CInstHandle& component, const CInstHandle& module, float x, float y,
                    float zoom);

}  // namespace kn
