// CInstCustom: the module, a component that contains other components and
// the links between them. The engine's top container and the root of every
// loaded design are modules.
#pragma once

#include <vector>

#include "core/inst.h"
#include "platform/collections.h"

class CInstCustom;
class CLink;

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

  CInstCustom* m_pOwner;
  CObArray m_links;     // CLink*
  CObArray m_children;  // CInst*
};

namespace kn {

// Creates a component of one class: (engine, parent module, descriptor, x, y).
using ComponentCreator = CInst* (*)(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                    BYTE y);

// The classes of the type numbers, filled by the subsystems that implement
// them before any component is created.
void RegisterComponentClass(short type, ComponentCreator creator);
void UnregisterComponentClass(short type);
ComponentCreator FindComponentClass(short type);

}  // namespace kn

class CInstCustom : public CInst {
 public:
  CInstCustom(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstCustom() override;

  CSynth* GetSynth() override { return m_pSynth; }
  bool IsModule() override { return true; }

  // The factory: a new component of the type at (x, y), or null when the type
  // has no descriptor or no class. The caller owns the result and adds it to
  // the children.
  CInst* CreateInst(CSynth* synth, CInstCustom* parent, short type, int x, int y);

  // A link owned by this module from output outIndex of from to input inIndex
  // of to; null (and nothing made) when an index is outside the connectors.
  CLink* CreateLink(CInst* from, CInst* to, int outIndex, int inIndex);

  // The components told when the module is deactivated and activated.
  void AddToNotifyList(CInst* inst);
  void RemoveFromNotifyList(CInst* inst);
  const std::vector<CInst*>& GetNotifyList() const { return m_notifyList; }

  CSynth* m_pSynth;
  CInstCustomContents* m_pContents;
  std::vector<CInst*> m_notifyList;
  // Version of the module stream the module was loaded from.
  short m_nVersion;
  // Bit 1 (value 2): left out of an exported design with its links.
  BYTE m_flags = 0;
  short m_nSyncId = 0;
};
