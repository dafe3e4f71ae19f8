// "SFZ Parser" (type 489): reads an sfz instrument file (prims/host/
// sfz_reader.h) on a trigger at input 1 and offers one array per setting,
// one element per region in file order, on its Bus output (output 1), where
// the design asks for them by name. Output 0 answers the result: 0 success,
// 1 the file cannot be read (also a pipe, a device, or a file of more than
// kMaxFileBytes), 2 it cannot be parsed.
//
// The path of input 0 resolves against the engine's base folder as the
// other file components' paths do; sample paths resolve against the sfz
// file's own folder.
//
// Thread rule: the load and the bus requests run on the thread that
// delivers the trigger (the user-interface thread); the arrays are handed
// out without a lock and stay valid until the next load.
#pragma once

#include <array>
#include <cstddef>

#include "core/inst.h"
#include "prims/host/sfz_reader.h"

class CInstSFZ final : public CInst {
 public:
  enum Result { kSuccess = 0, kBadFile = 1, kParseFail = 2 };
  // The largest sfz file read: many times the largest instrument's.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  using CInst::CInst;

  int R2L_GetInt(int, int) override { return m_nResult; }
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "SFZ Parser"; }
  CString GetHelpText() override;
  kn::FloatVector* R2L_BusGetFloatArray(CString bus, int id, int k) override;
  kn::IntVector* R2L_BusGetIntArray(CString bus, int id, int k) override;
  kn::StringVector* R2L_BusGetStringArray(CString bus, int id, int k) override;

  void Load(int id);

  CString m_sPath;
  // The sfz file's drive and folder, ending in "/" unless empty.
  CString m_sFolder;
  int m_nResult = kSuccess;
  kn::StringVector m_samples;
  std::array<kn::IntVector, kn::kSfzIntCount> m_ints;
  std::array<kn::FloatVector, kn::kSfzFloatCount> m_floats;

 private:
  void Reset();
  void BuildArrays(const std::vector<kn::SfzRegion>& regions);
};
