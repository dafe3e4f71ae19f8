// The modules library (modules/): the module class, its boundary and wireless
// links, the module stream (load and save), the automatic panel and the
// preset manager. It may include the libraries below it in the layer order.
// Threads: loading, saving and editing run on the user-interface thread;
// events cross modules on the threads the operation table allows, wireless
// forwarding walking a copy taken under the audio lock.
//
// CInstCustom: the module, a component that contains other components and
// the links between them. The engine's top container and the root of every
// loaded design are modules.
#pragma once

#include <vector>

#include "core/component_registry.h"
#include "core/inst_container.h"
#include "core/module_view.h"
#include "modules/boundary_ops.h"
#include "modules/panel_root.h"
#include "platform/collections.h"

class CInstWirelessOut;
class CAutoGUI;
class CAutoPGUI;

// The requests and events that cross the module's boundary are the generated
// forwards of kn::ModuleForwards (modules/boundary_ops.h).
class CInstCustom : public kn::ModuleForwards<CInstCustom> {
 public:
  CInstCustom(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstCustom() override;

  // Body size of a new module, grid units.
  static constexpr int kDefaultWidth = 6;
  static constexpr int kDefaultHeight = 3;
  // Body sizes are kept within this bound, where float holds every integer
  // exactly (a stored size survives Resize's float arithmetic).
  static constexpr int kMaxBodySize = 1 << 20;

  // --- Overridden operations of the component interface ----------------------
  int GetKindCode() override { return 3; }
  int MapKindCode(int code) override;
  void LoadBin(CArchive& ar, short version) override;  // modules/module_stream.cpp
  void SaveBin(CArchive& ar) override;                 // modules/module_stream.cpp
  void Resize(float w, float h) override;
  bool IsResizable() override { return true; }
  void InitAfterLoad() override;
  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  // The generated forward, with the reference's item base raised by the
  // module's edit base while the draw passes inside.
  void L2R_Draw(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  CString R2L_BusGetString(CString bus, int id, int k) override;
  void L2R_SetAdderType(int a, int b, int kind, int k) override;
  void Activate() override;
  CString GetName() override { return "Module"; }
  CString GetHelpText() override;
  int CountOpenEdits() override;
  void CloseEdits(int arg) override;
  void SetEditMode(int mode) override { m_nEditBase = mode; }
  // A copy of the module loaded from its own record, added to the target's
  // children when there is a target (modules/module_clone.cpp).
  CInst* Clone(CInstContainer* target) override;
  bool OwnsSoundProcess(int id) override { return id == m_lastResolveId; }

  // Local operations answered from the contents (modules/module_local_ops.cpp).
  void Deactivate() override;
  bool HasConnectorType(int nameIndex) override;
  // False while a "Developer" component (type 405) is among the children:
  // such a module shows in developer mode only; else the component default.
  bool IsHighLevel() override;
  // The first child of type 405, else null.
  CInst* FindDeveloperComponent() const;
  void Reload() override;
  void FreeSharedCode() override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;
  // The module among its siblings: body, shown panel, properties button,
  // transmitter symbol and connectors (modules/module_drawing.cpp).
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  // The outline of a dragged module at grid (x, y): the body rectangle with
  // a solid green pen of width 3.
  void DrawOutline(CDC* dc, float zoom, int x, int y) override;
  // Pixel hit test (pixels of the parent's schematic): the rectangle of
  // GetRect, edges included.
  bool HitTest(int x, int y, float zoom) override;
  // The shown panel's client rectangle test; false without a shown panel.
  bool HitTestPanel(float x, float y) override;
  // Mouse, cursor and window of the body, answered by the shown panel.
  void OnBodyMouse(CMouseMsg* msg) override;
  // The module's rectangle in pixels: the body with one grid unit of margin
  // left and right for the connectors.
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  // Whether the shown panel reacts to the mouse at a point of the body (grid
  // units relative to the body): inside the panel's client rectangle, the
  // root's mouse query along its output 0.
  bool HitTestBody(float x, float y) override;
  int GetBodyCursor(int x, int y) override;
  void CreateWnd(CWnd* wnd, float zoom, int x, int y) override;
  bool HasGuiWindow() override;

  // Connector kinds across the boundary (modules/module_kinds.cpp).
  void InLinksChanged(int k) override;
  void OutLinksChanged(int k) override;
  bool IsInTemplate(int k) override;
  bool IsOutTemplate(int k) override;
  bool IsInStream(int k) override;
  bool IsOutStream(int k) override;
  void R2L_SetInOutType(int id, int kind, int k) override;
  void L2R_ResolveStreamType(int id, int k) override;
  void ReInit() override;
  // Brings each outer connector and the inner connector it stands for to
  // one kind.
  void ResolveInputKinds();
  void ResolveOutputKinds();

  // The factory (kn::CreateComponentOfType, core/component_registry.h).
  CInst* CreateInst(CSynth* synth, CInstCustom* parent, short type, int x, int y);
  CInst* CreateChild(short type, int x, int y) override;

  // A link owned by this module from output outIndex of from to input inIndex
  // of to; null (and nothing made) when an index is outside the connectors,
  // or with a message when the module holds the most links it can save.
  CLink* CreateLink(CInst* from, CInst* to, int outIndex, int inIndex);

  // Wireless links (modules/wireless_out.cpp): the search below this
  // module for the inputs of one output, and the relinks after a change,
  // each under the audio lock.
  void FindWirelessInputs(CInstWirelessOut* output);
  void RelinkAllWireless();
  void RelinkWirelessOf(CInst* q, int previousKind, const CString& previousName);
  // Relinks the child outputs labelled "Properties" (panel switching).
  void RelinkPropertiesOutputs();


  // --- Connectors from the inner module input and output components ---------
  // Gives the module a connector for a module input (output) component made
  // inside it: a connector of the kind at (-1, 2n + 2) (output: (5, 2n + 2)),
  // n the current count; tells the component its index. The caller adds the
  // component to the contents.
  void AddModuleInputComponent(CInst* component, int kind);
  void AddModuleOutputComponent(CInst* component, int kind);
  // The module connector that stands for the component, else null.
  CInstInput* FindOuterInput(CInst* component) const;
  CInstOutput* FindOuterOutput(CInst* component) const;
  // Orders the connectors by their components' positions, top first, then
  // left, and grows the body to hold them.
  void ArrangeConnectors();

  // --- Panels -------------------------------------------------------------------
  // The roots of the module's front panels and properties panels register
  // and unregister themselves here (modules/module_panels.cpp). A null panel
  // takes every panel off the body.
  void AddFrontPanel(kn::PanelRoot* panel);
  void RemoveFrontPanel(kn::PanelRoot* panel);
  // The first registered front panel (properties panel), else null.
  kn::PanelRoot* FindFrontPanel() const;
  kn::PanelRoot* FindPropertiesPanel() const;
  int CountFrontPanels() const;
  bool HasPropertiesPanel() const { return FindPropertiesPanel() != nullptr; }
  bool IsShowingPropertiesPanel() const;
  // The shown panel's client rectangle; 0 without a shown panel.
  float GetPanelX() const;
  float GetPanelY() const;
  float GetPanelWidth() const;
  float GetPanelHeight() const;
  // Sets the shown panel's client rectangle and its anchored edges.
  void SetPanelClientArea(float x, float y, float width, float height);
  // Anchored edge n (0 to 3) of the shown panel's client rectangle.
  bool GetPanelFlag(int n) const;
  bool IsPanelBorderShown() const;
  // Whether the front panel takes the passes of a containing view.
  bool IsPanelInParent() const;
  void TogglePanelInParent();
  // The components of the shown panel, directly or through its one wireless
  // output; false without a shown panel or when nothing was collected.
  bool CollectPanelItems(CObArray& collector);
  bool CollectWirelessPanelItems(CObArray& collector, CInstWirelessOut** output);
  // Re-fits the shown panel to the body, then places the connectors.
  void RefreshPanelAndConnectors();

  // --- Automatic panels (modules/auto_gui.cpp) --------------------------------
  // A private front panel (properties panel) for a module without one of
  // its own; its components are no children and its links are not in the
  // module's link list.
  void CreateAutoGUI();
  bool CanToggleAutoGUI() const;
  void ToggleAutoGUI();
  bool IsAutoGUIOn() const;
  kn::PanelRoot* GetAutoGUIPanel() const;
  CInst* GetAutoGUIWirelessIn() const;
  CInst* GetAutoGUIWirelessOut() const;
  bool IsAutoGUIPanel(const CInst* inst) const;
  bool IsAutoGUIWirelessIn(const CInst* inst) const;
  bool IsAutoGUIWirelessOut(const CInst* inst) const;
  void CreateAutoPGUI();
  bool CanToggleAutoPGUI() const;
  void ToggleAutoPGUI();
  bool IsAutoPGUIOn() const;
  kn::PanelRoot* GetAutoPGUIPanel() const;
  CInst* GetAutoPGUIWirelessOut() const;
  bool IsAutoPGUIPanel(const CInst* inst) const;
  bool IsAutoPGUIWirelessOut(const CInst* inst) const;

  // --- Panel switching (modules/panel_switching.cpp) --------------------------
  // Between the properties panel and the front panel, and between the front
  // panel and none, animated in the schematic window when one is installed.
  void TogglePropertiesPanel();
  void ToggleFrontPanel();
  void CreateChildWinCtrls();
  void RefreshChildWinCtrls();
  void DestroyChildWinCtrls();

  // --- The tree below and above (modules/module_tree.cpp) ---------------------
  void SetViewChildren(CInst* inst) { m_pViewChildren = inst; }
  void ClearViewChildren(CInst* inst) {
    if (m_pViewChildren == inst) m_pViewChildren = nullptr;
  }
  void SetPresetChildren(CInst* inst) { m_pPresetChildren = inst; }
  void ClearPresetChildren(CInst* inst) {
    if (m_pPresetChildren == inst) m_pPresetChildren = nullptr;
  }
  CInst* FindViewInParent() const;
  CInst* FindLinkedViewChildren() const;
  CInst* FindViewChildrenAbove();
  void CollectViewInParents(CObArray& list);
  void CollectPresetInParents(CObArray& list);
  CInst* FindPresetManager();
  // Finds and keeps the preset manager of the tree, has it rebuild its
  // parameter list, and tells a host program (code 2) in host mode. Called
  // after loading and after an edit.
  void RebuildPresets();
  // From this module up, the "To Child Presets" component that the first
  // module's preset manager reaches from its output 0; null when none.
  CInst* FindPresetChildrenInParents();
  bool HasSyncedCopies();
  int CountSyncedCopies();
  CInst* FindInstByType(short type) const;
  CInst* FindTooltipHelp() const;
  CString GetTooltipText() const;
  bool SelectFirstMidiIn();
  // Counters filled by GetStatistics; the caller zeroes them.
  using Statistics = kn::SchematicStats;
  void GetStatistics(Statistics& record, bool modules, bool primitives, bool links, bool synced);
  bool HasOnlyAudioAndMidiConnectors() const;
  // A "Module Wireless Output" (type 419) is among the children.
  bool HasModuleWirelessOutput() const;
  bool IsVstInstrumentLayout() const;

  // --- Export (defined with the container writer, app/module_export.cpp) ------
  // Export this module as a standalone program or as a plug-in: the export
  // dialog, the overwrite question, the progress display and the written
  // file; failures are reported in message boxes. User-interface thread.
  void ExportExe();
  void ExportVstPlugin();
  // Write the module's stream for the export: header, bitmap store and
  // module (a logo module added meanwhile when one is chosen). False when
  // the user cancelled the progress (the stream is then to be dropped).
  bool WriteExeStream(CArchive& ar, const CString& name, const CString& name2, const CString& aboutText,
                      int logo);
  bool WriteVstStream(CArchive& ar, const CString& name, const CString& vendor, const CString& id,
                      bool instrument, const CString& version, int logo);

  // --- Drawing (modules/module_drawing.cpp) -----------------------------------
  // The body as a block in the parent's schematic (shadows, fill around
  // the panel's view, caption).
  void DrawBody(Gdiplus::Graphics* g, float zoom);
  // The waves of a module that holds a "Module Wireless Output", at pixel
  // (x, y); green while one of them reaches an input.
  static void DrawTransmitterSymbol(Gdiplus::Graphics* g, float x, float y, float zoom, bool linked);
  // The properties button at the body's bottom right corner.
  void DrawPropertiesButton(Gdiplus::Graphics* g, float zoom);
  // The module drawn in its own place (ref null) or in the place of a "Ref"
  // component that shows it elsewhere: the body (own place only), the
  // shown panel, the decorations and the connector glyphs. clip, when
  // given, is in pixels of the containing schematic.
  void DrawModule(Gdiplus::Graphics* g, float zoom, CInstReference* ref,
                  const Gdiplus::RectF* clip);
  // The connectors' shadows and glyphs, outputs first, as asked.
  void DrawConnectorLayers(Gdiplus::Graphics* g, float zoom, bool glyphs, bool shadows);
  // The names of the module's inputs on tabs over the body whose top-left
  // pixel is (x, y) and whose width is width pixels.
  void DrawPinLabels(Gdiplus::Graphics* g, float x, float y, float width, float zoom);
  // The name shown for input i: the module input component's text ("<0>"
  // none; empty: the component's label); empty when there is none.
  CString GetPinLabel(int i) const;
  // The text as written on a tab: shortened character by character and
  // ended with "..." while it is wider than maxWidth pixels in font.
  static CString FitText(Gdiplus::Graphics* g, const CString& text, const Gdiplus::Font& font,
                         float maxWidth);
  // The circle of arrows at the bottom left of the body whose top-left
  // pixel is (x, y) and whose height is height pixels.
  static void DrawSyncMark(Gdiplus::Graphics* g, float x, float y, float height, float zoom);
  // The children and links, shifted by (-viewX, -viewY). With include
  // components, only they are drawn (touchingOnly: with the links that end
  // on one of them); otherwise all but the exclude components
  // (touchingOnly: without the links that touch one of them). A module with
  // a shown border panel among the included is drawn as its connectors
  // when panelsAsConnectors is set. linksOnTop draws the links last,
  // noLinks leaves them out. An exported or standalone build draws the
  // modules only.
  void DrawContents(Gdiplus::Graphics* g, float zoom, float viewX, float viewY,
                    const std::vector<CInst*>& include, const std::vector<CInst*>& exclude,
                    bool touchingOnly, int dx, int dy, bool panelsAsConnectors, bool linksOnTop,
                    bool noLinks);
  // DrawContents at the module's own zoom and view offset.
  void DrawContentsInView(Gdiplus::Graphics* g, const std::vector<CInst*>& include,
                          const std::vector<CInst*>& exclude, bool touchingOnly,
                          bool panelsAsConnectors, bool linksOnTop, bool noLinks);
  // Everything, at the module's zoom and view offset, with the "Links on
  // top" setting.
  void DrawContentsPlain(Gdiplus::Graphics* g);

  // --- Body, zoom and view ----------------------------------------------------
  // The body size: the shown panel's area, else m_nWidth and m_nHeight.
  int GetBodyWidth() const;
  int GetBodyHeight() const;
  float GetZoom() const { return m_fZoom; }
  void SetZoom(float zoom);
  void GetViewOffset(float* x, float* y) const;
  void SetViewOffset(float x, float y);

  // --- Children made at a pixel position of the module's view ---------------
  // Null for a negative position, an unknown type or a full module.
  CInst* CreateInstAt(int px, int py, short type, float zoom);


  int m_nWidth = kDefaultWidth;
  int m_nHeight = kDefaultHeight;
  int m_lastResolveId = -1;
  std::vector<CInst*> m_outComps;  // module output components; entry k: output k
  std::vector<CInst*> m_inComps;   // module input components; entry k: input k
  float m_fViewX = 0.0f;
  float m_fViewY = 0.0f;
  float m_fZoom;
  int m_nEditBase = -1;
  int m_nEditCount = 0;
  int m_nBodyOffsetX = -1;
  int m_nBodyOffsetY = 0;
  BYTE m_nPanelShiftX = 0;
  BYTE m_nPanelShiftY = 0;

  // Every registered panel root, in registration order; not owned.
  std::vector<kn::PanelRoot*> m_panels;
  // The panel shown as the body (a front panel or a properties panel), and
  // the front panel the module returns to; both registered or null.
  kn::PanelRoot* m_pPanel = nullptr;
  kn::PanelRoot* m_pFrontPanel = nullptr;
  // Inverted by the schematic window's edit-panel button: while set, the
  // panel's components are being arranged rather than used.
  BYTE m_bEditPanel = 0;
  // The registered "To Child MGUIs" and "To Child Presets" components and
  // the preset manager found below; not owned.
  CInst* m_pViewChildren = nullptr;
  CInst* m_pPresetChildren = nullptr;
  CInst* m_pPresetManager = nullptr;
  // The automatic panel bundles, owned; null until first switched on.
  // Thread rule: these and the panel fields above belong to the
  // user-interface thread (loading, editing, painting), unguarded.
  CAutoGUI* m_pAutoGUI = nullptr;
  CAutoPGUI* m_pAutoPGUI = nullptr;

 private:
  // Moves the body from its size towards the target panel's step by step,
  // repainting the window after each step (modules/panel_switching.cpp).
  void AnimatePanelChange(kn::PanelRoot* target, bool withShift);
  void SetBodyWidth(int width);
  void SetBodyHeight(int height);
  // The panel fields of the module record (modules/module_stream.cpp).
  void LoadOldPanelArea(CArchive& ar, short version);
  void ApplyPanelMode(BYTE mode);
};

namespace kn {

// The module behind a container: the module is the one container class.
inline CInstCustom* AsModule(CInstContainer* container) {
  return static_cast<CInstCustom*>(container);
}

// Whether target is reached from from's output 0 along links, each
// component's output 0 in turn; false when from lies in another module than
// caller or has no output. Every component is visited once, so a cycle ends.
bool HasLinkFromFirstOutputOf(CInst* caller, CInst* target, CInst* from);

// The zoom of a new module's schematic view (the "Default Zoom" setting);
// the application sets it from its settings at start.
void SetDefaultModuleZoom(float zoom);
float GetDefaultModuleZoom();

}  // namespace kn
