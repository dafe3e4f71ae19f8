// Colour matrices: the 5 × 5 matrices with which images are recoloured as
// they are drawn, travelling as 25 floats row by row (a colour is the row
// vector (r, g, b, a, 1), each 0 to 1, times the matrix).
// - "Colour Matrix" (373) parses the text that its "Parse" input gives
//   (the texts of its links, joined) when triggered there and after
//   loading: a text source linked to "Parse" supplies the text and starts
//   the parse on every change. The "Matrix" input is not read. Every parse
//   starts from zeros; the matrix takes the parsed values before "success"
//   is announced.
//   Each request hands out a fresh copy of the parsed matrix.
// - "Colour Matrix Set" (374) sets one element of the matrix passing
//   through it, in place.
// Neither stores data in the design.
//
// Everything runs on the thread that delivers the trigger or request (the
// user-interface thread in practice); the fields are touched by no other.
#pragma once

#include <array>

#include "core/inst.h"

class CInstColourMatrix final : public CInst {
 public:
  CInstColourMatrix(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);

  CString GetName() override { return "Colour Matrix"; }
  CString GetHelpText() override { return "Creates a Colour Matrix from a string of comma separated matrix entries"; }
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  float* R2L_GetColorMatrix(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;

  // Parses the text into the matrix, then sends a trigger out of output 1.
  void Parse(const CString& text);

  std::array<float, 25> m_matrix;   // the matrix of the last parse
  std::array<float, 25> m_working;  // the copy handed out
  bool m_bSuccess = false;           // the last parse read the whole text
};

class CInstColourMatrixSet final : public CInst {
 public:
  using CInst::CInst;

  CString GetName() override { return "Colour Matrix Set"; }
  CString GetHelpText() override { return "Sets a single element of a colour matrix to a particular value"; }
  float* R2L_GetColorMatrix(int id, int k) override;
};
