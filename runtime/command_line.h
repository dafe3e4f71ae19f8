// CCommandLineInfoEx: the runtime's command line. An option (a parameter
// that began with '/' or '-') is stored with the value "TRUE", or with the
// plain parameter that follows it.
#pragma once

#include <map>

#include "platform/ui/frame.h"

class CCommandLineInfoEx : public CCommandLineInfo {
 public:
  void ParseParam(const char* param, BOOL flag, BOOL last) override;
  // Exact, case-sensitive names.
  bool GetOption(const CString& name, CString& value) const;
  bool HasOption(const CString& name) const;

 private:
  std::map<CString, CString> m_options;
  CString m_sLastOption;
};
