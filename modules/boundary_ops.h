// Which operations of the component interface (core/inst_ops.h) cross a
// module's boundary. The module, its module input components and its module
// output components generate their forwards from the operation table and
// sort each operation with these tests at compile time.
#pragma once

#include <string_view>

#include "core/connectors.h"
#include "core/inst_container.h"
#include "core/inst_ops.h"
#include "core/link.h"
#include "core/walk_cut.h"
#include "core/walk_guard.h"

namespace kn::boundary {

// Requests and events that no module and no module input or output component
// passes on: each answers with the component default.
constexpr std::string_view kStopping[] = {
    "R2L_GetPointArray", "R2L_GetCode",        "R2L_GetVstParamInfo", "R2L_WalkStream",
    "L2R_DynBasePass",   "L2R_DynBasePassEx",  "L2R_GetInOutType",    "R2L_GetCodeSize",
    "L2R_RecordSet",     "L2R_BusGetInOutType", "L2R_VoiceNewById",   "L2R_VoiceReleaseById",
};

// Events that reach the inner side of the boundary and go no further: the
// output connector there has no such operation.
constexpr std::string_view kEndingInside[] = {"L2R_DataChange", "L2R_SetAdderType"};

// Operations with rules of their own on the module (its strings, the adder
// kind and the stream-kind passes), declared by CInstCustom itself.
constexpr std::string_view kModuleOwn[] = {"R2L_GetString", "R2L_BusGetString",
                                           "L2R_SetAdderType", "L2R_ResolveStreamType",
                                           "R2L_SetInOutType"};

// The stream-kind passes, which the module input and output components
// answer themselves.
constexpr std::string_view kComponentOwn[] = {"L2R_ResolveStreamType", "R2L_SetInOutType"};

template <size_t N>
constexpr bool Contains(const std::string_view (&list)[N], std::string_view name) {
  for (std::string_view s : list) {
    if (s == name) return true;
  }
  return false;
}

constexpr bool Stops(std::string_view name) { return Contains(kStopping, name); }
constexpr bool EndsInside(std::string_view name) { return Contains(kEndingInside, name); }
constexpr bool ModuleOwn(std::string_view name) { return Contains(kModuleOwn, name); }
constexpr bool ComponentOwn(std::string_view name) { return Contains(kComponentOwn, name); }

// The module hands these inside: every request and event that neither stops
// at the boundary nor has a rule of the module's own.
constexpr bool ModuleForwards(std::string_view name) { return !Stops(name) && !ModuleOwn(name); }

struct OpName {
  std::string_view dir;
  std::string_view name;
};
#define KN_BOUNDARY_OP_NAME(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) OpName{#DIR, #NAME},
constexpr OpName kOpNames[] = {KN_INST_OPS(KN_BOUNDARY_OP_NAME)};
#undef KN_BOUNDARY_OP_NAME

// How many operations of the direction the module hands inside.
constexpr int CountModuleForwards(std::string_view dir) {
  int n = 0;
  for (const OpName& op : kOpNames) n += op.dir == dir && ModuleForwards(op.name) ? 1 : 0;
  return n;
}
static_assert(CountModuleForwards("L2R") == 32, "32 events cross into a module");
static_assert(CountModuleForwards("R2L") == 52, "52 requests cross into a module");

// Every walk that a forwarder names when it ends one is an operation of the
// table.
constexpr bool IsOperation(std::string_view name) {
  for (const OpName& op : kOpNames) {
    if (op.name == name) return true;
  }
  return false;
}
constexpr bool NamesOperations() {
  for (const kn::walks::OperationWalk& w : kn::walks::kOperationWalks) {
    if (!IsOperation(w.op)) return false;
  }
  return true;
}
static_assert(NamesOperations());

// The answer of a forward that ends early, from the operation's base
// behaviour in the table; expanded inside a body that names its result type
// Result.
#define KN_BOUNDARY_DEFAULT_NOTHING kn::Neutral<Result>()
#define KN_BOUNDARY_DEFAULT_OWN kn::Neutral<Result>()
#define KN_BOUNDARY_DEFAULT_RETURN(value) static_cast<Result>(value)

// The connector of the inner component that stands for connector k of the
// module: output 0 of comps[k] (input side) or input 0 (output side); null
// outside the list, for an empty entry or a component without connector 0.
// A negative index is a caller's error (links deliver 0 to 255) and is
// answered like an index past the end.
inline CInst* InnerComponent(const std::vector<CInst*>& comps, int k) {
  const int i = kn::ConnIndex(k);
  return i >= 0 && i < static_cast<int>(comps.size()) ? comps[static_cast<size_t>(i)] : nullptr;
}
inline CInstOutput* InnerOutput(const std::vector<CInst*>& comps, int k) {
  CInst* c = InnerComponent(comps, k);
  return c ? c->OutputAt(0) : nullptr;
}
inline CInstInput* InnerInput(const std::vector<CInst*>& comps, int k) {
  CInst* c = InnerComponent(comps, k);
  return c ? c->InputAt(0) : nullptr;
}

}  // namespace kn::boundary

namespace kn {

// The module's forwards, generated from the operation table: an event at
// input connector k leaves output 0 of the module input component k along
// its links inside; a request at output connector k is asked of input 0 of
// the module output component k, which combines what its links inside
// deliver. Operations that stop at the boundary keep the component default;
// those with rules of the module's own are declared by Module. A walk that
// comes back to the connector it is passing, with the same arguments (the
// module linked back to itself, directly or through other modules and
// wireless pairs), ends there with the default (core/walk_guard.h); a walk
// of the panel, voice or preset columns says so once for the design, as a
// component that hands it on does when a link closes the loop
// (core/walk_cut.h). Events and requests of the EVENT column pass on
// unmarked: every loop they make crosses a link, whose repeat count and
// propagation guard bound it (core/link_guard.h); so do the walks that a
// link lets pass once per id (kn::LinksPassOncePerId), which end at the
// first link they cross again.
template <typename Module>
class ModuleForwards : public CInstContainer {
 public:
  using CInstContainer::CInstContainer;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define KN_MODULE_FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_MODULE_FWD_##DIR(KN_OP_THREAD_##THREAD, RET, NAME, PARAMS, ARGS, BASE)
#define KN_MODULE_FWD_LOCAL(...)
#define KN_MODULE_FWD_BODY(THREAD, RET, NAME, ARGS, BASE, CONNECTOR)                   \
  {                                                                                    \
    using Result = RET;                                                                \
    if constexpr (!kn::boundary::ModuleForwards(#NAME)) {                              \
      return CInst::NAME ARGS;                                                         \
    } else {                                                                           \
      auto* connector = CONNECTOR;                                                     \
      if (connector == nullptr || kn::boundary::EndsInside(#NAME)) {                   \
        return KN_BOUNDARY_DEFAULT_##BASE;                                             \
      }                                                                                \
      if constexpr (THREAD == kn::OpThread::kEvent || kn::LinksPassOncePerId(#NAME)) { \
        return connector->NAME ARGS; /* bounded by the links it crosses */             \
      } else {                                                                         \
        static const char op = 0;                                                      \
        const kn::WalkGuard guard(this->m_walkMarks, &op, KN_WALK_ARGS ARGS);          \
        if (guard.Repeated()) [[unlikely]] {                                           \
          if constexpr (kn::walks::Said(#NAME)) {                                      \
            kn::ReportWalkCut(this, kn::walks::OfOperation(#NAME));                    \
          }                                                                            \
          return KN_BOUNDARY_DEFAULT_##BASE;                                           \
        }                                                                              \
        return connector->NAME ARGS;                                                   \
      }                                                                                \
    }                                                                                  \
  }
#define KN_MODULE_FWD_L2R(THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  RET NAME PARAMS override KN_MODULE_FWD_BODY(THREAD, RET, NAME, ARGS, BASE, \
      kn::boundary::InnerOutput(static_cast<Module*>(this)->m_inComps, k))
#define KN_MODULE_FWD_R2L(THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  RET NAME PARAMS override KN_MODULE_FWD_BODY(THREAD, RET, NAME, ARGS, BASE, \
      kn::boundary::InnerInput(static_cast<Module*>(this)->m_outComps, k))
  KN_INST_OPS(KN_MODULE_FWD)
#undef KN_MODULE_FWD
#undef KN_MODULE_FWD_LOCAL
#undef KN_MODULE_FWD_BODY
#undef KN_MODULE_FWD_L2R
#undef KN_MODULE_FWD_R2L
#pragma GCC diagnostic pop
};

}  // namespace kn
