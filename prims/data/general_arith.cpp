/*
 * Computes sums, products, quotients and remainders for connectors that adopt the kind of whatever
 * is linked to them. Single values are worked out afresh on each request from both inputs. Array
 * results take the other path: a trigger runs Rebuild, which fills m_result through the class's
 * Element, and later requests only hand out that stored result. The connector kinds decide whether
 * the array path applies, so they are adopted again after loading and on link changes.
 */
#include "prims/data/general_arith.h"

#include "core/conn_kinds.h"
#include "prims/data/int_arith.h"

namespace kn::data {

namespace {

// -7.9 and 3.2 become -7 and 3 and give -1. A divisor such as 0.5 truncates to 0 and so gives the
// -1 of a zero divisor.
float TruncatedModulus(double a, double b) {
  return static_cast<float>(ModuloOr(TruncateToInt(a), TruncateToInt(b), -1));
}

}  // namespace

// --- Adder --------------------------------------------------------------------------

float CInstAllAdd::R2L_GetFloat(int id, int) {
  const double a = InFloat(0, id);
  return static_cast<float>(a + InFloat(1, id));
}

int CInstAllAdd::R2L_GetInt(int id, int) {
  // A statement of its own keeps input 0 read first, since C++ leaves the evaluation order of call
  // arguments open.
  const int a = InInt(0, id);
  return WrapAdd(a, InInt(1, id));
}

// --- Kinds and the array result ----------------------------------------------------------

void CInstAllArith::InLinksChanged(int k) {
  CInstInput* in = InputAt(k);
  if (in == nullptr) return;
  const int kind = in->GetLinkedOutputType();
  in->SetType(kind != 0 ? kind : kKindTemplate);
}

void CInstAllArith::OutLinksChanged(int k) {
  CInstOutput* out = OutputAt(k);
  if (out == nullptr) return;
  const int kind = out->L2R_GetInOutType(NewEventId(), 0);
  out->SetType(kind != 0 ? kind : kKindTemplate);
}

void CInstAllArith::InitAfterLoad() {
  InLinksChanged(0);
  InLinksChanged(1);
  OutLinksChanged(0);
}

bool CInstAllArith::ArrayKinds() const {
  const int kind = InKind(0);
  return (kind == kKindFloatArray || kind == kKindGraph) && InKind(1) == kKindFloat;
}

void CInstAllArith::Rebuild(int id) {
  if (!ArrayKinds()) return;
  CInstInput* in = InputAt(0);
  const float* source = nullptr;
  int count = 0;
  if (InKind(0) == kKindFloatArray) {
    const kn::FloatVector* array = in->R2L_GetFloatArray(id, 0);
    if (array == nullptr) return;
    source = array->data();
    count = static_cast<int>(array->size());
  } else {
    const CFloatBuffer* graph = in->R2L_GetGraph(id, 0);
    if (graph == nullptr) return;
    source = graph->data;
    count = graph->data ? graph->count : 0;
  }
  const float d = InFloat(1, id);
  kn::FloatVector result(static_cast<std::size_t>(count < 0 ? 0 : count));
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = Element(source[i], d);
  // The early returns above leave the previous result standing. The swap brings in new storage and
  // the old floats are freed on return, so m_graph must be pointed at the new data each time.
  m_result.swap(result);
  m_graph.data = m_result.data();
  m_graph.count = static_cast<int>(m_result.size());
  m_bBuilt = true;
}

CFloatBuffer* CInstAllArith::R2L_GetGraph(int, int) {
  // The kinds are tested again because links may have changed since the build; a stored result
  // that no longer fits is withheld, not deleted.
  return m_bBuilt && ArrayKinds() ? &m_graph : nullptr;
}

kn::FloatVector* CInstAllArith::R2L_GetFloatArray(int, int) {
  return m_bBuilt && ArrayKinds() ? &m_result : nullptr;
}

// --- Multiplier -----------------------------------------------------------------------

void CInstAllMult::L2R_TriggerId(int id, int) {
  if (id == m_nLastTriggerId) return;
  // Recorded before sending, so that a trigger coming back through a loop with the same id is
  // dropped.
  m_nLastTriggerId = id;
  Rebuild(id);
  Send(id);
}

float CInstAllMult::R2L_GetFloat(int id, int) {
  const double a = InFloat(0, id);
  return static_cast<float>(a * InFloat(1, id));
}

int CInstAllMult::R2L_GetInt(int id, int) {
  const int a = InInt(0, id);
  return WrapMul(a, InInt(1, id));
}

// --- Divider and modulus ------------------------------------------------------------------

void CInstAllDivision::L2R_TriggerId(int id, int k) {
  if (id == m_nLastTriggerId) return;
  m_nLastTriggerId = id;
  // The id is already recorded at this point, so the same id reaching input 0 after input 1 is
  // dropped.
  if (kn::ConnIndex(k) != 0) return;
  Rebuild(id);
  Send(id);
}

float CInstAllDiv::R2L_GetFloat(int id, int) {
  const double a = InFloat(0, id);
  return static_cast<float>(a / InFloat(1, id));
}

int CInstAllDiv::R2L_GetInt(int id, int) {
  const int a = InInt(0, id);
  return DivideOr(a, InInt(1, id), -1);
}

float CInstAllModulus::R2L_GetFloat(int id, int) {
  const double a = InFloat(0, id);
  return TruncatedModulus(a, InFloat(1, id));
}

int CInstAllModulus::R2L_GetInt(int id, int) {
  const int a = InInt(0, id);
  return ModuloOr(a, InInt(1, id), -1);
}

float CInstAllModulus::Element(float x, float d) const { return TruncatedModulus(x, d); }

}  // namespace kn::data
