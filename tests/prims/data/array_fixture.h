// Fixture of the tests of the string, array and rule primitives: sources
// that answer float, int and string arrays held by the fixture, and the
// arrays a component answers, copied out (std::nullopt for "no array").
#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/conn_kinds.h"
#include "tests/prims/data/data_fixture.h"

namespace kn::test {

// A probe that answers int and string arrays as well.
class ArrayProbe : public Probe {
 public:
  using Probe::Probe;
  kn::IntVector* R2L_GetIntArray(int, int) override { ++m_nAsked; return m_pInts; }
  kn::StringVector* R2L_GetStringArray(int, int) override { ++m_nAsked; return m_pStrings; }

  kn::IntVector* m_pInts = nullptr;
  kn::StringVector* m_pStrings = nullptr;
};

class ArrayTest : public DataFlowTest {
 protected:
  ArrayProbe* ArraySource(int kind) {
    ArrayProbe* p = MakeProbe<ArrayProbe>();
    p->OutputAt(0)->SetType(kind);
    return p;
  }
  // Sources answering the array (kept by the fixture) into input `in`.
  ArrayProbe* FloatsInto(CInst* to, int in, std::vector<float> v) {
    ArrayProbe* p = ArraySource(kKindFloatArray);
    p->m_pFloats = &m_floats.emplace_back(std::move(v));
    Link(p, 0, to, in);
    return p;
  }
  ArrayProbe* IntsInto(CInst* to, int in, std::vector<int> v) {
    ArrayProbe* p = ArraySource(kKindIntArray);
    p->m_pInts = &m_ints.emplace_back(std::move(v));
    Link(p, 0, to, in);
    return p;
  }
  ArrayProbe* StringsInto(CInst* to, int in, std::vector<CString> v) {
    ArrayProbe* p = ArraySource(kKindStringArray);
    p->m_pStrings = &m_strings.emplace_back(std::move(v));
    Link(p, 0, to, in);
    return p;
  }
  // A source of the kind linked into `in` that answers no array.
  ArrayProbe* NoArrayInto(CInst* to, int in, int kind) {
    ArrayProbe* p = ArraySource(kind);
    Link(p, 0, to, in);
    return p;
  }

  // The array that output `out` answers, asked with a new id.
  std::optional<std::vector<float>> FloatsOf(CInst* c, int out = 0) {
    const kn::FloatVector* v = c->OutputAt(out)->R2L_GetFloatArray(NewId(), 0);
    if (v == nullptr) return std::nullopt;
    return *v;
  }
  std::optional<std::vector<int>> IntsOf(CInst* c, int out = 0) {
    const kn::IntVector* v = c->OutputAt(out)->R2L_GetIntArray(NewId(), 0);
    if (v == nullptr) return std::nullopt;
    return *v;
  }
  std::optional<std::vector<std::string>> StringsOf(CInst* c, int out = 0) {
    const kn::StringVector* v = c->OutputAt(out)->R2L_GetStringArray(NewId(), 0);
    if (v == nullptr) return std::nullopt;
    std::vector<std::string> s;
    for (const CString& e : *v) s.push_back(e.str());
    return s;
  }

  // Held in lists, so that the addresses handed to the probes stay valid.
  std::list<std::vector<float>> m_floats;
  std::list<std::vector<int>> m_ints;
  std::list<std::vector<CString>> m_strings;
};

using Floats = std::vector<float>;
using Ints = std::vector<int>;
using Texts = std::vector<std::string>;

// Element-wise SameFloat over two arrays.
inline ::testing::AssertionResult SameFloats(const std::vector<float>& expected,
                                             const std::optional<std::vector<float>>& actual) {
  if (!actual) return ::testing::AssertionFailure() << "no array";
  if (expected.size() != actual->size()) {
    return ::testing::AssertionFailure() << "size " << actual->size() << ", expected " << expected.size();
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!SameFloat(expected[i], (*actual)[i])) {
      return ::testing::AssertionFailure() << "element " << i << ": " << SameFloat(expected[i], (*actual)[i]).message();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kn::test
