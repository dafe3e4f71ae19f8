/*
 * Keeps a slider value in two copies, one for the user interface and one for starting voices. The
 * drag shape writes m_fValue through a pointer; HandleMoved then copies it to m_fVoiceValue under
 * the audio lock, and InitVoiceData writes that copy into the lane of the starting voice. SetValue
 * and LoadData take the same path, so a change made in code reaches voices just as a drag does.
 */
#include "prims/panel/poly_slider.h"

#include <algorithm>
#include <cmath>

#include "core/audio_lock.h"

#include "modules/inst_custom.h"

namespace {

constexpr float kDefaultWidth = 18.0f;
constexpr float kDefaultHeight = 2.0f;
constexpr float kHandleWidth = 1.5f;  // grid units
constexpr ARGB kHandleColour = 0x80FFFF00;

}  // namespace

CInstGuiSlider::CInstGuiSlider(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstBodyControl(synth, parent, symbol, x, y, kDefaultWidth, kDefaultHeight) {
  // The shape holds the address of m_fValue, so a drag changes the field directly.
  auto handle = std::make_unique<CDragShapeFRRect>(1, 0.5f, 0.5f, kHandleWidth, 1.0f, &m_fValue, nullptr);
  handle->m_bScaleW = false;
  handle->SetXRange(0.0f, 1.0f);
  handle->SetColour(kHandleColour);
  m_shapes.push_back(std::move(handle));
  PlaceOutput();
  // InitVoiceData looks the variable up by the name "value", so the two must change together. The
  // text has to be complete before Recompile.
  m_sCode = "float value=1.0;";
  m_sCode += "movaps xmm0,value;";
  m_sCode += "movaps out0,xmm0;";
  Recompile();
}

void CInstGuiSlider::HandleMoved(CDragShape* /*shape*/) {
  kn::AudioLock lock;
  m_fVoiceValue = m_fValue;
}

void CInstGuiSlider::SetValue(float value) {
  // NaN and infinities keep the old value, as clamp cannot bring a NaN into range; 1.7 becomes 1.
  m_fValue = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : m_fValue;
  HandleMoved(nullptr);
}

bool CInstGuiSlider::IgnoresPresses() {
  CInstCustom* module = kn::AsModule(m_pParent);
  return module != nullptr && module->m_bEditPanel != 0;
}

void CInstGuiSlider::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  if (g == nullptr) return;
  DrawBodyAt(g, zoom * m_x, zoom * m_y, zoom);
  DrawValue(g, zoom, 0, 0);
  DrawConnectors(g, zoom);
}

void CInstGuiSlider::DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) {
  if (g == nullptr) return;
  DrawBodyAt(g, x, y, zoom);
  DrawValue(g, zoom, 0, 0);
  DrawConnectors(g, zoom);
}

void CInstGuiSlider::DrawLines(Gdiplus::Graphics* g, float zoom) { DrawLine(g, zoom, m_fValue, 1.0f, m_fValue, 0.0f); }

void CInstGuiSlider::Resize(float w, float /*h*/) {
  m_fWidth = StoredExtent(w - 4.0f, m_fWidth);
  // The output is placed again because the width has changed.
  PlaceOutput();
}

void CInstGuiSlider::SaveData(CArchive& ar) { ar << m_fWidth << m_fHeight << m_fValue; }

void CInstGuiSlider::LoadData(CArchive& ar, short /*version*/) {
  float width = 0.0f, height = 0.0f, value = 0.0f;
  // The order must match SaveData. A stored value that is not finite ends as 0.5, since SetValue
  // keeps what m_fValue held just before.
  ar >> width >> height >> value;
  m_fWidth = StoredExtent(width, kDefaultWidth);
  m_fHeight = StoredExtent(height, kDefaultHeight);
  // The value reaches the voices: it stays within the slider's range.
  m_fValue = 0.5f;
  SetValue(value);
  PlaceOutput();
}

void CInstGuiSlider::InitVoiceData(int /*id*/, CSoundProcess* process, int lane, int /*flag*/) {
  // Only this voice's lane is written, so the other lanes of the variable keep their values.
  if (float* cell = LaneCell(process, "value", lane)) *cell = m_fVoiceValue;
}
