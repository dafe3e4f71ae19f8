/*
 * Turns four settings between 0 and 1 into an envelope that the compiled code pieces run for each
 * voice. A dragged handle changes a position, HandleMoved converts it back into a setting,
 * PlaceParts recomputes the positions and Publish copies the settings into m_voice under the audio
 * lock. InitVoiceData reads that copy at a voice start and writes the rates into the voice's lane.
 * The code then adds one rate per update and advances its stage when the peak, the sustain level
 * or 0 is reached.
 */
#include "prims/panel/adsr_control.h"

#include <algorithm>
#include <cmath>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/sound_process.h"
#include "core/walk_cut.h"

namespace {

constexpr float kDefaultWidth = 12.0f;
constexpr float kDefaultHeight = 7.0f;
constexpr float kQuarter = 0.25f;
constexpr float kHandleSize = 1.5f;  // the decay and sustain handle, grid units
constexpr float kBarWidth = 1.0f;    // the attack and release handles, grid units

// The envelope per voice lane, updated on every fourth sample and held in
// between. Stage ranges: attack [0.5, 1.5], decay [1.5, 2.5], sustain
// [2.5, 3.5], release [3.5, 4.5]; above 4.5 the voice is free. At the first
// update of the release the rest of the release is computed from the level
// reached, so that it falls to 0 in about relSamples updates.
constexpr const char* kCodePieces[] = {
    "float attack=0.0005;", "float decay=-0.0005;", "float sustain=0.5;", "float release=-0.0001;",
    "float relSamples=-500;",
    "float value=0.0;", "float valueOff=0.0;", "float stage=1.0;", "float stageAttack=0.5;",
    "float stageDecay=1.5;", "float stageSustain=2.5;", "float stageRelease=3.5;", "float stageFree=4.5;",
    "float one=1.0;", "float zero=0.0;", "float half=0.5;", "float bcalculated=0.0;",
    "movaps xmm0,value;", "mov eax,ecx;", "and eax,3;", "cmp eax,0;", "jnz end;",
    // attack
    "movaps xmm1,stage;", "movaps xmm2,xmm1;", "movaps xmm3,xmm1;", "cmpps xmm2,stageAttack,5;",
    "cmpps xmm3,stageDecay,2;", "andps xmm3,xmm2;", "movaps xmm4,xmm3;", "andps xmm3,attack;",
    "addps xmm0,xmm3;", "minps xmm0,one;",  // the attack ends at the peak, not a step past it
    // decay
    "movaps xmm2,xmm1;", "movaps xmm3,xmm1;", "cmpps xmm2,stageDecay,5;", "cmpps xmm3,stageSustain,2;",
    "andps xmm3,xmm2;", "movaps xmm5,xmm3;", "andps xmm3,decay;", "addps xmm0,xmm3;",
    // sustain
    "movaps xmm2,xmm1;", "movaps xmm3,xmm1;", "cmpps xmm2,stageSustain,5;", "cmpps xmm3,stageRelease,2;",
    "andps xmm3,xmm2;", "movaps xmm7,xmm3;", "andnps xmm7,xmm0;", "movaps xmm0,xmm7;", "andps xmm3,sustain;",
    "addps xmm0,xmm3;",
    // release
    "movaps xmm2,xmm1;", "movaps xmm3,xmm1;", "cmpps xmm2,stageRelease,5;", "cmpps xmm3,stageFree,2;",
    "andps xmm3,xmm2;", "movaps xmm6,xmm3;", "andps xmm2,release;", "addps xmm0,xmm2;",
    // the stage advances
    "movaps xmm2,xmm0;", "cmpps xmm2,one,5;", "andps xmm2,xmm4;", "andps xmm2,one;",
    "movaps xmm3,xmm0;", "cmpps xmm3,sustain,2;", "andps xmm3,xmm5;", "andps xmm3,one;",
    "movaps xmm4,xmm0;", "cmpps xmm4,zero,2;", "andps xmm4,xmm6;", "andps xmm4,one;",
    "movaps xmm1,stage;", "addps xmm1,xmm2;", "addps xmm1,xmm3;", "addps xmm1,xmm4;", "movaps stage,xmm1;",
    // the release slope, once per release
    "movaps xmm2,xmm1;", "movaps xmm3,bcalculated;", "cmpps xmm3,half,2;", "andps xmm3,xmm6;",
    "movaps xmm4,value;", "movaps xmm5,relSamples;", "rcpps xmm5,xmm5;", "mulps xmm5,xmm4;", "andps xmm5,xmm3;",
    "movaps xmm4,release;", "movaps xmm6,xmm3;", "andnps xmm6,xmm4;", "addps xmm6,xmm5;", "movaps release,xmm6;",
    "movaps xmm5,xmm3;", "andps xmm5,one;", "movaps xmm4,bcalculated;", "movaps xmm6,xmm3;", "andnps xmm6,xmm4;",
    "addps xmm6,xmm5;", "movaps bcalculated,xmm6;",
    // a free voice is silent
    "movaps xmm2,xmm1;", "cmpps xmm2,stageFree,2;", "andps xmm0,xmm2;", "movaps value,xmm0;", "end:",
    "movaps out0,xmm0;",
};

// A setting as it may reach the voices: 0 to 1, or `fallback` when it is
// not a number.
float Setting(float value, float fallback) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : fallback; }

void WriteLane(float* cell, float value) {
  if (cell) *cell = value;
}

}  // namespace

CInstGuiADSR2::CInstGuiADSR2(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstBodyControl(synth, parent, symbol, x, y, kDefaultWidth, kDefaultHeight) {
  // The ids 2, 1 and 4 given to the handles are the ones HandleMoved switches on. Each handle gets
  // the addresses of the position fields from which HandleMoved computes the settings.
  auto decay = std::make_unique<CDragShapeFRRect>(2, m_fDecayX, m_fSustainY, kHandleSize, kHandleSize, &m_fDecayX,
                                                  &m_fSustainY);
  decay->m_bScaleW = decay->m_bScaleH = false;
  // The decay is measured from the attack peak, so its handle is limited relative to m_fAttackX: a
  // quarter of the width beyond the peak is a decay of 1.
  decay->SetXMinSource(&m_fAttackX, kQuarter);
  decay->SetYRange(0.0f, 1.0f);
  auto attack = std::make_unique<CDragShapeFRRect>(1, m_fAttackX, 0.5f, kBarWidth, 1.0f, &m_fAttackX, nullptr);
  attack->m_bScaleW = false;
  attack->SetXRange(0.0f, kQuarter);
  auto release =
      std::make_unique<CDragShapeFRRect>(4, m_fReleaseEndX, 0.5f, kBarWidth, 1.0f, &m_fReleaseEndX, nullptr);
  release->m_bScaleW = false;
  // Measured from the release start in the same way, so the limit moves along when the attack or
  // the decay changes.
  release->SetXMinSource(&m_fReleaseX, kQuarter);
  m_shapes.push_back(std::move(decay));
  m_shapes.push_back(std::move(attack));
  m_shapes.push_back(std::move(release));
  PlaceOutput();
  // The pieces are joined without a separator, so each must bring its own ";" or, for the label,
  // ":". The text has to be complete before Recompile.
  for (const char* piece : kCodePieces) m_sCode += piece;
  Recompile();
}

// Each position is the sum of the parts before it, divided by 4. With attack, decay and release at
// 0.5 and a sustain length of 1 the four come to 0.125, 0.25, 0.5 and 0.625, the values the fields
// start with.
void CInstGuiADSR2::PlaceParts() {
  m_fAttackX = m_fAttack / 4.0f;
  m_fDecayX = (m_fAttack + m_fDecay) / 4.0f;
  m_fReleaseX = (m_fAttack + m_fDecay + m_fSustainLength) / 4.0f;
  m_fReleaseEndX = (m_fAttack + m_fDecay + m_fSustainLength + m_fRelease) / 4.0f;
  m_fSustainY = 1.0f - m_fSustain;
}

void CInstGuiADSR2::HandleMoved(CDragShape* shape) {
  switch (shape->m_nId) {
    // The reverse of PlaceParts: a peak dragged to 0.2 of the width is an attack of 0.8. A result
    // that is not a number keeps the old setting.
    case 1: m_fAttack = Setting(4.0f * m_fAttackX, m_fAttack); break;
    case 2:
      // The distance from the peak counts, not the position: a decay end at 0.35 with the peak at
      // 0.2 is a decay of 0.6.
      m_fDecay = Setting(4.0f * (m_fDecayX - m_fAttackX), m_fDecay);
      m_fSustain = Setting(1.0f - m_fSustainY, m_fSustain);
      break;
    case 4: m_fRelease = Setting(4.0f * (m_fReleaseEndX - m_fReleaseX), m_fRelease); break;
    default: return;
  }
  // Needed after every drag: a new attack shifts all the parts behind it, whose settings stay as
  // they were, and a clamped setting puts its handle back within range.
  PlaceParts();
  Publish();
}

void CInstGuiADSR2::Publish() {
  kn::AudioLock lock;
  // All four are replaced under one lock, so a voice cannot start with the attack of one change
  // and the release of another.
  m_voice = {m_fAttack, m_fDecay, m_fSustain, m_fRelease};
}

void CInstGuiADSR2::SetSettings(float attack, float decay, float sustain, float release) {
  m_fAttack = Setting(attack, m_fAttack);
  m_fDecay = Setting(decay, m_fDecay);
  m_fSustain = Setting(sustain, m_fSustain);
  m_fRelease = Setting(release, m_fRelease);
  PlaceParts();
  Publish();
}

// --- Drawing -----------------------------------------------------------------------

void CInstGuiADSR2::DrawBase(Gdiplus::Graphics* g, float x, float y, float zoom) {
  DrawBodyAt(g, x, y, zoom);
  CInst::Draw(g, zoom, 0, 0);
}

void CInstGuiADSR2::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  if (g == nullptr) return;
  DrawBase(g, zoom * m_x, zoom * m_y, zoom);
  DrawValue(g, zoom, 0, 0);
}

void CInstGuiADSR2::DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) {
  if (g == nullptr) return;
  DrawBase(g, x, y, zoom);
  DrawValue(g, zoom, 0, 0);
}

void CInstGuiADSR2::DrawControl(Gdiplus::Graphics* g, float zoom, int x, int y) {
  if (g == nullptr) return;
  DrawBase(g, static_cast<float>(x), static_cast<float>(y), zoom);
  DrawValue(g, zoom, x, y);
}

void CInstGuiADSR2::DrawLines(Gdiplus::Graphics* g, float zoom) {
  // Heights in these lines are levels, with the peak at 1, and not distances from the top as in
  // m_fSustainY. The default settings give the points (0, 0), (0.125, 1), (0.25, 0.5), (0.5, 0.5)
  // and (0.625, 0).
  const float a = m_fAttack, d = m_fDecay, r = m_fRelease, s = m_fSustain, length = m_fSustainLength;
  DrawLine(g, zoom, 0.0f, 0.0f, a / 4.0f, 1.0f);
  DrawLine(g, zoom, a / 4.0f, 1.0f, (a + d) / 4.0f, s);
  DrawLine(g, zoom, (a + d) / 4.0f, s, (a + d + length) / 4.0f, s);
  DrawLine(g, zoom, (a + d + length) / 4.0f, s, (a + d + length + r) / 4.0f, 0.0f);
}

void CInstGuiADSR2::L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int /*k*/,
                             CInstReference* /*ref*/, const Gdiplus::RectF* clip) {
  KN_WALK_ONCE_SAID(kn::walks::kDraw, void(), id);
  // The picture lies at the surface's origin: the request's offsets are
  // not applied.
  if (g != nullptr && zoom > 0.0f) {
    DrawFrame(g, zoom);
    for (const auto& shape : m_shapes) shape->Draw(g, zoom, m_fWidth, m_fHeight);
  }
  // The request goes on to the output even when no picture is drawn here. The envelope's lines
  // follow last, so they lie over the frame, the handles and whatever the output has drawn.
  if (CInstOutput* out = OutputAt(0)) out->L2R_Draw(id, g, x, y, zoom, 0, nullptr, clip);
  if (g != nullptr && zoom > 0.0f) DrawLines(g, zoom);
}

// --- Size and stored data ----------------------------------------------------------

void CInstGuiADSR2::Resize(float w, float h) {
  // The size given is that of the whole component, of which 4 grid units in width and 2 in height
  // lie outside the control area: 16 by 9 leaves the default 12 by 7.
  m_fWidth = StoredExtent(w - 4.0f, m_fWidth);
  m_fHeight = StoredExtent(h - 2.0f, m_fHeight);
  PlaceOutput();
}

void CInstGuiADSR2::SaveData(CArchive& ar) {
  // LoadData reads the six values in this same order. The drawn sustain length is not among them.
  ar << m_fWidth << m_fHeight << m_fAttack << m_fDecay << m_fSustain << m_fRelease;
}

void CInstGuiADSR2::LoadData(CArchive& ar, short /*version*/) {
  // Everything is read into locals first, so an archive that throws halfway leaves the component
  // as it was.
  float width = 0.0f, height = 0.0f, attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
  ar >> width >> height >> attack >> decay >> sustain >> release;
  m_fWidth = StoredExtent(width, kDefaultWidth);
  m_fHeight = StoredExtent(height, kDefaultHeight);
  // The settings reach the voices' rates: each stays within 0 to 1.
  m_fAttack = m_fDecay = m_fSustain = m_fRelease = 0.5f;
  // SetSettings falls back on the current value, which is why the settings were put to 0.5 just
  // before: a stored value that is not a number becomes 0.5 instead of keeping an earlier setting.
  SetSettings(attack, decay, sustain, release);
  PlaceOutput();
}

// --- Voices ------------------------------------------------------------------------

int CInstGuiADSR2::StageSamples(float p) {
  // The power runs from 1 to 100,000 and is scaled to 0 to 1 before it becomes a length, so short
  // times take up most of the handle's way: a setting of 0.25 gives 68 samples. The 1 added at the
  // end keeps the result above 0 for the divisions in InitVoiceData.
  const auto power = static_cast<float>(std::pow(100000.0, static_cast<double>(p)));
  return static_cast<int>((static_cast<double>(power) - 1.0) / 99999.0 * 400000.0 + 1.0);
}

void CInstGuiADSR2::InitVoiceData(int /*id*/, CSoundProcess* process, int lane, int /*flag*/) {
  if (m_pCode == nullptr) return;
  const int attack = StageSamples(m_voice.attack);
  const int decay = StageSamples(m_voice.decay);
  const int release = StageSamples(m_voice.release);
  const float s = m_voice.sustain;
  WriteLane(LaneCell(process, "sustain", lane), s);
  // The code adds a rate on every fourth sample, hence the factor 4. A setting of 0.5 is 1,261
  // samples, so the rate is 4 / 1,261, about 0.00317, and the peak is reached after some 315
  // updates.
  WriteLane(LaneCell(process, "attack", lane), 4.0f / static_cast<float>(attack));
  // The decay only covers the way from the peak down to the sustain level: with a level of 0.5 and
  // 1,261 samples it is -2 / 1,261 per update.
  WriteLane(LaneCell(process, "decay", lane), -4.0f * (1.0f - s) / static_cast<float>(decay));
  // This slope assumes a release from the sustain level and serves for the first release update
  // only; the code then replaces it with one computed from the level really reached.
  WriteLane(LaneCell(process, "release", lane), -4.0f * s / static_cast<float>(release));
  // A count of updates, negative so that the slope falls: the code multiplies the level by its
  // reciprocal. A voice released at 0.8 with 1,261 samples gets 0.8 / -315, about -0.00254 per
  // update.
  WriteLane(LaneCell(process, "relSamples", lane), static_cast<float>(-(release / 4)));
  // Every voice computes its own release slope: the flag of the lane's
  // previous voice must not carry over.
  WriteLane(LaneCell(process, "bcalculated", lane), 0.0f);
  // The code leaves the attack, decay and release stages by itself but never the sustain stage.
  // Without this registration a held voice would not get to its release.
  if (float* stage = LaneCell(process, "stage", lane)) {
    process->AddReleaseAddress(stage, static_cast<short>(lane), 0, 1, nullptr);
  }
}
