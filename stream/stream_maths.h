// Stream maths and comparisons: primitives whose whole work is one SSE
// instruction over the four lanes of a cell (add, subtract, multiply,
// divide, minimum, maximum, approximate reciprocal, integer add, and the
// four ordered comparisons that yield lane masks). Each class serves a
// Stream type (polymorphic connectors) and, for most, a Mono type.
#pragma once

#include "stream/dyn_base2.h"

// A primitive whose template is fixed by its class.
class CInstDynTemplate : public CInstDynBase2 {
 public:
  // Compiles `text` into the component's own code object, or, with
  // `shared`, into an instance of the class-wide object held there.
  CInstDynTemplate(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const char* text,
                   CCode** shared = nullptr);
};

// Class-wide code objects of "Stream Multiply" and "Stream Divide": filled
// by the first component of the class that has an engine, under the audio
// lock; freed only by FreeSharedCode.
extern CCode* g_pDynMultSharedCode;
extern CCode* g_pDynDivSharedCode;

class CInstDynAdd : public CInstDynTemplate {
 public:
  CInstDynAdd(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynSub : public CInstDynTemplate {
 public:
  CInstDynSub(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynMult : public CInstDynTemplate {
 public:
  CInstDynMult(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;
};

class CInstDynDiv : public CInstDynTemplate {
 public:
  CInstDynDiv(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
  void FreeSharedCode() override;
};

class CInstDynMin : public CInstDynTemplate {
 public:
  CInstDynMin(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynMax : public CInstDynTemplate {
 public:
  CInstDynMax(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

// "Poly Invert": the processor's approximate reciprocal (about 12 bits).
class CInstDynOneOverX : public CInstDynTemplate {
 public:
  CInstDynOneOverX(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};

class CInstDynAddInt : public CInstDynTemplate {
 public:
  CInstDynAddInt(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

// The comparisons: output 0 is a boolean stream whose kind follows the
// request (PolyBoolean asks Poly of the inputs, MonoBoolean Mono, anything
// else Stream).
class CInstDynCompare : public CInstDynTemplate {
 public:
  CInstDynCompare(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const char* text);
  void R2L_SetInOutType(int id, int kind, int k) override;
 protected:
  // The type number of the Stream variant ("Stream ..." names), else Mono.
  bool IsStreamType(short streamType) const;
};

class CInstDynLess : public CInstDynCompare {
 public:
  CInstDynLess(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynLessEqual : public CInstDynCompare {
 public:
  CInstDynLessEqual(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};

class CInstDynGreater : public CInstDynCompare {
 public:
  CInstDynGreater(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
};

class CInstDynGreaterEqual : public CInstDynCompare {
 public:
  CInstDynGreaterEqual(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  CString GetName() override;
  CString GetHelpText() override;
};
