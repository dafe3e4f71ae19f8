// CInstDynBase: the older stream base. It keeps one assembly text per stage
// (stages 1 to 3, no init text) and assembles it during every section
// compile with the section assembler, binding in0, in1, ... and out0, out1,
// ... to the data offsets of the inputs and outputs; it reserves one
// 16-byte cell per output and no variables.
//
// Offsets are kept as full 32-bit values, so the base addresses values
// anywhere in a data block.
//
// Threads: the passes run inside compiles, under the audio lock.
#pragma once

#include "core/inst.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CInstDynBase : public CInst {
 public:
  CInstDynBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstDynBase() override;

  void R2L_AllocateOffsets(int id, int* offset, int k) override;
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitData(int id, CSoundProcess* process, int voice, int k) override;
  int R2L_GetOffset(int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_GetCompileInsts(int id, CObArray* list, int k) override;

  // Written by the passes, under the audio lock.
  int m_nAllocPassId = -1;
  int m_nInitPassId = -1;
  int m_nCompileInstsPassId = -1;
  CString m_sStage1;  // set by the derived constructor
  CString m_sStage2;  // empty: no code for the stage
  CString m_sStage3;
  CArrayOf<int> m_outOffsets;  // data offset of each output
  int m_compilePassIds[4] = {-1, -1, -1, -1};
};
