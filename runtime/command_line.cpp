/*
 * Collects options while the framework parses the command line, pairing a flag with the plain
 * parameter right after it.
 */
#include "runtime/command_line.h"

void CCommandLineInfoEx::ParseParam(const char* param, BOOL flag, BOOL last) {
  if (flag) {
    m_options[param] = "TRUE";
    m_sLastOption = param;
  } else if (!m_sLastOption.IsEmpty()) {
    m_options[m_sLastOption] = param;
    // Forgetting the option here limits it to one value: "/a b c" stores b under a and leaves c
    // out.
    m_sLastOption.Empty();
  }
  CCommandLineInfo::ParseParam(param, flag, last);
}

bool CCommandLineInfoEx::GetOption(const CString& name, CString& value) const {
  auto it = m_options.find(name);
  if (it == m_options.end()) return false;
  value = it->second;
  return true;
}

bool CCommandLineInfoEx::HasOption(const CString& name) const {
  CString ignored;
  return GetOption(name, ignored);
}
