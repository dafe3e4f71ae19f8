// The module input and output components: placed inside a module, each gives
// the module one outer connector. A module input component has one output
// inside; the requests that reach it from inside leave through the module's
// input connector m_inIndex. A module output component has one input inside;
// the events that reach it from inside leave through the module's output
// connector m_outIndex. (The opposite directions are the module's own
// forwards, modules/boundary_ops.h.)
#pragma once

#include <optional>

#include "core/inst.h"
#include "platform/cstring.h"

class CInstInput;
class CInstOutput;

class CInstCustomIn : public CInst {
 public:
  using CInst::CInst;
  // A component destroyed while deactivated still holds the module's input
  // connector that it took out: it goes with the component.
  ~CInstCustomIn() override;

  void SetInIndex(int index) override { m_inIndex = index; }
  // Takes the module's input connector m_inIndex out of the module, with
  // its links detached, and keeps it until Activate puts it back.
  void Deactivate() override;
  void Activate() override;

  // The requests of the operation table, passed to the module's input
  // connector m_inIndex (generated; module_io.cpp). With the index unset
  // the fault is reported once per component and the request answers as an
  // unlinked input would.
#define KN_IN_FWD_DECL(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) KN_IN_FWD_DECL_##DIR(RET, NAME, PARAMS)
#define KN_IN_FWD_DECL_LOCAL(...)
#define KN_IN_FWD_DECL_L2R(...)
#define KN_IN_FWD_DECL_R2L(RET, NAME, PARAMS) RET NAME PARAMS override;
  KN_INST_OPS(KN_IN_FWD_DECL)
#undef KN_IN_FWD_DECL
#undef KN_IN_FWD_DECL_LOCAL
#undef KN_IN_FWD_DECL_L2R
#undef KN_IN_FWD_DECL_R2L

  CInstInput* m_pSavedInput = nullptr;
  int m_inIndex = -1;

 protected:
  // The module's input connector m_inIndex; null after reporting an unset
  // index (once) or outside the module's connectors.
  CInstInput* OuterInput(const char* operation);

 private:
  bool m_bUnsetReported = false;
};

class CInstCustomOut : public CInst {
 public:
  using CInst::CInst;
  // Deletes the module's output connector kept while deactivated.
  ~CInstCustomOut() override;

  void SetOutIndex(int index) override { m_outIndex = index; }
  void Deactivate() override;
  void Activate() override;

  // The events of the operation table, passed to the module's output
  // connector m_outIndex (generated; module_io.cpp). With the index unset a
  // message names the operation and the event ends with its default.
#define KN_OUT_FWD_DECL(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) KN_OUT_FWD_DECL_##DIR(RET, NAME, PARAMS)
#define KN_OUT_FWD_DECL_LOCAL(...)
#define KN_OUT_FWD_DECL_R2L(...)
#define KN_OUT_FWD_DECL_L2R(RET, NAME, PARAMS) RET NAME PARAMS override;
  KN_INST_OPS(KN_OUT_FWD_DECL)
#undef KN_OUT_FWD_DECL
#undef KN_OUT_FWD_DECL_LOCAL
#undef KN_OUT_FWD_DECL_R2L
#undef KN_OUT_FWD_DECL_L2R

  CInstOutput* m_pSavedOutput = nullptr;
  int m_outIndex = -1;

 protected:
  // The module's output connector m_outIndex; null after the message for
  // an unset index or outside the module's connectors.
  CInstOutput* OuterOutput(const char* operation);
};

// Bits of m_kindFlags: the kind was chosen; it is, or was resolved from, a
// stream kind; a stream-boolean kind.
namespace kn {
constexpr BYTE kKindFixed = 1;
constexpr BYTE kKindFromStream = 2;
constexpr BYTE kKindFromStreamBool = 4;
}  // namespace kn

class CInstAllIn : public CInstCustomIn {
 public:
  // Type 138 is the generic "Module Input".
  static constexpr short kGenericType = 138;

  using CInstCustomIn::CInstCustomIn;

  // Connector kinds across the boundary (module_kinds.cpp).
  void OutLinksChanged(int k) override;
  CInst* Clone(CInstContainer* target) override;
  bool IsOutTemplate(int k) override;
  void SetOutType(int k, int kind) override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  bool IsOutStream(int k) override;
  bool IsOutStreamBool(int k) override;
  bool IsFixedPolyMono();
  bool IsFixedPolyMonoBool();

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override;
  CString GetHelpText() override;
  bool IsInBoundary(int k) override;
  // Asked on behalf of a reference that shows this component's module, the
  // string comes from the reference's own input standing for the module
  // input; otherwise from the module's input connector, the reference passed
  // on.
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  virtual bool IsProp() { return false; }

  BYTE m_kindFlags = 0;
  CString m_sText;
};

class CInstAllOut : public CInstCustomOut {
 public:
  // Type 139 is the generic "Module Output".
  static constexpr short kGenericType = 139;

  using CInstCustomOut::CInstCustomOut;

  // Connector kinds across the boundary (module_kinds.cpp).
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  CInst* Clone(CInstContainer* target) override;
  bool IsInTemplate(int k) override;
  void SetInType(int k, int kind) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  bool IsInStream(int k) override;
  bool IsInStreamBool(int k) override;
  // Sets the kind of input k; with chosen false the flags stay as they are.
  void ApplyInType(int k, int kind, bool chosen);
  bool IsFixedPolyMono();
  bool IsFixedPolyMonoBool();

  void LoadData(CArchive& ar, short version) override;
  void SaveData(CArchive& ar) override;
  CString GetName() override;
  CString GetHelpText() override;
  bool IsOutBoundary(int k) override;
  virtual bool IsProp() { return false; }

  int m_lastResolveId = -1;
  BYTE m_kindFlags = 0;
};

namespace kn {

// A module input or output type: the connector kind it carries and its
// names.
struct ModuleIoType {
  short inputType;
  short outputType;
  int kind;
  const char* inputName;
  const char* outputName;
};
// The 14 pairs of module input and output types.
const std::vector<ModuleIoType>& ModuleIoTypes();

// A module input or output type with the connector kind it carries: the
// module's creation operations take that kind.
struct ModuleElementType {
  int kind;
  bool input;  // a module input element (the module gains an outer input)
};
std::optional<ModuleElementType> ModuleElementOfType(short type);

// Whether the module input (output) component has a fixed poly or mono kind,
// plain or boolean; false for any other component.
bool IsFixedStreamInput(CInst* component);
bool IsFixedStreamOutput(CInst* component);
// The m_kindFlags of a module input or output component, else null.
BYTE* KindFlagsOf(CInst* component);

// Registers the module (type 1) and the module input and output types with
// the factory: each creates its component and gives the module passed as
// parent the matching outer connector of the type's kind. Registers the
// wireless output and input types (modules/wireless_out.h) and the module
// pointer components "Ref", "Pointer" and "Child" (modules/module_pointer.h).
void RegisterModuleClasses();

}  // namespace kn
