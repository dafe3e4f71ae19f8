// The system primitives that need no window of their own: "After Load"
// (258), "Clear Audio" (501), "Full Screen" (485), "Plugin Folder" (456),
// "Web URL" (455), "System Fonts" (443) and "Shell Execute" (286). The
// dialogs are in system_dialogs.h, "Developer" (405) in inst_low_level.h.
//
// "Web URL" opens only absolute http and https addresses, through the
// desktop's URL opener; any other text is refused with a message box.
// "Shell Execute" starts the program of its path with its argument text
// split into an argument vector (platform/command_line.h), never through a
// shell, and returns at once: "Done" follows on the user-interface thread
// once the program has closed its output and ended. A program that cannot
// be started is reported in a message box and sends no "Done".
//
// Thread rule: the user-interface thread, where the triggers arrive.
#pragma once

#include <memory>

#include "core/inst.h"
#include "core/queue_bound.h"

class CInstAfterLoad final : public CInst {
 public:
  CInstAfterLoad(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstAfterLoad() override;
  void Activate() override;
  void Deactivate() override;
  // Also inside a module taken out of the design and put back.
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  bool TriggerOnConnect(int) override { return false; }
  CString GetName() override { return "After Load"; }
  CString GetHelpText() override { return "Sends one trigger through the output after schematic is loaded"; }

  void Register();
  void Unregister();
};

class CInstClearAudio final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Clear Audio"; }
  CString GetHelpText() override {
    return "Clears all playing notes and resets all audio streams. This is useful for clearing delay buffers in "
           "a mono section for example";
  }
};

class CInstFullScreen final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Full Screen"; }
  CString GetHelpText() override {
    return "Allows you to toggle full screen mode on and off in an exported exe (this has no effect within KN "
           "or VST plugins)";
  }
};

class CInstPluginFolder final : public CInst {
 public:
  using CInst::CInst;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Plugin Folder"; }
  CString GetHelpText() override {
    return "Gives you the folder where your plugin or standalone exe resides.\nWhen working inside Kestrion you "
           "can provide a fixed folder path for testing purposes otherwise the folder used is your VST plugins "
           "folder";
  }
};

class CInstWebURL final : public CInst {
 public:
  using CInst::CInst;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Web URL"; }
  CString GetHelpText() override { return "Opens a given URL in the default browser for the local machine"; }
};

class CInstSystemFonts final : public CInst {
 public:
  CInstSystemFonts(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  int R2L_GetInt(int, int) override { return static_cast<int>(m_fontNames.size()); }
  kn::StringVector* R2L_GetStringArray(int, int) override { return &m_fontNames; }
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "System Fonts"; }
  CString GetHelpText() override { return "Provides information about the fonts installed on the system"; }

  void EnumerateFonts();

  kn::StringVector m_fontNames;
};

class CInstShellExecute final : public CInst {
 public:
  using CInst::CInst;
  ~CInstShellExecute() override;
  void L2R_TriggerId(int id, int k) override;
  CString GetName() override { return "Shell Execute"; }
  CString GetHelpText() override { return "Executes a program given a path and optional parameters"; }

  // The most programs one component has running at once; a start beyond
  // them is dropped (kn::QueueBound), so "Done" fed back into "Execute"
  // more than once runs dry instead of multiplying processes.
  static constexpr int kMaxRunningPrograms = 64;

  // Starts the program; false (reported) when it cannot be started or is
  // dropped.
  bool Start(const CString& path, const CString& args);
  // A place for each program from its start until its "Done" has been sent.
  const kn::QueueBound& Running() const { return *m_pAlive; }

 private:
  // Lives as long as the component: a "Done" posted for a component that
  // has gone is dropped. Reset on the user-interface thread only; the bound
  // it points to has its own lock.
  std::shared_ptr<kn::QueueBound> m_pAlive =
      std::make_shared<kn::QueueBound>(kMaxRunningPrograms, "list of running programs");
};
