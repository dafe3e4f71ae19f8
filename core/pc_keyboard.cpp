// Key events of the panel window: the Key Down and Key Up components, and
// the PC keyboard, which plays notes into the PC-keyboard MIDI component and
// the MIDI In selector whose "PC Keyboard" option is selected.
#include "core/pc_keyboard.h"

#include <array>

#include "platform/app_settings.h"
#include "core/engine_components.h"
#include "core/inst.h"
#include "core/midi_message.h"
#include "core/synth.h"
#include "core/inst_container.h"

namespace {

struct KeyNote {
  UINT scanCode;
  int note;
};

// Keys by their scan code: Z S X D C V G B H N J M for notes 48 to 59, then
// Q 2 W 3 E R 5 T 6 Y 7 U I for notes 60 to 72 (as on a US keyboard).
constexpr std::array<KeyNote, 25> kNotes = {{
    {44, 48}, {31, 49}, {45, 50}, {32, 51}, {46, 52}, {47, 53}, {34, 54}, {48, 55}, {35, 56},
    {49, 57}, {36, 58}, {50, 59}, {16, 60}, {3, 61},  {17, 62}, {4, 63},  {18, 64}, {19, 65},
    {6, 66},  {20, 67}, {7, 68},  {21, 69}, {8, 70},  {22, 71}, {23, 72},
}};

// The virtual keys considered at all: 2 and 3, 5 to K, M and N, Q to Z.
bool IsPlayableKey(UINT key) {
  return key == 0x32 || key == 0x33 || (key >= 0x35 && key <= 0x4B) || key == 0x4D || key == 0x4E ||
         (key >= 0x51 && key <= 0x5A);
}

template <class Fn>
void ForEachKeyComponent(const CSynth::UiRegistry& registry, Fn fn) {
  for (CInst* inst : registry) {
    if (auto* c = dynamic_cast<kn::KeyEventComponent*>(inst)) fn(*c);
  }
}

// Selects option 0 of the first MIDI In selector below the module whose
// option 0 is not selected, depth first; true when one was selected.
bool SelectFirstMidiIn(CInstContainer* module) {
  if (module == nullptr || module->m_pContents == nullptr) return false;
  CInstCustomContents* contents = module->m_pContents;
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    CInst* child = contents->GetChild(i);
    if (child == nullptr) continue;
    if (auto* selector = dynamic_cast<kn::MidiInSelector*>(child); selector && !selector->IsOptionSelected(0)) {
      selector->ToggleOption(0);
      return true;
    }
    if (child->IsModule() && SelectFirstMidiIn(static_cast<CInstContainer*>(child))) return true;
  }
  return false;
}

}  // namespace

namespace kn {

int PcKeyboardNote(UINT key, UINT scanCode) {
  if (!IsPlayableKey(key)) return -1;
  for (const KeyNote& k : kNotes) {
    if (k.scanCode == scanCode) return k.note;
  }
  return -1;
}

}  // namespace kn

namespace {

// A note on or off with velocity 127 to both PC-keyboard targets.
void SendPcKeyboardNote(CSynth& synth, std::int16_t status, int note) {
  const auto channel = static_cast<std::int16_t>(GetSettings()->m_nPcKeyboardMidiChannel);
  auto make = [&] {
    return MidiMessage(status, channel, static_cast<std::int16_t>(note), 127, nullptr, 0, MidiMessage::kEngineTag);
  };
  if (CInst* component = synth.m_pInstPcKeyboard) {
    MidiMessage message = make();
    kn::SendMidiOut(component, component->NewEventId(), message);
  }
  if (CInst* selector = synth.m_pPcKeyboardSelector) {
    MidiMessage message = make();
    kn::SendMidiOut(selector, selector->NewEventId(), message);
  }
}

}  // namespace

void CSynth::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
  ForEachKeyComponent(m_keyDownInsts, [&](kn::KeyEventComponent& c) { c.OnKey(key, repeatCount, flags); });
  if (key >= sizeof m_keyDown || m_keyDown[key] == 1) return;  // auto-repeat of a held key
  m_keyDown[key] = 1;
  if (m_pInstPcKeyboard == nullptr && m_pPcKeyboardSelector == nullptr) return;
  const int note = kn::PcKeyboardNote(key, kn::ScanCodeOfKeyFlags(flags));
  if (note >= 0) SendPcKeyboardNote(*this, MidiMessage::kNoteOn, note);
}

void CSynth::OnKeyUp(UINT key, UINT repeatCount, UINT flags) {
  ForEachKeyComponent(m_keyUpInsts, [&](kn::KeyEventComponent& c) { c.OnKey(key, repeatCount, flags); });
  if (key >= sizeof m_keyDown || m_keyDown[key] == 0) return;
  if (m_pInstPcKeyboard != nullptr || m_pPcKeyboardSelector != nullptr) {
    const int note = kn::PcKeyboardNote(key, kn::ScanCodeOfKeyFlags(flags));
    if (note >= 0) SendPcKeyboardNote(*this, MidiMessage::kNoteOff, note);
  }
  m_keyDown[key] = 0;
}

void CSynth::TogglePcKeyboard() {
  if (m_pPcKeyboardSelector) {
    if (auto* selector = dynamic_cast<kn::MidiInSelector*>(m_pPcKeyboardSelector)) selector->ToggleOption(0);
    return;
  }
  SelectFirstMidiIn(m_pRootModule);
}
