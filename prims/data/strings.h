// The string primitives: joining, overwriting part of a string, splitting,
// searching, length, extracting, character codes, number formatting,
// equality and the line break. Strings are 8-bit Windows-1252 text; every
// position and length counts bytes from 0, and a NUL byte is a byte like
// any other (only Format String reads its format up to the first NUL).
//
// Fields: m_nLastTriggerId belongs to whichever thread delivers the
// triggers (see event_rate.h); Format String's cached text is shared by
// the threads that ask for it and is guarded.
#pragma once

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// Upper-casing of Windows-1252 text: the ASCII letters and the accented
// Latin letters that have a capital in the code page.
CString UpperCp1252(CString text);

// Input 0 followed by input 1.
class CInstStringAdd final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
};

// Input 0 overwritten from "Pos" with "Str", keeping its length.
class CInstStringReplace final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
};

// The bytes left of "Pos" (output 0) and from "Pos" on (output 1). A
// trigger leaves out of both outputs, once per id.
class CInstStringSplit final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
};

// The position of "Find" in input 0, or -1; from the end with "Rev",
// ignoring case unless "Case".
class CInstStringFind final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int k) override;
};

class CInstStringLength final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int k) override;
};

// At most "Count" bytes from "Pos".
class CInstStringSubStr final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
};

// The first byte as 0 to 255; 0 for the empty string.
class CInstStringToAscii final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  int R2L_GetInt(int id, int k) override;
};

// One byte, the code's low 8 bits; the empty string for code 0.
class CInstAsciiToString final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
};

// Input 0's value formatted by the "Format" text (format_string.h). The
// result is kept until the next trigger; an empty result is computed again
// at every request.
class CInstFormatString final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;

  GuardedString m_sValue;

 private:
  // Fills m_sValue when it is empty, reading with the id.
  void Compute(int id);
};

// Byte-for-byte equality.
class CInstCompString final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;
  bool R2L_GetBoolean(int id, int k) override;
};

// "\r\n"; no inputs, no triggers.
class CInstNewLine final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;
  CString R2L_GetString(int, int, CInstReference*) override { return "\r\n"; }
  bool TriggerOnConnect(int) override { return false; }
};

}  // namespace kn::data
