// The key primitives: "Key Down" and "Key Up" report the key messages of
// the panel window while enabled (the engine calls the enabled ones in the
// order they were enabled, before its own key handling); "Is Key Pressed"
// answers whether a key is down now.
//
// Fields: written and read on the user-interface thread only, which
// carries the key messages, the triggers and the loading; unguarded.
#pragma once

#include "core/engine_components.h"
#include "core/inst.h"

// Key Down (210) and Key Up (211): input 0 the enable; outputs "Char",
// "RepCnt" and "Flags", the virtual-key code, repeat count and flags word
// of the last key message.
class CInstKeyEvent : public CInst, public kn::KeyEventComponent {
 public:
  using CInst::CInst;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  int R2L_GetInt(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  void OnKey(UINT key, UINT repeatCount, UINT flags) override;

  bool m_bEnabled = false;
  int m_nChar = 0;
  int m_nRepCnt = 0;
  int m_nFlags = 0;

 protected:
  // Enters the component in (takes it out of) its registry of the engine.
  virtual void Register(CSynth* synth, bool enabled) = 0;

 private:
  void ReadEnable();
};

class CInstKeyDown final : public CInstKeyEvent {
 public:
  using CInstKeyEvent::CInstKeyEvent;
  ~CInstKeyDown() override;
  CString GetName() override { return CString("Key Down"); }
  CString GetHelpText() override { return CString("Handles key down events"); }

 protected:
  void Register(CSynth* synth, bool enabled) override;
};

class CInstKeyUp final : public CInstKeyEvent {
 public:
  using CInstKeyEvent::CInstKeyEvent;
  ~CInstKeyUp() override;
  CString GetName() override { return CString("Key Up"); }
  CString GetHelpText() override { return CString("Handles key up events"); }

 protected:
  void Register(CSynth* synth, bool enabled) override;
};

// Is Key Pressed (253): input 0 the key as text; output 0 "Pressed?".
// The text names a key by a virtual-key code of two or more digits, by one
// of the words CTRL, CONTROL, SHIFT or ALT found in it, or by its first
// character. Keys read as up while the panel window lacks the focus, as no
// key message reaches it then.
class CInstIsKeyPressed final : public CInst {
 public:
  using CInst::CInst;

  bool R2L_GetBoolean(int id, int k) override;
  void L2R_TriggerId(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return CString("Is Key Pressed"); }
  CString GetHelpText() override { return CString("Returns true if a particular key is currently pressed"); }
};

namespace kn::panel {

// The virtual-key code a key text names; 0 when it names none.
int VirtualKeyOfText(const CString& text);

}  // namespace kn::panel
