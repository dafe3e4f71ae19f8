// Whether the factory makes a type the way its catalogue entry describes it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "catalogue/component_factory.h"
#include "core/inst.h"
#include "core/symbol.h"

namespace kn::test {

// The type is among the factory's creatable ones, and `inst`, made from it,
// has its entry's connectors and a name.
inline void ExpectMadeLikeItsEntry(short type, CInst* inst, const std::vector<int>& creatable) {
  SCOPED_TRACE(type);
  EXPECT_NE(std::find(creatable.begin(), creatable.end(), type), creatable.end());
  ASSERT_NE(inst, nullptr);
  CSymbol* symbol = GetSymbolByType(type);
  EXPECT_EQ(inst->GetInputCount(), symbol->InputCount());
  EXPECT_EQ(inst->GetOutputCount(), symbol->OutputCount());
  EXPECT_FALSE(inst->GetName().IsEmpty());
}

}  // namespace kn::test
