// Small records and helpers that components of several subsystems share.
#pragma once

#include "platform/collections.h"
#include "platform/cstring.h"

// Appends the parts of text, split at the single-character separator, to out.
// Line breaks count as separators: ",\r\n" becomes ",", then "\r\n" becomes
// ",". Each part is trimmed on its left (and the last one on both sides); a
// text ending in a separator gives no empty last part; an empty separator
// does not split.
void SplitStringList(CString text, CStringArray* out, CString separator);

// An owned array of floats, or of points (x, y float pairs), with its count.
struct CFloatBuffer {
  float* data = nullptr;
  int count = 0;

  // count = max(n, 1) floats, all 0.0.
  void Alloc(int n);
  // n points, all (0, 0); count = n.
  void AllocPoints(int n);
  // Deletes the array; the fields are left as they are.
  void Free();
};

// The callback record handed to a plug-in library's entry point: two
// callbacks and their context. The creator fills all three at once.
struct CPluginCallbacks {
  CPluginCallbacks() : context(nullptr) {}  // NOLINT: the callbacks stay unset until filled

  void* callback1;
  void* callback2;
  void* context;
};

// A value held by reference.
class CRefVarBase : public CObject {
 public:
  virtual CString GetString() { return CString("String"); }
  virtual void SetString(CString /*value*/) {}
};

class CRefVarString : public CRefVarBase {
 public:
  explicit CRefVarString(CString value) : m_value(std::move(value)) {}
  CString GetString() override { return m_value; }
  void SetString(CString value) override { m_value = std::move(value); }

 private:
  CString m_value;
};
