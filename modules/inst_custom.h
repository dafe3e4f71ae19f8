// CInstCustom: the module, a component that contains other components and
// the links between them. The engine's top container and the root of every
// loaded design are modules.
#pragma once

#include <vector>

#include "core/inst.h"
#include "modules/boundary_ops.h"
#include "modules/panel_root.h"
#include "platform/collections.h"

class CInstCustom;
class CLink;
class CInstWirelessOut;

// A module's contents: its children (a child's index is its position) and the
// links between them. Owned by the module; owns the children and the links.
class CInstCustomContents {
 public:
  explicit CInstCustomContents(CInstCustom* owner) : m_pOwner(owner) {}
  // Deletes the children (their connectors take their links along), then the
  // links that are left.
  ~CInstCustomContents();
  CInstCustomContents(const CInstCustomContents&) = delete;
  CInstCustomContents& operator=(const CInstCustomContents&) = delete;

  // What the widths of the contents record allow.
  static constexpr int kMaxChildren = 255;
  static constexpr int kMaxLinks = 32767;

  int GetChildCount() const { return m_children.GetSize(); }
  // The child at the index; null for an empty slot or outside the array.
  CInst* GetChild(int i) const;
  int GetLinkCount() const { return m_links.GetSize(); }
  CLink* GetLink(int i) const;

  // Appends the child and stores its index in it; takes ownership.
  void AddChild(CInst* child);
  // Appends the link; takes ownership.
  void AddLink(CLink* link);
  // Removes the first occurrence of the link (nothing when absent); the link
  // is not destroyed.
  void RemoveLink(CLink* link);

  // Puts the child back at its stored index, activates it and renumbers all
  // children (undo of a removal).
  void InsertChild(CInst* child);
  // Takes the first entry equal to the child out, deactivates it (only when
  // it was found) and renumbers; the child is not destroyed. False when the
  // child is not in this module.
  bool RemoveChild(CInst* child);
  // index := position for every child.
  void RenumberChildren();
  // Removes the empty entries and renumbers.
  void RemoveEmptySlots();
  // The largest right and bottom edges of the children, grid units.
  void GetExtent(int* right, int* bottom);
  void NotifyChildrenLeave();
  void NotifyChildrenEnter();
  void OpenChildWindows(CWnd* wnd, float zoom, int x, int y);
  void CloseChildWindows();
  // The first child whose HasCtrlId accepts the id, else null.
  CInst* FindChildAccepting(int ctrlId);

  // The contents record of the module stream (modules/module_stream.cpp).
  void SaveBin(CArchive& ar);
  void LoadBin(CArchive& ar, short version);

  CInstCustom* m_pOwner;
  CObArray m_links;     // CLink*
  CObArray m_children;  // CInst*
};

namespace kn {

// Creates a component of one class: (engine, parent module, descriptor, x, y).
using ComponentCreator = CInst* (*)(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                    BYTE y);

// The creator of a class whose constructor takes exactly those arguments.
template <class T>
CInst* CreateComponentOf(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
  return new T(synth, parent, symbol, x, y);
}

// The classes of the type numbers, filled by the subsystems that implement
// them before any component is created.
void RegisterComponentClass(short type, ComponentCreator creator);
void UnregisterComponentClass(short type);
ComponentCreator FindComponentClass(short type);

// Whether the engine already holds a component of a single-instance role
// (the PC-keyboard MIDI input, the left and the right channel output).
using EngineRoleHeld = bool (*)(CSynth* synth);

// Registers a class of which an engine holds one: the factory yields null
// while held(engine) answers true. Without an engine it always creates.
void RegisterSingleInstanceClass(short type, ComponentCreator creator, EngineRoleHeld held);

}  // namespace kn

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
  CSynth* GetSynth() override { return m_pSynth; }
  bool IsModule() override { return true; }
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
  CInst* Clone(CInstCustom* target) override;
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
  // Mouse, cursor and window of the body, answered by the shown panel.
  void OnBodyMouse(CMouseMsg* msg) override;
  // The body's grid rectangle: the grid position and the body size.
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

  // The factory: a new component of the type at (x, y), or null when nothing
  // was created and no state changed:
  //  - 444 becomes 137 (it is then in every respect a type-137 component);
  //  - below 1, at or above the catalogue's type count (0 before the
  //    catalogue is built) or with an empty slot: null;
  //  - a single-instance type whose role the engine holds already: null;
  //  - a registered class: its creator with (engine, parent, descriptor, x, y);
  //  - anything else: null.
  // The caller owns the result and adds it to the children.
  CInst* CreateInst(CSynth* synth, CInstCustom* parent, short type, int x, int y);

  // A link owned by this module from output outIndex of from to input inIndex
  // of to; null (and nothing made) when an index is outside the connectors,
  // or with a message when the module holds the most links it can save.
  CLink* CreateLink(CInst* from, CInst* to, int outIndex, int inIndex);

  // The components told when the module is deactivated and activated.
  // Wireless links (modules/wireless_out.cpp): the search below this
  // module for the inputs of one output, and the relinks after a change,
  // each under the audio lock.
  void FindWirelessInputs(CInstWirelessOut* output);
  void RelinkAllWireless();
  void RelinkWirelessOf(CInst* q, int previousKind, const CString& previousName);
  // Relinks the child outputs labelled "Properties" (panel switching).
  void RelinkPropertiesOutputs();

  void AddToNotifyList(CInst* inst);
  void RemoveFromNotifyList(CInst* inst);
  const std::vector<CInst*>& GetNotifyList() const { return m_notifyList; }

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
  // True while another child fits the contents record; shows a message when
  // it does not.
  bool CanAddChild();

  CSynth* m_pSynth;
  CInstCustomContents* m_pContents;
  std::vector<CInst*> m_notifyList;
  // Version of the module stream the module was loaded from.
  short m_nVersion;
  // Bit 1 (value 2): left out of an exported design with its links.
  BYTE m_flags = 0;
  short m_nSyncId = 0;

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

 private:
  void SetBodyWidth(int width);
  void SetBodyHeight(int height);
  // The panel fields of the module record (modules/module_stream.cpp).
  void LoadOldPanelArea(CArchive& ar, short version);
  void ApplyPanelMode(BYTE mode);
};

namespace kn {

// The zoom of a new module's schematic view (the "Default Zoom" setting);
// the application sets it from its settings at start.
void SetDefaultModuleZoom(float zoom);
float GetDefaultModuleZoom();

}  // namespace kn
