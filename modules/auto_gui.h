// The automatic panel bundles of a module: a private "Module GUI" whose view
// comes in through a wireless input and goes on through a wireless output
// (CAutoGUI), and a private "Module Properties GUI" whose view goes out
// through a wireless output labelled "Properties" (CAutoPGUI). The module
// owns them; their components are no children of it and their links are
// not in its link list, so they are neither drawn in its schematic nor
// written as components. The module record stores whether each is on and
// then the panel's own record.
//
// Thread rule: made, switched, saved and destroyed on the user-interface
// thread, unguarded.
#pragma once

#include "platform/archive.h"
#include "platform/types.h"

class CInst;
class CInstCustom;
class CInstWirelessIn;
class CInstWirelessOut;
class CLink;

namespace kn {
class PanelRoot;
}

namespace kn {
// "Module GUI", the front-panel root.
constexpr short kFrontPanelRootType = 16;
}  // namespace kn

class CAutoGUI {
 public:
  // Builds the bundle; null parts when a class is not part of the program
  // (IsComplete then answers false and the bundle does nothing).
  CAutoGUI(CInstCustom* module, bool on);
  ~CAutoGUI();
  CAutoGUI(const CAutoGUI&) = delete;
  CAutoGUI& operator=(const CAutoGUI&) = delete;

  bool IsComplete() const;
  void Switch(bool on);
  void Suspend();
  void SaveBin(CArchive& ar);
  void LoadBin(CArchive& ar, short version);

  bool m_bOn = false;
  bool m_bSuspended = false;
  CInst* m_pPanel = nullptr;  // the "Module GUI", owned
  kn::PanelRoot* m_pRoot = nullptr;  // m_pPanel as a panel root
  CInstWirelessIn* m_pWirelessIn = nullptr;    // owned
  CInstWirelessOut* m_pWirelessOut = nullptr;  // owned
  CLink* m_pLinkIn = nullptr;                  // owned
  CLink* m_pLinkOut = nullptr;                 // owned

 private:
  CInstCustom* m_pModule;
};

class CAutoPGUI {
 public:
  CAutoPGUI(CInstCustom* module, bool on);
  ~CAutoPGUI();
  CAutoPGUI(const CAutoPGUI&) = delete;
  CAutoPGUI& operator=(const CAutoPGUI&) = delete;

  bool IsComplete() const;
  void Switch(bool on);
  void Suspend();
  void SaveBin(CArchive& ar);
  void LoadBin(CArchive& ar, short version);

  bool m_bOn = false;
  bool m_bSuspended = false;
  CInst* m_pPanel = nullptr;  // the "Module Properties GUI", owned
  kn::PanelRoot* m_pRoot = nullptr;
  CInstWirelessOut* m_pWirelessOut = nullptr;  // owned
  CLink* m_pLink = nullptr;                    // owned

 private:
  CInstCustom* m_pModule;
};
