// CToolboxItemWnd: the base of the windows that show the items of the
// editor's component toolbox. The schematic window recognises a drop
// target by it: a selection dragged out of the window over such a window
// is offered to the toolbox (CSchematicWnd::IsOverToolbox), and so are the
// selected modules of the "Add to Toolbox" button.
//
// User-interface thread only, like every window.
#pragma once

#include <functional>
#include <vector>

#include "editing/inst_handle.h"
#include "platform/ui/wnd.h"
#include "schematic/toolbox_item.h"

class CSchematicWnd;

namespace kn {

// The record of the WM_NOTIFY by which a toolbox item window offers one
// dropped module to its owner (code kDropModule; wParam is the control id).
struct ToolboxDropNotify {
  NMHDR hdr;
  CInstHandle module;
  ToolboxItem item;
};

}  // namespace kn

class CToolboxItemWnd : public CWnd {
 public:
  static constexpr UINT kDropModule = 1;
  // The pause after each dropped component, so that the owner can take in
  // one module before the next arrives.
  static constexpr unsigned kDropPauseMs = 250;

  CToolboxItemWnd();
  // Detaches from the schematic window.
  ~CToolboxItemWnd() override;

  // Attaches to the schematic window, so that each knows the other; the
  // toolbox attached to it before is detached. Null detaches.
  void Attach(CSchematicWnd* wnd);
  // The schematic window's side of a detach (its destruction).
  void ForgetSchematicWnd() { m_pSchematicWnd = nullptr; }
  CSchematicWnd* GetSchematicWnd() const { return m_pSchematicWnd; }

  // Components dropped on the toolbox: each module is sent to the owner
  // (the parent when there is no owner) as a ToolboxDropNotify, with a pause
  // after every component; then the window takes the focus and repaints.
  void DropComponents(const std::vector<CInstHandle>& dragged);

  // How the window pauses (milliseconds); the system's Sleep unless a
  // caller replaces it.
  std::function<void(unsigned)> m_pause;

 private:
  CSchematicWnd* m_pSchematicWnd = nullptr;
};
