// CInstHandle: a non-owning handle to a component, copied by value, and the
// one way in which the schematic window, the layout editor and the undo
// actions reach components. Every operation answers a neutral value (false,
// 0, -1 where said, an empty handle, rectangle or string) for an empty
// handle and does nothing when it is a change.
//
// Connector numbering: a component with nIn inputs and nOut outputs has the
// connector indices 0 to nIn + nOut - 1, inputs first; an operation that
// takes an "input" takes the plain input index.
//
// Units: positions and sizes of components are grid units; window pixels
// (schematic pixels) are grid units times the zoom, the pixels per grid unit
// of the shown module. Every rectangle test takes the left and top edges in
// and leaves the right and bottom edges out.
//
// The operations are grouped by subject: identity, connectors, geometry,
// hit tests, mouse messages and changes (inst_handle.cpp); link editing
// (inst_handle_links.cpp); synchronised copies and component paths
// (inst_handle_sync.cpp); module operations (inst_handle_module.cpp);
// labels, names and tooltips (inst_handle_labels.cpp).
//
// User-interface thread only.
#pragma once

#include <vector>

#include "core/mouse_msg.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/types.h"

class CInst;
class CInstCustom;
class CLink;
class CLinkHandle;
class CWnd;

class CInstHandle {
 public:
  CInstHandle() = default;
  explicit CInstHandle(CInst* inst, BYTE flag = 0) : m_pInst(inst), m_bFlag(flag) {}

  CInst* Inst() const { return m_pInst; }
  bool IsEmpty() const { return m_pInst == nullptr; }
  // Handles are equal when they hold the same component.
  friend bool operator==(const CInstHandle& a, const CInstHandle& b) {
    return a.m_pInst == b.m_pInst;
  }

  // --- Identity and type ---------------------------------------------------------
  bool IsModule() const;
  // The module, or null when the handle holds none.
  CInstCustom* AsModule() const;
  bool IsReference() const;
  // A module: its schematic can be shown.
  bool CanEnter() const { return IsModule(); }
  // 1 for a module, else the catalogue type of the component's symbol; -1
  // for an empty handle or a component without a symbol.
  short GetTypeNumber() const;
  // A component (no module) of type 401, 402 or 419; the outputs 401 and
  // 419 only.
  bool IsWireless() const;
  bool IsWirelessOutput() const;
  // The parent module; empty for the root.
  CInstHandle GetParent() const;
  // The editing order: left of the other, or level with it and above; an
  // empty handle counts as the rectangle (0, 0, 0, 0).
  bool IsBefore(const CInstHandle& other) const;
  // Deletes the component; the handle must not be used afterwards.
  void DeleteComponent() const;
  // The component's copy (its Clone) made in the target module at the same
  // grid position; empty when the target is no module or no copy was made.
  CInstHandle CloneInto(const CInstHandle& target) const;
  // CloneInto the component's own module.
  CInstHandle Duplicate() const;
  // The copies of the components, each made in `target` (empty: in the
  // component's own module), in order; a component that cannot be copied
  // is left out. When the memory below 4 GiB runs out on the way, the
  // copies made so far are taken out and deleted and none is answered, and
  // that is said once (core/component_registry.h).
  static std::vector<CInstHandle> CopyAll(const std::vector<CInstHandle>& items, const CInstHandle& target);
  void ReInit() const;

  // --- Counts and connectors -----------------------------------------------------
  int GetInputCount() const;
  int GetOutputCount() const;
  int GetConnectorCount() const { return GetInputCount() + GetOutputCount(); }
  bool IsInputIndex(int k) const { return k >= 0 && k < GetInputCount(); }
  bool IsOutputIndex(int k) const { return k >= GetInputCount() && k < GetConnectorCount(); }
  // Input i exists and has a link.
  bool IsInputLinked(int i) const;
  // Connector k exists and has a link.
  bool IsConnectorLinked(int k) const;
  // The connector kind of connector k; 0 when k names no connector.
  int GetConnectorType(int k) const;
  // The kind of input k (0 when k is no input); of output k - nIn when k is
  // an output index (0 otherwise).
  int GetInputType(int k) const;
  int GetOutputType(int k) const;
  // SetInType or SetOutType of the component; nothing when k names none.
  void SetConnectorType(int k, int kind) const;
  // IsInTemplate (IsInStream) of an input, IsOutTemplate (IsOutStream) of
  // an output.
  bool IsTemplateConnector(int k) const;
  bool IsStreamConnector(int k) const;
  // Two of the connectors are template connectors (inputs asked first).
  bool HasSeveralTemplateConnectors() const;
  // Exactly one connector stands at a boundary: the inputs that answer
  // IsOutBoundary and the outputs that answer IsInBoundary, each asked with
  // its plain index, counted. The connector-type chooser opens only on such
  // components.
  bool HasOneBoundaryConnector() const;
  // The colour of output k's glyph as ARGB; 0x80000000 when k is no output
  // or the glyph has no colour.
  ARGB GetOutputColour(int k) const;

  // --- Geometry --------------------------------------------------------------------
  // The grid rectangle (the component's GetRect at zoom 1).
  void GetRect(int* x, int* y, int* w, int* h) const;
  RectF GetPixelRect(float zoom) const;
  // GetPixelRect, for a module whose panel is shown 3 x zoom narrower and
  // zoom lower.
  RectF GetPanelViewRect(float zoom) const;
  // The 2 x zoom square around connector k's grid point; zero when k names
  // no connector.
  RectF GetConnectorRect(int k, float zoom) const;
  // The centre of GetConnectorRect: where links attach.
  PointF GetConnectorCentre(int k, float zoom) const;
  // The connector rectangle of the start output of input i's last link;
  // zero when i is no input or has no link.
  RectF GetLastLinkSourceRect(int i, float zoom) const;

  // --- Hit tests (x and y in window pixels) ---------------------------------------
  // The connector under the point: the first input (in index order) whose
  // square holds it strictly, else the first output (nIn + its index), else
  // -1. An input wins where an input's and an output's squares overlap.
  int HitTestConnector(int x, int y, float zoom) const;
  // The body reacts at the point (HitTestBody at body-relative grid units).
  bool ClickBody(int x, int y, float zoom) const;
  // The panel reacts at the point (HitTestPanel, same conversion).
  bool HitTestGui(int x, int y, float zoom) const;
  // A resizable component's grip: the (zoom + 1) square at the bottom-right
  // corner of the pixel rectangle.
  bool HitTestResizeGrip(int x, int y, float zoom) const;
  // A module's properties button: the 2 x zoom square 3 x zoom from the
  // right and 2 x zoom from the bottom of the pixel rectangle.
  RectF GetPropertiesButtonRect(float zoom) const;
  bool HitTestPropertiesButton(float x, float y, float zoom) const;
  // The clickable strip of the label above the component (see the source);
  // the window serves only for text measurement.
  RectF GetLabelRect(CWnd* window, float zoom) const;
  bool HitTestLabel(CWnd* window, int x, int y, float zoom) const;
  // The cursor resource over the body: 169 over a text-edit spot, else 104.
  int GetBodyCursorId(int x, int y) const;
  static constexpr int kCursorBody = 104;
  static constexpr int kCursorText = 169;

  // --- Mouse messages ---------------------------------------------------------------
  // Each builds a CMouseMsg of its kind at (x / zoom, y / zoom) grid units of
  // the module (the component's position is not subtracted), hands it to the
  // component's OnBodyMouse and answers its handled mark. g is the context
  // the component may draw on.
  bool SendLButtonDown(int x, int y, float zoom, Graphics* g) const;
  bool SendLButtonUp(int x, int y, float zoom, Graphics* g) const;
  bool SendCaptureEnd(int x, int y, float zoom, Graphics* g) const;
  bool SendMouseOver(int x, int y, float zoom, Graphics* g) const;
  bool SendMouseDrag(int x, int y, float zoom, Graphics* g) const;
  bool SendRButtonDown(int x, int y, float zoom, Graphics* g) const;
  bool SendRButtonUp(int x, int y, float zoom, Graphics* g) const;
  bool SendLButtonDblClk(int x, int y, float zoom, Graphics* g) const;
  bool SendRButtonDblClk(int x, int y, float zoom, Graphics* g) const;

  // --- Changes ------------------------------------------------------------------------
  // dx and dy in grid units: LeaveView, MoveBy, EnterView. The position is a
  // byte each way, so it wraps at 256.
  void MoveBy(int dx, int dy, float zoom) const;
  // Float grid units: the new size is trunc(max(2, size + d + 0.5)) each way.
  void ResizeBy(float dw, float dh) const;
  // Only w and h are used, each raised to 2.
  void SetSize(int x, int y, int w, int h) const;
  // Only for a non-empty handle.
  bool IsResizable() const;
  // Draws the component shifted by (-dx, -dy) pixels in high quality.
  void DrawBody(Graphics* g, float zoom, float dx, float dy) const;

  // --- Text editing ----------------------------------------------------------------------
  // The component edits a text in place (the data edit boxes); the second
  // opens that edit over it.
  bool CanEditInPlace() const;
  void BeginInPlaceEdit() const;
  // IsTextEditReadOnly of the component (no class answers true).
  bool ReservedQuery() const;

  // --- Link editing (inst_handle_links.cpp) ----------------------------------------------
  // A new link from output k (connector index) of this component to input
  // i of the target, in this component's module; outPos and inPos are the
  // link's places among the output's and the input's links (-1: appended).
  // With notify the end input, the start output and the end input again
  // hear that their links changed. Null when k is no output, the target is
  // empty, i is no input of it, or the components lie in different modules.
  CLink* CreateLink(int k, const CInstHandle& target, int i, bool notify, int outPos,
                    int inPos) const;
  // The last link of input i is re-ended at input j of the target; false
  // for the same input, a missing input, no link, or a target in another
  // module than the link's.
  bool MoveLastInputLink(int i, const CInstHandle& target, int j) const;
  // The link at position from of input i moves to position to (-1: the last
  // link, the end).
  bool MoveInputLink(int i, int from, int to) const;
  CLinkHandle GetLastInputLink(int i) const;
  // The position in input i's list of the first link from connector k of
  // the source; -1 when none.
  int FindInputLinkFrom(int i, const CInstHandle& source, int k) const;
  CLink* FindInputLink(int i, const CInstHandle& source, int k) const;
  // That link (or input i's last one), detached with notification; null
  // when there is none.
  CLink* DetachInputLinkFrom(int i, const CInstHandle& source, int k) const;
  CLink* DetachLastInputLink(int i) const;
  // Puts a detached link back where it was; false for null.
  bool ReattachLink(CLink* link) const;
  // A "Wireless Input" (402) whose output 0 is linked sends a trigger with a
  // new id from it; a "Wireless Output" (401) whose input 0 is linked takes
  // one at input 0.
  void RetriggerWirelessInput() const;
  void RetriggerWirelessOutput() const;
  // The stream-link tests of the link rule: a link between connector k of
  // this component and input i of the target would join a poly section that
  // ends in a "Poly to Mono" with one that reaches a "Signal Analyser"; would
  // carry mono into a "Poly to Mono".
  bool PolyLinkMixesAnalyser(int k, const CInstHandle& target, int i) const;
  bool MonoLinkReachesPolyToMono(int k, const CInstHandle& target, int i) const;
  // The links of the inputs (each input's in list order), then of the
  // outputs, as asked.
  std::vector<CLinkHandle> CollectLinks(bool inputs, bool outputs) const;

  // --- Synchronised copies and component paths (inst_handle_sync.cpp) ----------------
  // A module's sync id; the operations do nothing (answer 0, false) for
  // other components.
  void SetSyncId(short id) const;
  short GetSyncId() const;
  bool HasSyncId() const;
  // Both hold modules with the same positive id.
  bool IsSameModuleId(const CInstHandle& other) const;
  // A module without a positive id gets a new one from the engine.
  void EnsureSyncId() const;
  // The modules under the root that carry the module's positive id, itself
  // included; 0 without one.
  int CountSyncedCopies() const;
  // This module or its nearest ancestor that has synchronised copies.
  CInstHandle FindSyncedAncestor() const;
  // Both modules hold the same structure: children of the same types with
  // the same connector counts, the same links between the same connectors
  // of the same children, nested modules alike.
  bool HasSameStructure(const CInstHandle& other) const;
  // The component whose place inside target is this component's place
  // inside source (see the source); empty when it has none.
  CInstHandle MapIntoModule(const CInstHandle& source, const CInstHandle& target) const;
  // Sets the changed mark of the panel item of the first properties pin of
  // the component's top module; false when there is none.
  bool MarkPanelItemChanged() const;
  // The parts of a module's automatic panels; empty while the bundle is off.
  CInstHandle GetAutoGUIPanel() const;
  CInstHandle GetAutoPGUIPanel() const;
  CInstHandle GetAutoGUIWirelessIn() const;
  CInstHandle GetAutoGUIWirelessOut() const;
  CInstHandle GetAutoPGUIWirelessOut() const;

  // --- Module operations (inst_handle_module.cpp) ----------------------------------------
  // Shows the module's schematic (a reference: the module it stands for);
  // false for other components.
  bool Enter(CWnd* window, float zoom, int x, int y) const;
  // A module's zoom (at least 1) and view origin; 0 for other handles.
  float GetZoom() const;
  void SetZoom(float zoom) const;
  void GetViewOrigin(float* x, float* y) const;
  void SetViewOrigin(float x, float y) const;
  bool HasModuleGui() const;
  bool IsPanelShown() const;
  // The panel's client rectangle times the zoom.
  RectF GetPanelRect(float zoom) const;
  PointF GetPanelOrigin(float zoom) const;
  // Pixels, divided by the zoom.
  void SetPanelClientArea(float x, float y, float w, float h, float zoom) const;
  bool GetPanelFlag(int n) const;
  bool HasPropertiesPanel() const;
  // The body shows the properties panel.
  bool IsPropertiesModule() const;
  void TogglePropertiesPanel() const;
  void ToggleFrontPanel() const;
  bool LacksFrontPanel() const;
  bool HasChildGuis() const;
  bool IsShownInParent() const;
  void ToggleShowInParent() const;
  // True unless a module with a panel has its edit-panel flag set.
  bool IsEditPanelOff() const;
  void ToggleEditPanel() const;
  // Bit 0 of the module flags: the properties panel stays open.
  bool IsPropertiesOpen() const;
  void SetPropertiesOpen(bool on) const;
  bool CanToggleAutoGUI() const;
  void ToggleAutoGUI() const;
  bool CanToggleAutoPGUI() const;
  void ToggleAutoPGUI() const;
  // Out of the parent's children without deletion (deactivated), the
  // parent's connectors arranged and its size refitted; back at the index
  // it had (activated), the connectors arranged.
  void RemoveFromParent() const;
  void InsertIntoParent() const;
  void UpdateParentPins() const;
  bool HasOnlyAudioAndMidiConnectors() const;
  bool HasModuleWirelessOutput() const;
  // Modules plus primitives outside property modules, and links, of the
  // module's tree.
  void GetStatistics(int* components, int* links) const;
  void RelinkAllWireless() const;
  // The module's exports (CInstCustom::ExportVstPlugin and ExportExe), after
  // creating the settings' plug-in folder; nothing for other components.
  void ExportVst() const;
  void ExportStandalone() const;

  // --- Labels, names and tooltips (inst_handle_labels.cpp) ---------------------------------
  CString GetLabel() const;
  // The label as the user edits it: for a "Module Input" (138) the label and
  // its second text joined by a backslash and the letter n ("<0>": the
  // separator alone).
  CString GetLabelText() const;
  void SetLabelText(const CString& text) const;
  // A module's connector: the label of its inner module input or output
  // component; any other: the connector's own name. Empty for no connector.
  CString GetConnectorName(int k) const;
  CString GetHelpText() const;
  // Title and help, joined by a line break when there is help.
  CString GetTooltipText() const;
  // The name and help the schematic shows as hover help.
  CString GetHoverHelp() const;
  // The parent re-matches the component's wireless links; kind -1 (bit 15
  // set) for none.
  void RelinkWireless(int kind, const CString& previousName) const;
  // RelinkWireless with the label text and the first connector's previous
  // kind when that was set and differs from its current one.
  void RelinkWirelessAfterChange() const;

  CInst* m_pInst = nullptr;
  // The selection's blink mark; no operation of the handle reads it.
  BYTE m_bFlag = 0;

 private:
  bool Send(int kind, int x, int y, float zoom, Graphics* g) const;
};
