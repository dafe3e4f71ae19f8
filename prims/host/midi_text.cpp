// The primitives between MIDI and text: "Note to Int", "String to Sysex" and
// "Sysex to String".
#include <atomic>
#include <cctype>
#include <mutex>
#include <vector>

#include "prims/host/midi_primitive_classes.h"
#include "prims/host/midi_prim_util.h"
#include "prims/host/midi_text.h"

namespace {

using namespace kn::midiprim;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number written by the leading hexadecimal digits of a pair (0 when
// it begins with none).
int HexPair(char a, char b) {
  const int high = HexDigit(a);
  if (high < 0) return 0;
  const int low = HexDigit(b);
  // "7F" gives 127, "7G" gives 7 and "G7" gives 0.
  return low < 0 ? high : high * 16 + low;
}

// Octave 0 starts at 12, so '4' adds 60 and '8' adds 108; any other character adds 0.
int OctaveOf(char c) { return c >= '0' && c <= '8' ? 12 * (c - '0' + 1) : 0; }

}  // namespace

namespace kn {

int NoteNameToInt(const CString& text) {
  std::string s = text.str();
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && space(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && space(static_cast<unsigned char>(s[start]))) ++start;
  // Three characters are enough for letter, accidental and octave; the rest is ignored.
  s = s.substr(start, 3);
  if (s.size() < 2) return 0;
  int value = 0;
  // Semitones above C, in either letter case. C itself needs no case, as its offset is 0.
  switch (std::toupper(static_cast<unsigned char>(s[0]))) {
    case 'A': value += 9; break;
    case 'B': value += 11; break;
    case 'D': value += 2; break;
    case 'E': value += 4; break;
    case 'F': value += 5; break;
    case 'G': value += 7; break;
    default: break;
  }
  // An accidental moves the octave digit to the third place: "C#4" is 0 + 1 + 60 = 61 and "Bb3" is
  // 11 - 1 + 48 = 58. The flat sign must be a lower-case b.
  if (s[1] == '#') {
    value += 1;
  } else if (s[1] == 'b') {
    value -= 1;
  } else {
    value += OctaveOf(s[1]);
  }
  if (s.size() > 2) value += OctaveOf(s[2]);
  return value;
}

std::vector<BYTE> HexToSysEx(const CString& text) {
  const int length = text.GetLength();
  // From four characters on there are at least two bytes, so the first and the last, overwritten
  // below, are different ones.
  if (length <= 3) return {};
  // An odd last character is dropped: seven characters make three bytes.
  const int n = length / 2;
  std::vector<BYTE> bytes(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<BYTE>(HexPair(text[2 * i], text[2 * i + 1]) & 127);
  // The mask has cut the high bit, turning F0 into 112, so both frame bytes are written
  // afterwards, whatever the text held there. "F0417FF7" becomes 240, 65, 127, 247.
  bytes.front() = 240;
  bytes.back() = 247;
  return bytes;
}

CString SysExToHex(const BYTE* data, int length) {
  static const char kDigits[] = "0123456789ABCDEF";
  CString text;
  // Null data or a length of 0 or less gives an empty text; the byte 240 becomes "F0".
  for (int i = 0; data != nullptr && i < length; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 15];
  }
  return text;
}

}  // namespace kn

namespace {

class CInstNoteNameToInt : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override {
    // An event that arrives more than once with the same id is converted and passed on only the
    // first time.
    if (kn::ConnIndex(k) != 0 || id == m_nLastId) return;
    Convert(id);
    m_nLastId = id;
    Trigger(this, 0, id);
  }
  int R2L_GetInt(int, int) override {
    // A request converts only if nothing has been converted yet. Later requests return the stored
    // number, so a changed text takes effect with the next trigger at input 0.
    if (!m_bConverted) Convert(NewEventId());
    return m_nValue;
  }
  float R2L_GetFloat(int id, int k) override { return static_cast<float>(R2L_GetInt(id, k)); }
  void InLinksChanged(int k) override {
    // Losing the last link resets the number without a trigger.
    if (kn::ConnIndex(k) == 0 && !HasLink(this, 0)) m_nValue = 0;
  }
  CString GetName() override { return "Note to Int"; }
  CString GetHelpText() override { return "Converts a note name to the corresponding Midi note number."; }

 private:
  // Reads the text with the given event id. The flag is set after the value, so a reader that sees
  // it set finds the number in place.
  void Convert(int id) {
    m_nValue = kn::NoteNameToInt(InString(this, 0, id));
    m_bConverted = true;
  }
  // Written by triggers and requests on the thread that delivers them.
  std::atomic<int> m_nValue{0};
  std::atomic<bool> m_bConverted{false};
  int m_nLastId = -1;
};

class CInstStringToSysex : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override {
    if (kn::ConnIndex(k) != 1) return;
    const std::vector<BYTE> bytes = kn::HexToSysEx(InString(this, 0, id));
    // A text too short to convert sends nothing.
    if (bytes.empty()) return;
    // The message points into the local vector, which lives until this method returns and so
    // outlasts the Send.
    MidiMessage message(0, 0, 0, 0, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                        MidiMessage::kEngineTag);
    Send(this, 0, NewEventId(), message);
  }
  CString GetName() override { return "String to Sysex"; }
  CString GetHelpText() override {
    return "Takes a string of hex and sends it out as MIDI system exclusive data";
  }
};

class CInstSysexToString : public CInst {
 public:
  using CInst::CInst;
  void L2R_MidiEvent(int, MidiMessage* msg, int) override {
    if (msg == nullptr) return;
    {
      std::lock_guard lock(m_mutex);
      // A message without system-exclusive data stores an empty text and still triggers.
      m_sText = kn::SysExToHex(msg->sysExData, msg->sysExLength);
    }
    // Fires outside the lock, since a receiver that requests the text in response takes the same
    // mutex.
    Trigger(this, 1, NewEventId());
  }
  CString R2L_GetString(int, int, CInstReference*) override {
    std::lock_guard lock(m_mutex);
    return m_sText;
  }
  CString GetName() override { return "Sysex to String"; }
  CString GetHelpText() override { return "Converts incoming MIDI system exclusive data to a string of hex"; }

 private:
  // Written on the MIDI thread, read by requests from any thread.
  std::mutex m_mutex;
  CString m_sText;
};

}  // namespace

namespace kn {

void RegisterMidiTextClasses() {
  RegisterComponentClass(267, &Create<CInstNoteNameToInt>);
  RegisterComponentClass(506, &Create<CInstStringToSysex>);
  RegisterComponentClass(505, &Create<CInstSysexToString>);
}

}  // namespace kn
