// CMainFrame: the runtime's main window around the view. It owns the zoom
// (levels 25 % to 200 % and Fit Screen), sizes itself to the design's panel
// at the chosen zoom and tells the document of every zoom change.
//
// Thread rule: user-interface thread only.
#pragma once

#include "platform/ui/frame.h"

class CEXEDoc;

namespace kn {

constexpr UINT kCmdZoom100 = 32780;
constexpr UINT kCmdZoom75 = 32781;
constexpr UINT kCmdZoom50 = 32782;
constexpr UINT kCmdZoom25 = 32783;
constexpr UINT kCmdFullScreen = 32784;
constexpr UINT kCmdCentre = 32787;
constexpr UINT kCmdFitScreen = 32788;
constexpr UINT kCmdZoom125 = 32791;
constexpr UINT kCmdZoom150 = 32792;
constexpr UINT kCmdZoom200 = 32793;
constexpr UINT kCmdExitFullScreenMenu = 32802;
constexpr UINT kMenuMain = 128;
constexpr UINT kMenuContext = 131;

struct ZoomLevel {
  int level;
  UINT command;
  const char* text;
  float factor;
};
// Levels 1 to 7 in level order.
extern const ZoomLevel kZoomLevels[7];
// The factor of a level; 1.0 for any other value.
float ZoomFactorOfLevel(int level);

// The caption for a program path: the file name up to its first '.';
// "Kestrion Application" for an empty path.
CString CaptionFromProgramPath(const CString& path);

// Registers the main menu, the context menu and the accelerators.
void RegisterRuntimeResources();

}  // namespace kn

class CMainFrame : public CFrameWnd {
 public:
  CMainFrame();

  float GetZoomFactor() const;
  CSize CalcFrameSize(float factor) const;
  void SetZoom(float factor);
  void SetZoomLevel(int level);
  void OnFitScreen();
  void OnEnterFullScreen();
  void OnLeaveFullScreen();
  void RegisterDocument(CEXEDoc* doc, const CString& title);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void ActivateFrame(int cmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;

  CEXEDoc* m_pDoc = nullptr;
  int m_nZoomLevel = 1;
  bool m_bFitScreen = false;
  bool m_bFitScreenChosen = false;
  bool m_bFullScreen = false;
  CString m_sTitle;
};
