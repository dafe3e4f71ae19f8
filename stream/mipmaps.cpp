/*
 * Turns a buffer of equal-length waves into levels of ever duller copies, either with low-pass
 * filters or by clearing FFT bins. Triggers, loading, activation and the loss of the source link
 * lead to Rebuild, which sets the present copies aside, builds new ones, sends a trigger and only
 * then frees the old ones, so readers can move over while both exist.
 */
#include "stream/mipmaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/msgbox.h"
#include "stream/fft.h"
#include "stream/mem_arrays.h"

using kn::mem::InBool;
using kn::mem::InFloat;
using kn::mem::DestroyRecords;
using kn::mem::InInt;
using kn::mem::InMem;
using kn::mem::Send;

namespace {

// Two one-pole low-pass filters in series per stack step, over the whole
// block in one run (the state goes on from wave to wave).
void Filter(float* block, std::size_t count, float cutoff, int stack) {
  // One-pole coefficient e^(-2 pi fc / 44100): a cutoff of 1000 Hz gives a = 0.867, so a state
  // moves about 13% of the way to its input per sample.
  const double a = std::exp(-6.28318 * static_cast<double>(cutoff) / 44100.0);
  const double g = 1.0 - a;
  double s1[CInstMemToMipmap::kMaxStack] = {};
  double s0[CInstMemToMipmap::kMaxStack] = {};
  for (std::size_t i = 0; i < count; ++i) {
    long double x = block[i];
    for (int j = 0; j < stack; ++j) {
      s1[j] += g * (static_cast<double>(x) - s1[j]);
      s0[j] += g * (s1[j] - s0[j]);
      x = s0[j];
    }
    block[i] = static_cast<float>(x);
  }
}

}  // namespace

CInstMemToMipmap::~CInstMemToMipmap() {
  if (m_pSource) m_pSource->RemoveUser(this);
  DropCurrent();
  DropOld();
}

void CInstMemToMipmap::DropOld() {
  DestroyRecords(m_oldMipmaps);
  kn::FreeMemBytes(m_pOldFloats);
  m_pOldFloats = nullptr;
}

void CInstMemToMipmap::DropCurrent() {
  DestroyRecords(m_mipmaps);
  kn::FreeMemBytes(m_pFloats);
  m_pFloats = nullptr;
}

// Each early return comes after the swap, so it leaves an empty array and a null m_pFloats, which
// R2L_GetMemArray answers with a null pointer. The old copies stay allocated until DropOld.
void CInstMemToMipmap::BuildMipmaps(int id) {
  DropOld();  // nothing is left from a finished rebuild
  m_oldMipmaps.swap(m_mipmaps);
  m_pOldFloats = m_pFloats;
  m_pFloats = nullptr;
  if (m_pSource) m_pSource->RemoveUser(this);
  m_pSource = InMem(this, 0, id);
  if (m_pSource == nullptr) return;
  m_pSource->AddUser(this);

  const int size = InInt(this, 1, id);
  const float maxCutoff = InFloat(this, 2, id);
  const int stack = std::clamp(InInt(this, 4, id), 0, kMaxStack);
  const bool temp = InBool(this, 5, id);
  const float perOctave = InFloat(this, 3, id);
  const float inv = 1.0f / perOctave;
  // The product is unsigned because a huge size would overflow a signed int. Zero and negative
  // results stop here, before size is used as a divisor.
  const auto waveBytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(size) * 4u);
  if (waveBytes <= 0) return;
  const std::int64_t waves = m_pSource->m_nSize / waveBytes;
  // The fundamental of one wave at 44.1 kHz, rounded down; a size above 44100 gives 0, from which
  // no level count follows.
  const int base = 44100 / size;
  if (base == 0) return;
  // Octaves from the fundamental up to 22050 Hz, times the levels per octave: size 2048 gives base
  // 21 and 10.04 octaves, so 2 per octave make 20 levels.
  const float levelsF = std::floor(std::log2(22050.0f / static_cast<float>(base)) * perOctave);
  if (!(levelsF >= 1.0f)) return;  // none, or not a number
  // The cap keeps an infinite or huge level count from overflowing the integer conversion; the
  // test below then refuses it.
  const std::int64_t floats = static_cast<std::int64_t>(std::min(levelsF, 1e9f)) * waves * size;
  if (levelsF > 1e9f || floats * 4 > kn::kMaxMemBytes) {
    AfxMessageBox(FormatString("Mipmaps: %g levels of %lld waves of %d samples are more than a buffer holds",
                               static_cast<double>(levelsF), static_cast<long long>(waves), size));
    return;
  }
  const int levels = static_cast<int>(levelsF);
  if (floats == 0) return;
  m_pFloats = kn::AllocMemBytes(floats * 4, "Mipmaps");
  if (m_pFloats == nullptr) return;

  int order = 0;
  while ((1 << order) < size) ++order;
  const std::size_t points = std::size_t{1} << order;
  std::vector<double> re(temp ? points : 0), im(temp ? points : 0);
  const std::size_t blockFloats = static_cast<std::size_t>(waves) * size;
  for (int level = 0; level < levels; ++level) {
    float* block = reinterpret_cast<float*>(m_pFloats) + level * blockFloats;
    std::memcpy(block, m_pSource->m_pData, blockFloats * 4);
    const float shift = static_cast<float>(level) * inv;
    if (!temp) Filter(block, blockFloats, maxCutoff / std::exp2(shift), stack);
    // The cleared band widens with the level. For size 2048 and a shift of one octave, end is 2048
    // * 0.75 - 1 = 1535 and start is 514 / 2 = 257; with the mirror image, bins 0 to 256 and 1792
    // to 2047 remain.
    const int end = static_cast<int>(static_cast<float>(size) * (1.0f - std::exp2(-(shift + 1.0f))) - 1.0f);
    const int start = static_cast<int>(static_cast<float>(size - end + 1) * 0.5f);
    for (std::int64_t w = 0; w < waves; ++w) {
      float* wave = block + w * size;
      m_mipmaps.push_back(new CMemBuffer(reinterpret_cast<BYTE*>(wave), size * 4, 0));
      if (!temp) continue;
      std::fill(re.begin(), re.end(), 0.0);
      std::fill(im.begin(), im.end(), 0.0);
      std::copy(wave, wave + size, re.begin());
      ComplexFFT(1, order, re.data(), im.data());
      // The band and its mirror image: a real wave keeps no half of it.
      for (int bin = std::max(start, 1); bin < std::min<int>(end, static_cast<int>(points)); ++bin) {
        // Starting at bin 1 or later spares the constant part and keeps points - bin inside the
        // arrays.
        re[bin] = im[bin] = 0.0;
        re[points - bin] = im[points - bin] = 0.0;
      }
      ComplexFFT(-1, order, re.data(), im.data());
      for (int i = 0; i < size; ++i) wave[i] = static_cast<float>(re[i]);
    }
  }
}

void CInstMemToMipmap::Rebuild(int id) {
  BuildMipmaps(id);
  Send(this, 0, id);
  DropOld();
}

void CInstMemToMipmap::L2R_TriggerId(int id, int /*k*/) { Rebuild(id); }

void CInstMemToMipmap::InitAfterLoad() { Rebuild(NewEventId()); }

void CInstMemToMipmap::Activate() {
  CInst::Activate();
  InitAfterLoad();
}

void CInstMemToMipmap::Deactivate() {
  CInst::Deactivate();
  if (m_pSource) m_pSource->RemoveUser(this);
  DropCurrent();
  m_pSource = nullptr;
}

void CInstMemToMipmap::InLinksChanged(int k) {
  CInstInput* in = InputAt(0);
  if (kn::ConnIndex(k) == 0 && in && in->m_links.IsEmpty()) InitAfterLoad();
}

void CInstMemToMipmap::ReleaseMemReference(CMemBuffer* buffer) {
  // Only the joined source counts. Clearing m_pSource keeps the next build, Deactivate and the
  // destructor from calling RemoveUser on a buffer that has been let go.
  if (buffer == nullptr || buffer != m_pSource) return;
  DropCurrent();
  m_pSource = nullptr;
}

kn::MemBufferVector* CInstMemToMipmap::R2L_GetMemArray(int /*id*/, int /*k*/) {
  return m_mipmaps.empty() ? nullptr : &m_mipmaps;
}

CString CInstMemToMipmap::R2L_GetString(int /*id*/, int /*k*/, CInstReference* /*ref*/) {
  return kn::MemArrayListing(m_mipmaps);
}

CString CInstMemToMipmap::GetName() { return "Mem to Mipmaps"; }
CString CInstMemToMipmap::GetHelpText() {
  return "Makes band-limited copies (mipmaps) of a set of single-cycle waves, several per octave, for playing them "
         "at higher pitches without aliasing";
}
