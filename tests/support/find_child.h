// The first component of a type among a module's children.
#pragma once

#include "core/inst_container.h"

namespace kn::test {

template <typename T>
T* FindChild(CInstContainer* module) {
  for (int i = 0; module != nullptr && i < module->m_pContents->GetChildCount(); ++i) {
    if (auto* found = dynamic_cast<T*>(module->m_pContents->GetChild(i))) return found;
  }
  return nullptr;
}

}  // namespace kn::test
