/*
 * Supplies the arithmetic and comparison primitives as short SSE templates that work on four lanes
 * at once. The concrete classes differ mainly in the one instruction they pass through KN_BINARY
 * to CInstDynTemplate, which stores the text and either compiles it for the object or uses code
 * shared by the class. Comparisons add a kind walk, since their outputs are boolean while their
 * inputs are not.
 */
#include "stream/stream_maths.h"

#include "asm/code.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"

// One slot for all multiply components, and one below for all divides. It is null at the start and
// again after FreeSharedCode.
CCode* g_pDynMultSharedCode = nullptr;
CCode* g_pDynDivSharedCode = nullptr;

CInstDynTemplate::CInstDynTemplate(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                   const char* text, CCode** shared)
    : CInstDynBase2(synth, parent, symbol, x, y) {
  // The text is set before the branch, so it is in place on the shared path as well as on the
  // compiling one.
  m_sCode = text;
  if (shared) {
    UseSharedCode(shared);
  } else {
    Recompile();
  }
}

// The four-lane binary form: out0 = in0 <op> in1.
#define KN_BINARY(op) "movaps xmm0,in0;" op "movaps out0,xmm0;"

// The macro joins string literals at compile time. Here the result is "movaps xmm0,in0;addps
// xmm0,in1;movaps out0,xmm0;".
CInstDynAdd::CInstDynAdd(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("addps xmm0,in1;")) {}
CString CInstDynAdd::GetName() { return m_pSymbol ? "Stream Add" : ""; }
CString CInstDynAdd::GetHelpText() { return "Adds two signals together"; }

CInstDynSub::CInstDynSub(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("subps xmm0,in1;")) {}
CString CInstDynSub::GetName() { return m_pSymbol ? "Stream Subtract" : ""; }
CString CInstDynSub::GetHelpText() { return "Subtracts one signal from another"; }

CInstDynMult::CInstDynMult(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("mulps xmm0,in1;"), &g_pDynMultSharedCode) {}
CString CInstDynMult::GetName() { return m_pSymbol ? "Stream Multiply" : ""; }
CString CInstDynMult::GetHelpText() { return "Multiplies two signals together"; }
// Components that still use the shared code must be finished with it before this call. Setting the
// slot to null makes a second call harmless, as deleting null does nothing.
void CInstDynMult::FreeSharedCode() {
  delete g_pDynMultSharedCode;
  g_pDynMultSharedCode = nullptr;
}

// With SSE exceptions masked, a zero in a lane of in1 gives an infinity, or a NaN if in0 is zero
// there too.
CInstDynDiv::CInstDynDiv(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("divps xmm0,in1;"), &g_pDynDivSharedCode) {}
CString CInstDynDiv::GetName() { return m_pSymbol ? "Stream Divide" : ""; }
CString CInstDynDiv::GetHelpText() { return "Divides one signal by another"; }
void CInstDynDiv::FreeSharedCode() {
  delete g_pDynDivSharedCode;
  g_pDynDivSharedCode = nullptr;
}

// minps returns its second operand when either value is a NaN or both are zeros, so in such lanes
// the result is in1. The same holds for maxps in CInstDynMax, and swapping the inputs can change
// the result.
CInstDynMin::CInstDynMin(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("minps xmm0,in1;")) {}
CString CInstDynMin::GetName() { return "Stream Min"; }
CString CInstDynMin::GetHelpText() { return "Calculates the minimum of two signals"; }

CInstDynMax::CInstDynMax(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("maxps xmm0,in1;")) {}
CString CInstDynMax::GetName() { return "Stream Max"; }
CString CInstDynMax::GetHelpText() { return "Calculates the maximum of two signals"; }

// Uses in0 alone. rcpps is an approximation with a relative error of up to 1.5 * 2^-12, so 1/x is
// good to about 12 bits; a zero gives an infinity.
CInstDynOneOverX::CInstDynOneOverX(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("rcpps xmm0,xmm0;")) {}
CString CInstDynOneOverX::GetName() { return "Poly Invert"; }

// Lanes wrap on overflow: 2147483647 + 1 gives -2147483648.
CInstDynAddInt::CInstDynAddInt(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynTemplate(s, p, sym, x, y, KN_BINARY("paddd xmm0,in1;")) {}
CString CInstDynAddInt::GetName() { return m_pSymbol ? "Poly Int Add" : ""; }
CString CInstDynAddInt::GetHelpText() { return "Adds two integer signals together"; }

// ---------------------------------------------------------------------------
// Comparisons

CInstDynCompare::CInstDynCompare(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y, const char* text)
    : CInstDynTemplate(s, p, sym, x, y, text) {}

// False without a symbol, in which case the GetName methods below fall back to the "Mono" name.
bool CInstDynCompare::IsStreamType(short streamType) const {
  return m_pSymbol != nullptr && m_pSymbol->m_nType == streamType;
}

void CInstDynCompare::R2L_SetInOutType(int id, int kind, int /*k*/) {
  if (id == m_nWalkPassId) return;
  m_nWalkPassId = id;
  if (m_pSymbol == nullptr) return;
  // The kind coming in is the one wanted at the output; the inputs need the number kind that
  // belongs to it. PolyBoolean asks for Poly, MonoBoolean for Mono, and anything else for Stream.
  const int inputKind = kind == kKindPolyBoolean ? kKindPoly : kind == kKindMonoBoolean ? kKindMono : kKindStream;
  // Bounded by the symbol's count and by the connectors that exist, so a component with fewer
  // connectors than its symbol lists is not indexed past its end.
  for (int i = 0; i < m_pSymbol->InputCount() && i < GetInputCount(); ++i) {
    InputAt(i)->SetType(inputKind);
    // The same id goes upstream, so a component feeding both inputs is handled once in this walk.
    InputAt(i)->R2L_SetInOutType(id, inputKind, 0);
  }
  for (int i = 0; i < m_pSymbol->OutputCount() && i < GetOutputCount(); ++i) OutputAt(i)->SetType(kind);
}

// Predicate 1 is less-than. A lane becomes a bit mask, not 1.0 or 0.0: all ones for 1 < 2, all
// zeros for 2 < 1 or when either value is a NaN.
CInstDynLess::CInstDynLess(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynCompare(s, p, sym, x, y, KN_BINARY("cmpps xmm0,in1,1;")) {}
CString CInstDynLess::GetName() { return IsStreamType(318) ? "Stream Less" : "Mono Less"; }
CString CInstDynLess::GetHelpText() { return "Calculates whether one signal is less than another in value"; }

CInstDynLessEqual::CInstDynLessEqual(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynCompare(s, p, sym, x, y, KN_BINARY("cmpps xmm0,in1,2;")) {}
CString CInstDynLessEqual::GetName() {
  return IsStreamType(319) ? "Stream Less or Equal To" : "Mono Less or Equal To";
}
CString CInstDynLessEqual::GetHelpText() {
  return "Calculates one signal is less than or equal to another signal in value";
}

// Predicate 6 is "not less or equal". For ordinary numbers that equals greater-than, but a NaN in
// either input gives all ones, where CInstDynLess gives zeros.
CInstDynGreater::CInstDynGreater(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynCompare(s, p, sym, x, y, KN_BINARY("cmpps xmm0,in1,6;")) {}
CString CInstDynGreater::GetName() { return IsStreamType(320) ? "Stream Greater" : "Mono Greater"; }

// Predicate 5 is "not less than", so equal values give all ones, and so does a NaN.
CInstDynGreaterEqual::CInstDynGreaterEqual(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynCompare(s, p, sym, x, y, KN_BINARY("cmpps xmm0,in1,5;")) {}
CString CInstDynGreaterEqual::GetName() {
  return IsStreamType(321) ? "Stream Greater or Equal To" : "Mono Greater or Equal To";
}
CString CInstDynGreaterEqual::GetHelpText() {
  return "Calculates whether one signal is greater than or equal to another signal in value";
}
