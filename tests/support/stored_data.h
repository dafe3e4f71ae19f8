// A component's stored data as bytes, and a load of such bytes at a stream
// version: the round trips of the component tests.
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::test {

inline std::vector<BYTE> SavedData(CInst* c) {
  CMemFile file(16);
  {
    CArchive ar(&file, CArchive::store);
    c->SaveData(ar);
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

inline void LoadSavedData(CInst* c, std::vector<BYTE> bytes, short version) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  c->LoadData(ar, version);
}

}  // namespace kn::test
