// "Preset Text File" (type 191): saves the program values of the preset
// parameters it reaches through its Preset output (output 0) to a text file
// and loads them back (prims/host/preset_table.h). It does not go through
// the "Preset Manager".
//
// The path (input 0) resolves against the engine's base folder as the file
// components' paths do. Saving collects first and writes the whole file to
// a temporary file that replaces the old one only when complete; a file
// that cannot be read or written changes nothing and sends no "After
// load/save" trigger. Loading reads only a regular file of at most
// kMaxFileBytes (a pipe or a device is not waited for); damaged numbers in
// it (prims/host/preset_table.h) are told in one message after the load. Loading quiets the engine as a program change does
// (without the drivers' pause) and puts it back even when the design's
// reaction to a trigger throws.
//
// Thread rule: the thread that delivers the trigger (the user-interface
// thread); the fields are not shared.
#pragma once

#include <cstddef>

#include "core/inst.h"
#include "platform/collections.h"

class CInstPresetSave : public CInst {
 public:
  using CInst::CInst;

  // The largest file loaded: many times a table of thousands of parameters
  // by 128 programs.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Preset Text File"; }
  CString GetHelpText() override { return "Allows you to save preset data to or load data from a text file"; }

  void Save(int id);
  void Load(int id);

  CStringArray m_programNames;
  CString m_sLoadedNames;
  bool m_bCurrentOnly = false;
  bool m_bOrder = true;
  bool m_bFileHasOrder = false;

 private:
  CString FilePath(int id);
};
