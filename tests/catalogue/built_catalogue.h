// The catalogue, built once for the whole test binary, and typed access to
// the elements of an entry.
#pragma once

#include <gtest/gtest.h>

#include "catalogue/catalogue_build.h"
#include "catalogue/symb_elements.h"
#include "core/symbol.h"

namespace kn::test {

inline void EnsureCatalogue() { BuildCatalogue(); }

class BuiltCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureCatalogue(); }

  static CSymbol* Entry(int type) { return GetSymbolByType(static_cast<short>(type)); }

  // Element i of a symbol as class T, or null when it is another class.
  template <typename T>
  static T* ElementAs(const CSymbol* s, int i) {
    if (s == nullptr || i < 0 || i >= s->m_elements.GetSize()) return nullptr;
    return dynamic_cast<T*>(s->m_elements[i]);
  }
};

// A colour's four ints packed, for comparisons with palette values.
inline Argb Packed(const ColourInts& c) { return MakeArgb(c.a, c.r, c.g, c.b); }

}  // namespace kn::test
