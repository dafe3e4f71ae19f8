/*
 * Holds a colour matrix parsed from text and lets single elements be changed as it passes to a
 * reader. Parsing happens on a trigger or after loading and stores the result before output 1
 * fires; later requests only copy what was stored. The setter writes through the pointer it
 * receives from its input, so the copy, not the parsed matrix, takes the change.
 */
#include "prims/panel/colour_matrix.h"

#include "core/connectors.h"
#include "prims/panel/bitmap_values.h"
#include "prims/panel/colour_matrix_text.h"

using namespace kn::panel;

namespace {

constexpr int kParseInput = 1;
constexpr std::array<float, 25> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1,
                                             0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

}  // namespace

CInstColourMatrix::CInstColourMatrix(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y), m_matrix(kIdentity), m_working(kIdentity) {}

// The text comes from "Parse" itself: a text source linked there both
// supplies the text and starts the parse whenever it changes. The "Matrix"
// input is not read.
void CInstColourMatrix::L2R_TriggerId(int id, int k) {
  if (kn::ConnIndex(k) == kParseInput) Parse(InputText(this, kParseInput, id));
}

void CInstColourMatrix::InitAfterLoad() { Parse(InputText(this, kParseInput, NewEventId())); }

void CInstColourMatrix::Parse(const CString& text) {
  const ColourMatrixText parsed = ParseColourMatrixText(text.GetString());
  m_matrix = parsed.values;
  m_working = m_matrix;
  m_bSuccess = parsed.success;
  SendTrigger(this, 1, NewEventId());
}

float* CInstColourMatrix::R2L_GetColorMatrix(int, int) {
  // Refreshed at each request, so elements written by an earlier reader do not carry over into
  // this answer.
  m_working = m_matrix;
  return m_working.data();
}

bool CInstColourMatrix::R2L_GetBoolean(int, int k) { return kn::ConnIndex(k) == 1 && m_bSuccess; }

float* CInstColourMatrixSet::R2L_GetColorMatrix(int id, int) {
  CInstInput* in = InputAt(0);
  float* matrix = in != nullptr ? in->R2L_GetColorMatrix(id, 0) : nullptr;
  if (matrix == nullptr) return nullptr;
  const int row = InputInt(this, 1, id);
  const int column = InputInt(this, 2, id);
  // Rows lie one after another, five floats each: row 4, column 0 is element 20. Outside 0 to 4
  // the matrix passes through unchanged.
  if (row >= 0 && row <= 4 && column >= 0 && column <= 4) matrix[5 * row + column] = InputFloat(this, 3, id);
  return matrix;
}
