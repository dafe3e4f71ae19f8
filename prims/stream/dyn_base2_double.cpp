/*
 * Runs kn::TurnStreamDoubleIntoStream on each new component once its mask is stored, and has the
 * base's allocation pass reserve double-stream cells for the outputs.
 */
#include "prims/stream/dyn_base2_double.h"

#include "catalogue/component_factory.h"
#include "modules/inst_custom.h"

CInstDynBase2Double::CInstDynBase2Double(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y,
                                         BYTE mask)
    : CInstDynBase2(synth, parent, symbol, x, y), m_bDouble(mask) {
  kn::TurnStreamDoubleIntoStream(this);
}

void CInstDynBase2Double::AllocateDoubleOffsets(int id, int* offset) {
  AllocateWithOutputCells(id, offset, kDoubleCellSize);
}
