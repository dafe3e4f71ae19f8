// "Text Load" (type 288) reads a text file into a string, "Text Save" (type
// 287) writes a string to a file, and "Find Files" (type 271) lists the
// names that match a folder and a wildcard pattern. Each acts on a trigger
// at its trigger input, works inside that trigger call, and announces the
// end with triggers on its outputs.
//
// Paths resolve against the engine's base folder (prims/host/file_paths.h).
// A file that cannot be opened, read or written makes Text Load and Text
// Save do nothing: no output changes and no trigger is sent. Both take only
// regular files (a pipe or a device is not waited for), and Text Load reads
// at most kMaxFileBytes. A folder that
// cannot be searched gives an empty list, and the triggers are sent.
//
// Thread rule: the thread that delivers the trigger (the user-interface
// thread); requests on the same thread read the results.
#pragma once

#include <cstddef>

#include "core/inst.h"

class CInstTextLoad final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sText; }
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Text Load"; }
  CString GetHelpText() override { return "Loads a text file from the specified path"; }

  // The largest file read: far beyond any text a design works with.
  static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

  CString m_sText;
};

class CInstTextSave final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Text Save"; }
  CString GetHelpText() override { return "Saves a text file with specified path and content"; }
};

class CInstFindFiles final : public CInst {
 public:
  using CInst::CInst;
  int R2L_GetInt(int, int) override { return static_cast<int>(m_fileNames.size()); }
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  kn::StringVector* R2L_GetStringArray(int, int) override { return &m_fileNames; }
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Find Files"; }
  CString GetHelpText() override { return "Find all files in the specified folder."; }

  kn::StringVector m_fileNames;
};
