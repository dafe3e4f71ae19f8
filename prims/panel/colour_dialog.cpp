/*
 * Runs a modal colour dialog from a trigger and answers the choice as an ARGB colour. A trigger on
 * input 0 reads the start colour, blocks until the dialog closes, then sends either outputs 0 and
 * 1 or output 2. The choice is kept as a COLORREF, and the ARGB value is rebuilt from it at each
 * request, so a change of alpha needs no new choice.
 */
#include "prims/panel/colour_dialog.h"

#include <cstdint>

#include "core/connectors.h"
#include "core/synth.h"
#include "platform/archive.h"
#include "platform/msgbox.h"
#include "platform/ui/controls.h"

namespace {
void Trigger(CInst* c, int id, int k) {
  if (CInstOutput* out = c->OutputAt(k)) out->L2R_TriggerId(id, k);
}
}  // namespace

void CInstColourDialog::TakeInputColour(int id) {
  // With no input or a null answer the previous colour stays, so the dialog then starts from the
  // last one held.
  CInstInput* in = InputAt(2);
  if (const DWORD* colour = in ? in->R2L_GetColor(id, 2) : nullptr) m_argbColour = *colour;
}

void CInstColourDialog::L2R_TriggerId(int id, int k) {
  if (k == 2) {
    TakeInputColour(id);
    return;
  }
  if (k != 0) return;
  TakeInputColour(id);
  // Swaps red and blue and drops alpha: 0xFF203040 becomes 0x00403020.
  const COLORREF shown = ((m_argbColour >> 16) & 0xFFu) | (m_argbColour & 0xFF00u) |
                         ((m_argbColour & 0xFFu) << 16);
  CColorDialog dialog(shown, 0, nullptr);
  if (dialog.DoModal() != IDOK) {
    Trigger(this, id, 2);
    return;
  }
  // Stored before the triggers, because a receiver may ask for the colour while it handles one.
  m_rgbChosen = dialog.GetColor() & 0xFFFFFFu;
  Trigger(this, id, 0);
  Trigger(this, id, 1);
  if (CSynth* synth = GetSynth()) synth->InvalidateInst(nullptr, false, 0, 0, 0, 0, false);
}

DWORD* CInstColourDialog::R2L_GetColor(int, int) {
  DWORD alpha = 255;
  CInstInput* in = InputAt(1);
  if (in && in->GetLinkCount() > 0) alpha = static_cast<DWORD>(in->R2L_GetInt(NewEventId(), 1)) & 0xFFu;
  m_argbColour = alpha << 24 | (m_rgbChosen & 0xFFu) << 16 | (m_rgbChosen & 0xFF00u) |
                 ((m_rgbChosen >> 16) & 0xFFu);
  return &m_argbColour;
}

void CInstColourDialog::SetData(CPtrArray* data) {
  if (data == nullptr || data->GetSize() == 0) return;
  m_rgbChosen = static_cast<COLORREF>(reinterpret_cast<std::uintptr_t>(data->GetAt(0)));
}

void CInstColourDialog::SaveData(CArchive& ar) {
  // Red, green, blue, one byte each; LoadData reads them in this order.
  ar << static_cast<BYTE>(m_rgbChosen) << static_cast<BYTE>(m_rgbChosen >> 8)
     << static_cast<BYTE>(m_rgbChosen >> 16);
}

void CInstColourDialog::LoadData(CArchive& ar, short) {
  BYTE r = 0, g = 0, b = 0;
  ar >> r >> g >> b;
  m_rgbChosen = static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 |
                static_cast<COLORREF>(b) << 16;
}
