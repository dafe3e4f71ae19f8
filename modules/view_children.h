// kn::ViewChildrenList: what a module asks of its registered "To Child
// MGUIs" component (CInstCustom::m_pViewChildren): to forget the panels of
// the child modules it has collected, so that its next pass collects them
// again. The front-panel class implements it next to its component base.
#pragma once

namespace kn {

class ViewChildrenList {
 public:
  virtual ~ViewChildrenList() = default;
  virtual void ClearList() = 0;
};

}  // namespace kn
