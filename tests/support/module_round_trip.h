// A module saved to the module stream and loaded back as a new module of a
// container, initialised after loading: the round trips of the class tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace kn::test {

// The loaded module, added to `into`; the bytes written go to `written`.
inline CInstCustom* SaveAndLoadModule(CSynth* synth, CInstCustom* into, CInstCustom* module,
                                      std::vector<BYTE>* written = nullptr) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
  }
  std::vector<BYTE> bytes(file.Data(), file.Data() + file.GetLength());
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  WORD type = 0;
  ar >> type;
  EXPECT_EQ(type, 1);
  auto* loaded = new CInstCustom(synth, into, GetSymbolByType(1), 0, 0);
  into->m_pContents->AddChild(loaded);
  loaded->LoadBin(ar, CSynth::GetSchematicVersion());
  loaded->InitAfterLoad();
  if (written) *written = std::move(bytes);
  return loaded;
}

}  // namespace kn::test
