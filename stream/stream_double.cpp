/*
 * Builds x87 code for double-precision streams from a pattern for one lane. PerLane repeats the
 * pattern for the four lanes and fills in the element numbers, and CInstDynDoubleTemplate stores
 * the resulting text and compiles it. The mask handed to the base class says which sides hold
 * doubles; it must agree with the pattern's indices, since it also decides how the outputs are
 * allocated.
 */
#include "stream/stream_double.h"
#include "modules/inst_custom.h"

namespace {

// Four copies of `lane0`, with "%d" the element of lane k (0, 2, 4, 6) and
// "%e" that of lane k in a float stream (0, 1, 2, 3).
CString PerLane(const char* lane0) {
  // Element numbers count floats, and a double takes the room of two, hence 2 * lane. For lane 1,
  // "fld in0[%e];dfstp out0[%d];" becomes "fld in0[1];dfstp out0[2];".
  CString text;
  for (int lane = 0; lane < 4; ++lane) {
    CString line;
    for (const char* p = lane0; *p; ++p) {
      if (p[0] == '%' && p[1] == 'd') {
        line += FormatString("%d", 2 * lane);
        // Steps over the letter after the percent sign; the loop's own increment steps over the
        // sign.
        ++p;
      } else if (p[0] == '%' && p[1] == 'e') {
        line += FormatString("%d", lane);
        ++p;
      } else {
        // A percent sign followed by something else is copied as it is. Looking at p[1] stays
        // within the string, as the terminator follows the last character.
        line += *p;
      }
    }
    text += line;
  }
  return text;
}

CString Arithmetic(const char* op) {
  // in0 is loaded first and in1 ends on top of the x87 stack, which matters for fsub. The
  // temporary string behind GetString lives until PerLane has returned.
  return PerLane((CString("dfld in0[%d];dfld in1[%d];") + op + "dfstp out0[%d];").GetString());
}

}  // namespace

CInstDynDoubleTemplate::CInstDynDoubleTemplate(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                               BYTE mask, const CString& text)
    : CInstDynBase2Double(synth, parent, symbol, x, y, mask) {
  m_sCode = text;
  Recompile();
}

void CInstDynDoubleTemplate::R2L_AllocateOffsets(int id, int* offset, int k) {
  // Four lanes of 8 bytes need 32 bytes per output, against 16 for floats. Stream to Double takes
  // this branch; Double to Stream, which has doubles at its input alone, takes the base class's
  // allocation.
  if (HasDoubleOutputs()) {
    AllocateDoubleOffsets(id, offset);
  } else {
    CInstDynBase2Double::R2L_AllocateOffsets(id, offset, k);
  }
}

CInstS2D::CInstS2D(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynDoubleTemplate(s, p, sym, x, y, kDoubleOutputs, PerLane("fld in0[%e];dfstp out0[%d];")) {}
CString CInstS2D::GetName() { return "Stream to Double"; }
CString CInstS2D::GetHelpText() { return "Converts a stream to a double precision stream"; }
bool CInstS2D::TriggerOnConnect(int) { return false; }

// fstp rounds to single precision as it stores, so digits beyond a float's 24-bit significand are
// lost here.
CInstD2S::CInstD2S(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynDoubleTemplate(s, p, sym, x, y, kDoubleInputs, PerLane("dfld in0[%d];fstp out0[%e];")) {}
CString CInstD2S::GetName() { return "Double to Stream"; }
CString CInstD2S::GetHelpText() { return "Converts a double precision stream to a stream"; }
bool CInstD2S::TriggerOnConnect(int) { return false; }

CInstDynDAdd::CInstDynDAdd(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynDoubleTemplate(s, p, sym, x, y, kDoubleInputs | kDoubleOutputs, Arithmetic("fadd;")) {}
CString CInstDynDAdd::GetName() { return "Double Stream Add"; }
CString CInstDynDAdd::GetHelpText() { return "Adds two double precisions signals together"; }

CInstDynDSub::CInstDynDSub(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynDoubleTemplate(s, p, sym, x, y, kDoubleInputs | kDoubleOutputs, Arithmetic("fsub;")) {}
CString CInstDynDSub::GetName() { return "Double Stream Subtract"; }
CString CInstDynDSub::GetHelpText() { return "Subtracts one double precision signal from another"; }

CInstDynDMult::CInstDynDMult(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynDoubleTemplate(s, p, sym, x, y, kDoubleInputs | kDoubleOutputs, Arithmetic("fmul;")) {}
CString CInstDynDMult::GetName() { return "Double Stream Multiply"; }
CString CInstDynDMult::GetHelpText() { return "Multiplies two double precisions signals together"; }

// Both sides are marked as double because frndint leaves a floating-point value. Under round to
// nearest, 2.5 gives 2.0 and 3.5 gives 4.0.
CInstD2I::CInstD2I(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynDoubleTemplate(s, p, sym, x, y, kDoubleInputs | kDoubleOutputs,
                             PerLane("dfld in0[%d];frndint;dfstp out0[%d];")) {}
CString CInstD2I::GetName() { return "Double Round Nearest"; }
CString CInstD2I::GetHelpText() { return "Converts double precision stream values to the nearest integer value"; }
bool CInstD2I::TriggerOnConnect(int) { return false; }

CInstDCounter::CInstDCounter(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
    : CInstDynBase2(s, p, sym, x, y) {}
CString CInstDCounter::GetName() { return "HPCounter"; }
CString CInstDCounter::GetHelpText() { return "High Precision Counter"; }
bool CInstDCounter::TriggerOnConnect(int) { return false; }
