// CEXEDoc: the runtime's document. It embeds the engine, loads the design
// carried in the program file into the engine's top container, wires audio
// and MIDI devices to a design that brings none, fills the device menus and
// routes their commands to the device selectors.
//
// Thread rule: every member is used on the user-interface thread only.
#pragma once

#include "core/statics.h"
#include "core/synth.h"
#include "platform/ui/frame.h"
#include "app/design_header.h"

class CArchive;
class CInstCustom;
class CInstOptionSelector;
class CMenu;

namespace kn {

// Type numbers of the device components.
constexpr short kTypeAsioIn = 158;
constexpr short kTypeAsioOut = 160;
constexpr short kTypeDsOut = 169;
constexpr short kTypeMidiIn = 144;
constexpr short kTypeMidiOut = 330;

// First command id of each device menu range; a range holds 100 options.
constexpr UINT kCmdDsOutFirst = 33000;
constexpr UINT kCmdAsioFirst = 33100;
constexpr UINT kCmdMidiInFirst = 33200;
constexpr UINT kCmdMidiOutFirst = 33300;
constexpr int kDeviceMenuCapacity = 100;

// Whether output devices exist, asked by the automatic wiring; the
// program's answer comes from the drivers, tests set their own.
struct DevicePresence {
  bool asio = false;
  bool directSound = false;
};
DevicePresence QueryDevicePresence();

// The first component of the type in the module's tree, depth first,
// descending into inner modules; null when there is none.
CInst* FindInstByType(CInstCustom* module, short type);

}  // namespace kn

class CEXEDoc : public CDocument, public CSynth::Document {
 public:
  CEXEDoc();
  ~CEXEDoc() override;

  BOOL OnNewDocument() override;
  // Reads the header and the root module from the archive and runs the
  // after-load steps. A damaged stream leaves the engine as it was before
  // the load, without a design, and shows one message; false then.
  bool LoadDesign(CArchive& ar);
  void UpdateTitle();
  bool HasNoPanel() const;
  void ApplyZoom(float factor);
  void SetModifiedFlag(BOOL modified = TRUE) override { CDocument::SetModifiedFlag(modified); }
  void SetModifiedFlag(bool modified) override { CDocument::SetModifiedFlag(modified ? TRUE : FALSE); }

  void AutoWireDevices();
  void AutoWireDevices(const kn::DevicePresence& presence);
  // The menu bar's device submenus (Audio at 2, MIDI Out at 1, MIDI In at 0).
  void FillAudioMenu(CMenu* bar);
  void FillMidiOutMenu(CMenu* bar);
  void FillMidiInMenu(CMenu* bar);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // The selector of the second audio group: ASIO In when present, else ASIO Out.
  CInstOptionSelector* AsioSelector() const;
  // Where the design plays, in one line ("Sound output: ..."); empty for a
  // design without audio outputs. The program writes it to standard error
  // once it has loaded.
  CString DescribeSoundOutput() const;

  CSynth m_synth;
  CInstCustom* m_pModule = nullptr;
  float m_fZoom = 1.0f;
  CString m_sTitle;
  CString m_sTitle2;
  int m_nHeaderValue = 0;
  short m_nExportDay = 0;
  short m_nExportMonth = 0;
  short m_nExportYear = 0;
  CInstOptionSelector* m_pAsioIn = nullptr;
  CInstOptionSelector* m_pAsioOut = nullptr;
  CInstOptionSelector* m_pDsOut = nullptr;
  CInstOptionSelector* m_pMidiIn = nullptr;
  CInstOptionSelector* m_pMidiOut = nullptr;

 private:
  void LoadSteps(CArchive& ar);
  void DiscardPartialDesign();
  CInstOptionSelector* CreateDevice(short type, int x, int y);
};

// Process-wide values of the runtime, set at start-up (user-interface thread).
extern char g_szProgramPath[260];
extern CFile* g_pDesignFile;
extern int g_nPanelWidth;
extern int g_nPanelHeight;
extern bool g_bStartFullScreen;
extern CString g_sAboutCaption;
extern CString g_sAboutText;
// The standalone-program mark is the engine's own (core/statics.h), which
// the drawing of the schematic window reads.
inline bool& g_bStandaloneApp = g_bStandalone;

void GetPanelSize(int* width, int* height);
