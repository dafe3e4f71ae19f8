// CInstContainer: the container half of a module, all the engine needs of
// one: its children, the links between them, the list of components told
// about deactivation, and the module's engine. The module class itself
// (CInstCustom, modules/inst_custom.h) adds the boundary, panels, wireless
// links and the stream records; it is the one class derived from this.
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/collections.h"

class CInstContainer;
class CLink;

// A module's contents: its children (a child's index is its position) and the
// links between them. Owned by the module; owns the children and the links.
// Thread rule: changed under the design lock (core/design_lock.h), which
// each change below takes itself and which the threads that send into the
// design hold while they walk; while an engine runs, also under the audio
// lock (the audio thread walks the children only under it).
class CInstCustomContents {
 public:
  explicit CInstCustomContents(CInstContainer* owner) : m_pOwner(owner) {}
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
  // is not destroyed. Answers the position it had, -1 when absent.
  int RemoveLink(CLink* link);
  // Puts the link at the position (appended when the position is beyond
  // the list or negative); takes ownership.
  void InsertLink(CLink* link, int position);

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

  CInstContainer* m_pOwner;
  CObArray m_links;     // CLink*
  CObArray m_children;  // CInst*
};

class CInstContainer : public CInst {
 public:
  CInstContainer(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  // Deletes the contents unless the derived class has done so already.
  ~CInstContainer() override;

  CSynth* GetSynth() override { return m_pSynth; }
  bool IsModule() override { return true; }

  // A new component of the type at (x, y) whose parent is this container,
  // made by the class registry; null when the type is not creatable here.
  // The caller adds it to the contents.
  virtual CInst* CreateChild(short type, int x, int y) = 0;

  // True while another child fits the contents record; shows a message when
  // it does not.
  bool CanAddChild();
  // How messages name the module: its label, else "the top module" or its
  // type's name.
  CString NameForMessages();

  // The components told when the module is deactivated and activated.
  void AddToNotifyList(CInst* inst);
  void RemoveFromNotifyList(CInst* inst);
  const std::vector<CInst*>& GetNotifyList() const { return m_notifyList; }

  // Thread rule for the fields: written on the user-interface thread (under
  // the audio lock while an engine runs, see CInstCustomContents).
  CSynth* m_pSynth;
  CInstCustomContents* m_pContents;  // owned
  std::vector<CInst*> m_notifyList;
  // Version of the module stream the module was loaded from (its links read
  // their records by it).
  short m_nVersion;
  // Bit 1 (value 2): left out of an exported design with its links.
  BYTE m_flags = 0;
  short m_nSyncId = 0;
};
