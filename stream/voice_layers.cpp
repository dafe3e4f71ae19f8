/*
 * Passes each voice event on to output 0, and gives those that carry a velocity a tag worked out
 * by LayerTag. The bound and tag lists are read from the inputs ahead of time by ReadList, all of
 * them after loading and one at a time on a trigger, so a voice event only scans lists already in
 * memory. Reading and scanning both hold the audio lock, which keeps the lists and the layer count
 * in step.
 */
#include "stream/voice_layers.h"

#include <algorithm>
#include <bit>

#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/walk_cut.h"
#include "modules/inst_custom.h"

CInstVoiceFilterLayer::CInstVoiceFilterLayer(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInst(synth, parent, symbol, x, y) {}

// The input is asked for its array before the lock is taken, so the lock covers only the copy and
// the recount. An input without an array leaves an empty list, which bounds nothing.
void CInstVoiceFilterLayer::ReadList(int input, int id) {
  CInstInput* in = InputAt(input);
  const kn::IntVector* values = in ? in->R2L_GetIntArray(id, 0) : nullptr;
  kn::AudioLock lock;
  m_lists[input] = values ? *values : kn::IntVector();
  // Tags don't add layers: the count comes from the bound lists alone.
  if (input == inTags) return;
  std::size_t longest = 0;
  for (int i = inLoKey; i <= inHiVel; ++i) longest = std::max(longest, m_lists[i].size());
  m_nLayers = static_cast<int>(longest);
}

void CInstVoiceFilterLayer::L2R_TriggerId(int id, int k) {
  const int input = kn::ConnIndex(k);
  if (input >= inLoKey && input <= inTags) ReadList(input, id);
}

void CInstVoiceFilterLayer::InitAfterLoad() {
  const int id = NewEventId();
  for (int input = inLoKey; input <= inTags; ++input) ReadList(input, id);
}

int CInstVoiceFilterLayer::LayerTag(double note, double velocity) const {
  kn::AudioLock lock;
  // Leaves *value untouched when the list has no entry for layer i. A short list thus leaves that
  // side of the layer open, and a missing tag keeps its default, the index.
  auto bound = [this](int list, int i, int* value) {
    const kn::IntVector& v = m_lists[list];
    if (i >= static_cast<int>(v.size())) return false;
    *value = v[static_cast<std::size_t>(i)];
    return true;
  };
  // Bounds are inclusive. With low keys 0, 60 and high keys 59, note 64 fails layer 0 (64 > 59)
  // and passes layer 1, which has no high key. Because the tests are negated, a NaN pitch fails
  // wherever a key bound exists.
  for (int i = 0; i < m_nLayers; ++i) {
    int b = 0;
    if (bound(inLoKey, i, &b) && !(b <= note)) continue;
    if (bound(inHiKey, i, &b) && !(note <= b)) continue;
    if (bound(inLoVel, i, &b) && !(b <= velocity)) continue;
    if (bound(inHiVel, i, &b) && !(velocity <= b)) continue;
    int tag = i;
    bound(inTags, i, &tag);
    return tag;
  }
  return -1;
}

void CInstVoiceFilterLayer::L2R_VoiceNew(int id, int voiceId, int note, int velocity, int /*tag*/, CInst* source,
                                         int /*k*/) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  // Only the low byte of note and velocity is matched; the full values travel on.
  if (CInstOutput* out = OutputAt(0)) {
    out->L2R_VoiceNew(id, voiceId, note, velocity, LayerTag(note & 0xFF, velocity & 0xFF), source, 0);
  }
}

void CInstVoiceFilterLayer::L2R_VoiceAttack(int id, int voiceId, int note, int velocity, int /*tag*/, int /*k*/) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = OutputAt(0)) {
    out->L2R_VoiceAttack(id, voiceId, note, velocity, LayerTag(note & 0xFF, velocity & 0xFF), 0);
  }
}

void CInstVoiceFilterLayer::L2R_VoiceUpdate(int id, int voiceId, int note, int velocity, int /*tag*/, int /*k*/) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = OutputAt(0)) {
    out->L2R_VoiceUpdate(id, voiceId, note, velocity, LayerTag(note & 0xFF, velocity & 0xFF), 0);
  }
}

void CInstVoiceFilterLayer::L2R_VoiceRelease(int id, int voiceId, int note, int velocity, int /*tag*/, int /*k*/) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = OutputAt(0)) {
    out->L2R_VoiceRelease(id, voiceId, note, velocity, LayerTag(note & 0xFF, velocity & 0xFF), 0);
  }
}

void CInstVoiceFilterLayer::L2R_VoiceNewById(int id, int voiceId, int pitchBits, int secondBits, int /*tag*/,
                                             CInst* source, int velocity, int /*k*/) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = OutputAt(0)) {
    // The pitch is a float carried in an int and may be fractional: 59.5 falls between a layer
    // ending at 59 and one starting at 60, and gets -1.
    const int tag = LayerTag(std::bit_cast<float>(pitchBits), velocity & 0xFF);
    out->L2R_VoiceNewById(id, voiceId, pitchBits, secondBits, tag, source, velocity, 0);
  }
}

void CInstVoiceFilterLayer::L2R_VoiceReleaseById(int id, int voiceId, int /*k*/) {
  KN_WALK_ONCE_SAID(kn::walks::kVoice, void(), id);
  if (CInstOutput* out = OutputAt(0)) out->L2R_VoiceReleaseById(id, voiceId, 0);
}
