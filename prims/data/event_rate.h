// The conventions every event-rate (data-flow) primitive follows, written
// once:
// - inputs are read only through the input getters, with the id of the
//   request or trigger being served (an unlinked input reads 0, 0.0, false
//   or ""; several links sum, OR or join);
// - a forwarding primitive drops a trigger whose id repeats its last one and
//   sends every other trigger on out of output 0 with the same id;
// - a caching primitive keeps its result in m_fValue, marked "not computed"
//   by the id sentinel -2 until the first trigger or request;
// - a primitive takes a new id only when it starts a wave of its own.
//
// Every primitive runs on the thread that delivers its trigger or request
// (the user-interface thread, or a trigger-thread worker); none of the fields
// below is guarded: a primitive is used by one wave at a time.
#pragma once

#include "core/connectors.h"
#include "core/inst.h"

// Declares a primitive class that is its base under a name of its own.
#define KN_DATA_CLASS(NAME, ...)    \
  class NAME final : public __VA_ARGS__ { \
    using Base = __VA_ARGS__;        \
                                     \
   public:                           \
    using Base::Base;                \
  }

namespace kn::data {

// The id sentinel of a caching primitive that has computed nothing yet.
inline constexpr int kNotComputed = -2;

// The display name and help text of a data-flow type; empty texts for a
// type without its own (table in type_texts.cpp).
CString TypeName(int type);
CString TypeHelp(int type);

// Base of every data-flow primitive: the input readers, the trigger sender
// and the name and help text of the component's type.
class CInstDataFlow : public CInst {
 public:
  using CInst::CInst;

  CString GetName() override { return TypeName(Type()); }
  CString GetHelpText() override { return TypeHelp(Type()); }

  // The type number of the component's descriptor; 0 without one.
  int Type() const;

 protected:
  // Input k read with the id being served; the neutral value when the
  // component has no input k.
  float InFloat(int k, int id) const {
    CInstInput* in = InputAt(k);
    return in ? in->R2L_GetFloat(id, k) : 0.0f;
  }
  int InInt(int k, int id) const {
    CInstInput* in = InputAt(k);
    return in ? in->R2L_GetInt(id, k) : 0;
  }
  bool InBool(int k, int id) const {
    CInstInput* in = InputAt(k);
    return in ? in->R2L_GetBoolean(id, k) : false;
  }
  CString InString(int k, int id) const {
    CInstInput* in = InputAt(k);
    return in ? in->R2L_GetString(id, k, nullptr) : CString();
  }
  bool InLinked(int k) const {
    CInstInput* in = InputAt(k);
    return in != nullptr && in->GetLinkCount() > 0;
  }
  int InKind(int k) const {
    CInstInput* in = InputAt(k);
    return in ? in->GetType() : 0;
  }

  // Sends a trigger with the id out of output `out`.
  void Send(int id, int out = 0) {
    if (CInstOutput* o = OutputAt(out)) o->L2R_TriggerId(id, out);
  }
};

// A primitive that computes its answer afresh on every request and passes
// each trigger on once per id, whatever input it reached.
class CInstForwarding : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int /*k*/) override {
    if (id == m_nLastTriggerId) return;
    m_nLastTriggerId = id;
    Send(id);
  }

  // The id of the last trigger passed on.
  int m_nLastTriggerId = -1;
};

// A primitive that passes every trigger on with its own id, without the
// repeat test.
class CInstPassThrough : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int /*k*/) override { Send(id); }
};

// A primitive that keeps its result. A trigger with a new id recomputes
// (reading the inputs with that id) and is passed on; a repeated id is
// dropped. The first request of a component that was never triggered
// computes and takes the request's id as its trigger id. What later
// requests do is the class's own rule (AnswerFirst, then its own test).
class CInstCaching : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int /*k*/) override {
    if (id == m_nLastTriggerId) return;
    m_nLastTriggerId = id;
    m_fValue = Compute(id);
    Send(id);
  }

  int m_nLastTriggerId = kNotComputed;
  float m_fValue = 0.0f;

 protected:
  // The result from the inputs read with the id.
  virtual float Compute(int id) = 0;

  // True when this request was the first one and has been answered.
  bool AnswerFirst(int id) {
    if (m_nLastTriggerId != kNotComputed) return false;
    m_nLastTriggerId = id;
    m_fValue = Compute(id);
    return true;
  }

  // When input 0 has lost its last link the cached value becomes that of a
  // zero input at once, read with a new id; nothing is sent.
  void RecomputeWhenUnlinked(int k) {
    if (kn::ConnIndex(k) == 0 && !InLinked(0)) m_fValue = Compute(NewEventId());
  }
};

}  // namespace kn::data
