// The window the in-place edit tests put in the schematic window's place.
#pragma once

#include <functional>
#include <vector>

#include "core/ui_services.h"
#include "editing/edit_change_notify.h"
#include "platform/ui/wnd.h"
#include "prims/panel/edit_base.h"

namespace kn::test {

// Stands for the schematic window: a real window (the edits are its
// children) that records the data-edit and text-edit notifications and
// counts the
// repaints and the full navigator updates.
class EditHostWindow : public CWnd, public kn::SchematicView {
 public:
  struct Note {
    HWND from;
    UINT_PTR id;
    UINT code;
    CInst* inst;
    CString oldText, newText;
    bool byTab, byClick;
    bool sending;  // the box's m_bSending while the note arrived
  };

  bool IsVisible() override { return true; }
  void RedrawComponent(CInst*) override { ++repaints; }
  void RedrawComponentRect(CInst*, const CRect&) override { ++repaints; }
  void Refresh() override {}
  int NavigatorMode() override { return 0; }
  void UpdateNavigator(bool full) override {
    if (full) ++navigatorUpdates;
  }

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (wParam != EditChangeNotify::kDataEditId && wParam != EditChangeNotify::kTextEditId)
      return CWnd::OnNotify(wParam, lParam, result);
    const auto* r = reinterpret_cast<const EditChangeNotify*>(lParam);
    const auto* box = dynamic_cast<CInstEditBase*>(r->inst);
    notes.push_back({r->hdr.hwndFrom, r->hdr.idFrom, r->hdr.code, r->inst, r->oldText, r->newText,
                     r->byTab != 0, r->byClickOutside != 0, box && box->m_bSending});
    if (onNote) onNote(*r);
    *result = 0;
    return TRUE;
  }

  std::vector<Note> notes;
  std::function<void(const EditChangeNotify&)> onNote;
  int repaints = 0;
  int navigatorUpdates = 0;  // full updates
};

}  // namespace kn::test
