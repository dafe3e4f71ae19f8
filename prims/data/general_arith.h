// The general adder, multiplier, divider and modulus: their connectors are
// of the kind Template and take the kinds of what they are linked to. The
// float and int answers are computed on request; the multiplier, divider
// and modulus build an array result on a trigger when input 0 carries a
// float array or a graph and input 1 a float, and answer it as either.
//
// Fields: written and read only by the thread that delivers the component's
// triggers and requests, unguarded (see event_rate.h).
#pragma once

#include <vector>

#include "core/helpers.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// in0 + in1 as a float and (wrapping) as an int. Its connectors keep the
// kinds the design gives them.
class CInstAllAdd final : public CInstForwarding {
 public:
  using CInstForwarding::CInstForwarding;

  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  bool IsInTemplate(int) override { return true; }
  void L2R_SetAdderType(int, int, int kind, int) override { m_nAdderKind = kind; }

  // A connector kind that only the adder-type event sets; nothing reads it.
  int m_nAdderKind = 20;
};

// The shared part of the three components with an array result: the
// adopted connector kinds and the result array.
class CInstAllArith : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void InLinksChanged(int k) override;
  void OutLinksChanged(int k) override;
  void InitAfterLoad() override;
  // The result of the last rebuild, while input 0 carries an array kind and
  // input 1 a float; null before the first rebuild.
  CFloatBuffer* R2L_GetGraph(int id, int k) override;
  kn::FloatVector* R2L_GetFloatArray(int id, int k) override;

  int m_nLastTriggerId = -1;

 protected:
  // Element i of the result from element x of input 0 and the float d.
  virtual float Element(float x, float d) const = 0;
  // Reads input 0's array (a float array or a graph, by its kind) and input
  // 1 with the id and rebuilds the result; nothing when input 0 gives none.
  void Rebuild(int id);

 private:
  bool ArrayKinds() const;

  // Owned; replaced by each rebuild. m_graph views m_result's floats.
  kn::FloatVector m_result;
  CFloatBuffer m_graph;
  bool m_bBuilt = false;
};

// in0 x in1; an array result element by element. Every trigger with a new
// id rebuilds and is passed on.
class CInstAllMult final : public CInstAllArith {
 public:
  using CInstAllArith::CInstAllArith;

  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;

 protected:
  float Element(float x, float d) const override { return static_cast<float>(double{d} * x); }
};

// A trigger at input 1 is only recorded; one at input 0 rebuilds and is
// passed on.
class CInstAllDivision : public CInstAllArith {
 public:
  using CInstAllArith::CInstAllArith;
  void L2R_TriggerId(int id, int k) override;
};

// in0 / in1: IEEE as a float; truncated, -1 for a divisor of 0, as an int.
class CInstAllDiv final : public CInstAllDivision {
 public:
  using CInstAllDivision::CInstAllDivision;

  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;

 protected:
  float Element(float x, float d) const override { return static_cast<float>(double{x} / d); }
};

// The remainder of in0 and in1, each truncated to an int first (C %, the
// dividend's sign); -1 when the divisor is 0. Array elements the same.
class CInstAllModulus final : public CInstAllDivision {
 public:
  using CInstAllDivision::CInstAllDivision;

  float R2L_GetFloat(int id, int k) override;
  int R2L_GetInt(int id, int k) override;

 protected:
  float Element(float x, float d) const override;
};

}  // namespace kn::data
