#include "platform/ui/ui_state.h"

namespace kn::ui {

UiState& State() {
  static UiState* state = new UiState;  // lives to the end of the process
  return *state;
}

CWnd* Lookup(HWND hwnd) {
  if (!hwnd) return nullptr;
  UiState& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? nullptr : it->second;
}

}  // namespace kn::ui
